/*
 * Runs the device bridges over the real desktop bridge instead of a scripted one and checks the
 * answer each gives when no extension can be opened. The calls go through the same entry points as
 * on a device, and the fallbacks are a false flag, a failure event, an empty text or an absent
 * value.
 */
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "app/extensions/CampaignReferrerEvent.h"
#include "app/extensions/MailToEvent.h"
#include "tests/support/ProcessTest.h"

namespace {

// On the desktop no bridge has a native half: each answers the way the lobby already
// handles a missing service, never with a made-up success.
class DesktopBridges : public testsupport::ProcessTest {
protected:
    void SetUp() override {
        testsupport::ProcessTest::SetUp();
        // The bridge goes in before the test first touches a device bridge, so contexts are
        // requested from it.
        app::ExtensionBridge::set(
            std::make_shared<rt::DesktopNativeBridge>(rt::NativePlatformInfo{"Desktop Linux", "Linux 6.1"}));
    }
    void TearDown() override {
        testsupport::ProcessTest::TearDown();
        app::KeyboardANE::destroyInstance();
        app::MailTo::reset();
        app::NativeAlert::dispose();
        // The bridge is cleared last, after the instances that worked through it have been ended.
        app::ExtensionBridge::set(nullptr);
    }
};

TEST_F(DesktopBridges, EveryBridgeAnswersAsAMissingService) {
    int referrerEvents = 0;
    auto& referrer = app::CampaignReferrer::getInstance();
    referrer.addEventListener(app::CampaignReferrerEvent::REFERRER_RECEIVED_SUCCESSFUL,
                              [&](rt::Event&) { ++referrerEvents; });
    referrer.getReferrer();
    EXPECT_EQ(referrerEvents, 0);

    EXPECT_FALSE(app::MailTo::isSupported());
    EXPECT_FALSE(app::MailTo::isEnabledMail());
    std::vector<std::string> mail;
    app::MailTo::addEventListener(app::MailToEvent::MAIL_RESULT_FAILED, [&](rt::Event& e) { mail.push_back(e.type); });
    // The failure is raised during the call itself, so the list can be checked on the next line.
    app::MailTo::mailTo("s", "b", "r");
    EXPECT_EQ(mail, std::vector<std::string>{"MAIL_FAILED"});

    auto keyboard = app::KeyboardANE::getInstance();
    EXPECT_FALSE(app::KeyboardANE::isSupported());
    keyboard->showKeyboard("x");
    EXPECT_EQ(keyboard->getText(), "");

    // Support is judged by the system name, and "Linux 6.1" passes. An alert object is therefore
    // returned, but it doesn't listen because no dialog opened.
    EXPECT_TRUE(app::NativeAlert::isSupported());
    auto alert = app::NativeAlert::show("m");
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->isListening());

    auto& push = app::PushNotification::getInstance();
    EXPECT_FALSE(push.isPushNotificationSupported());
    EXPECT_EQ(push.getSoundsPath(), std::nullopt);
}

}  // namespace
