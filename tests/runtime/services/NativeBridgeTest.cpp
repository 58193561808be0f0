/*
 * Checks the bridge to native extensions in two forms. The desktop one offers no extension and
 * answers calls with an error, while the scripted one lets tests install extensions, open contexts
 * and play status messages to listeners. A status reaches listeners only if the context of its
 * extension is open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/services/NativeBridge.h"
#include "tests/support/ScriptedNativeBridge.h"

namespace {

TEST(DesktopNativeBridge, NoExtensionIsThereAndEveryCallFails) {
    rt::DesktopNativeBridge bridge({"Desktop Linux", "Linux 6.1"});
    EXPECT_FALSE(bridge.openContext("org.quiblo.extensions.MailTo", ""));
    EXPECT_FALSE(bridge.hasContext("org.quiblo.extensions.MailTo"));
    try {
        bridge.call("org.quiblo.extensions.MailTo", "isEnabledMail", {});
        // Reached only if the call returns; the expected way out is the exception below, whose id
        // tells a missing context from other errors.
        FAIL() << "a call without a context answered";
    } catch (const rt::NativeBridgeError& e) {
        EXPECT_EQ(e.errorId(), rt::NativeBridge::ERROR_NO_CONTEXT);
    }
    EXPECT_EQ(bridge.platformInfo().manufacturer, "Desktop Linux");
    EXPECT_EQ(bridge.platformInfo().os, "Linux 6.1");
}

TEST(DesktopNativeBridge, SystemTextsNameNoMobileDevice) {
    const auto info = rt::DesktopNativeBridge::systemInfo();
    EXPECT_FALSE(info.os.empty());
    EXPECT_EQ(info.manufacturer.find("Android"), std::string::npos);
    EXPECT_EQ(info.manufacturer.find("iOS"), std::string::npos);
}

TEST(NativeBridgeStatus, GoesToTheListenersOfItsExtensionOnly) {
    testsupport::ScriptedNativeBridge bridge;
    bridge.install("a");
    // Installed but never opened, so the listener for b can be registered and still hear nothing.
    bridge.install("b");
    ASSERT_TRUE(bridge.openContext("a", ""));
    std::vector<std::string> heard;
    bridge.addStatusListener("a", [&](const rt::NativeStatus& s) { heard.push_back("a:" + s.code + "/" + s.level); });
    bridge.addStatusListener("b", [&](const rt::NativeStatus& s) { heard.push_back("b:" + s.code); });
    EXPECT_TRUE(bridge.playStatus("a", "CODE", "level"));
    EXPECT_FALSE(bridge.playStatus("b", "CODE", ""));  // no context of b is open
    EXPECT_EQ(heard, (std::vector<std::string>{"a:CODE/level"}));
}

TEST(NativeBridgeStatus, AListenerMayRemoveItselfAndOthersWhileHearing) {
    testsupport::ScriptedNativeBridge bridge;
    bridge.install("a");
    bridge.openContext("a", "");
    int first = 0, second = 0;
    // Both ids are declared before the listeners because the first one captures them by reference.
    // They get their values after that lambda is made, but before a status is played.
    rt::ListenerId secondId = 0;
    rt::ListenerId firstId = 0;
    firstId = bridge.addStatusListener("a", [&](const rt::NativeStatus&) {
        ++first;
        bridge.removeStatusListener(firstId);
        bridge.removeStatusListener(secondId);
    });
    secondId = bridge.addStatusListener("a", [&](const rt::NativeStatus&) { ++second; });
    bridge.playStatus("a", "X", "");
    bridge.playStatus("a", "X", "");
    EXPECT_EQ(first, 1);
    // The second listener was removed during the first status, before its turn. Delivery must
    // therefore notice removals made while it is under way.
    EXPECT_EQ(second, 0);
    // Removals made during delivery have to last, leaving no entry behind.
    EXPECT_FALSE(bridge.hasStatusListener("a"));
}

}  // namespace
