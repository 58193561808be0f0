#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "app/extensions/CampaignReferrer.h"
#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/KeyboardANE.h"
#include "app/extensions/MailTo.h"
#include "app/extensions/NativeAlert.h"
#include "app/extensions/PushNotification.h"
#include "tests/support/ScriptedNativeBridge.h"

namespace extensions_test {

// Puts a scripted native bridge under every device bridge and ends their instances after
// each test, so each test starts from a fresh application.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void useBridge(rt::NativePlatformInfo info);
    static void resetBridges();

    std::shared_ptr<testsupport::ScriptedNativeBridge> bridge;
};

}  // namespace extensions_test
