/*
 * Gives each test a scripted native bridge and drops the extension singletons around it.
 */
#include "tests/app/extensions/BridgeFixture.h"

namespace extensions_test {

void BridgeTest::SetUp() { useBridge({"Android Linux", "Linux 3.4.0"}); }

void BridgeTest::TearDown() {
    resetBridges();
    app::ExtensionBridge::set(nullptr);
}

void BridgeTest::useBridge(rt::NativePlatformInfo info) {
    // Singletons go before the bridge is swapped, so none that was made under the old one lives
    // on.
    resetBridges();
    bridge = std::make_shared<testsupport::ScriptedNativeBridge>(std::move(info));
    app::ExtensionBridge::set(bridge);
}

void BridgeTest::resetBridges() {
    app::CampaignReferrer::destroyInstance();
    app::KeyboardANE::destroyInstance();
    app::PushNotification::destroyInstance();
    app::MailTo::reset();
    app::NativeAlert::dispose();
}

}  // namespace extensions_test
