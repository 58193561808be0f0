// The application object on the running client: invocations, the install referrer and
// uncaught errors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GoogleAnalytics.h"
#include "app/Stats.h"
#include "app/controller/SocialSettings.h"
#include "app/extensions/CampaignReferrer.h"
#include "app/extensions/ExtensionBridge.h"
#include "app/localisation/LanguageManager.h"
#include "app/platform/AndroidPlatform.h"
#include "app/view/Preloader.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"
#include "tests/support/ScriptedNativeBridge.h"
#include "tests/support/TraceCapture.h"

namespace lobbyclient {
namespace {

class ApplicationObjectTest : public LobbyClientTest {
protected:
    // The client goes first, while the bridge it started with is still set. The bridge slot is
    // shared by the whole process, so without the reset a scripted bridge would stay in place for
    // the next test.
    void TearDown() override {
        LobbyClientTest::TearDown();
        app::ExtensionBridge::set(nullptr);
    }
    // The counts of opened server notifications on the current usage record.
    static std::map<std::string, int32_t> opened() { return app::Stats::load()->serverNotifications.notifications; }
};

// One client serves the whole table, so the counts add up from row to row and the rows depend on
// their order.
TEST_F(ApplicationObjectTest, ANotificationInvocationCountsItsIdAndAnAddressInvocationKeepsItsArguments) {
    startClient();
    struct Case {
        const char* payload;
        // The whole map expected after this payload, not the change it makes.
        std::map<std::string, int32_t> after;
    };
    // The first n7 payload gives 1 and the second 2; the number 12 is counted under the same kind
    // of key as a string id. The other rows, down to a payload cut off in the middle, expect the
    // map of the third row again.
    const Case cases[] = {
        {R"({"notify_id":"n7","x":1})", {{"notification_n7", 1}}},
        {R"({"notify_id":"n7"})", {{"notification_n7", 2}}},
        {R"({"notify_id":12})", {{"notification_n7", 2}, {"notification_12", 1}}},
        // None of these counts anything.
        {R"({"other":1})", {{"notification_n7", 2}, {"notification_12", 1}}},
        {R"({"notify_id":""})", {{"notification_n7", 2}, {"notification_12", 1}}},
        {R"(["notify_id"])", {{"notification_n7", 2}, {"notification_12", 1}}},
        {R"({"notify_id":)", {{"notification_n7", 2}, {"notification_12", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        application.invoke(rt::InvokeArgs{rt::InvokeReason::Notification, {c.payload}});
        EXPECT_EQ(opened(), c.after);
    }
    // Without any argument there is no payload to read, and the counts stay at the last row's: 2
    // for n7 and 1 for 12.
    application.invoke(rt::InvokeArgs{rt::InvokeReason::Notification, {}});
    EXPECT_EQ(opened(), cases[std::size(cases) - 1].after);
    // An address invocation keeps its arguments for the social controller; a notification
    // leaves them alone.
    application.invoke(rt::InvokeArgs{rt::InvokeReason::Url, {"tolvane://login?code=1", "x"}});
    EXPECT_EQ(app::Velmorin::invokeArrayArguments, (std::vector<std::string>{"tolvane://login?code=1", "x"}));
    application.invoke(rt::InvokeArgs{rt::InvokeReason::Notification, {R"({"notify_id":"n8"})"}});
    EXPECT_EQ(app::Velmorin::invokeArrayArguments, (std::vector<std::string>{"tolvane://login?code=1", "x"}));
    // The arguments are static and outlive the client, so they are emptied here for the tests that
    // follow.
    app::Velmorin::invokeArrayArguments.clear();
}

TEST_F(ApplicationObjectTest, TheInstallReferrerIsAskedOnceAndOnlyItsFirstAnswerCounts) {
    for (const bool received : {true, false}) {
        SCOPED_TRACE(received ? "received" : "failed");
        auto bridge =
            std::make_shared<testsupport::ScriptedNativeBridge>(rt::NativePlatformInfo{"Android Linux", "Linux 3.4.0"});
        bridge->install(app::CampaignReferrer::EXTENSION_ID);
        // Set before the start, because the client asks for the referrer while it starts: the one
        // call is already there right after startClient().
        app::ExtensionBridge::set(bridge);
        startClient();
        EXPECT_EQ(bridge->callsOf("getReferrer").size(), 1u);
        EXPECT_FALSE(client->getReferrer().has_value());
        if (received) {
            bridge->playStatus(app::CampaignReferrer::EXTENSION_ID, "REFERRER_RECEIVED_SUCCESSFUL", "utm_source=ads");
            EXPECT_EQ(client->getReferrer(), "utm_source=ads");
            EXPECT_NE(logText().find("platform: REFERRER  = utm_source=ads\n"), std::string::npos);
        } else {
            bridge->playStatus(app::CampaignReferrer::EXTENSION_ID, "REFERRER_RECEIVED_FAILED", "none");
            EXPECT_FALSE(client->getReferrer().has_value());
            EXPECT_NE(logText().find("platform: REFERRER ERROR\n"), std::string::npos);
        }
        // A later answer is not heard.
        const std::string before = logText();
        // Both kinds of answer are tried again in both rounds, so a late success after a failure
        // must not fill in the referrer either.
        bridge->playStatus(app::CampaignReferrer::EXTENSION_ID, "REFERRER_RECEIVED_SUCCESSFUL", "later");
        bridge->playStatus(app::CampaignReferrer::EXTENSION_ID, "REFERRER_RECEIVED_FAILED", "later");
        // The search begins where the log ended before the late answers, so the line logged for
        // the first answer does not match.
        EXPECT_EQ(logText().find("REFERRER", before.size()), std::string::npos);
        EXPECT_EQ(client->getReferrer(), received ? std::optional<std::string>("utm_source=ads") : std::nullopt);
        shutDown();
        // The referrer object is dropped after the client, so the next round makes a new one that
        // asks its own bridge.
        app::CampaignReferrer::destroyInstance();
    }
}

TEST_F(ApplicationObjectTest, AnUncaughtErrorBecomesOneAnalyticsExceptionAndGoesNoFurther) {
    startClient();
    // The tracker sends once an analytics id is known (the dev server's init names none).
    app::GoogleAnalytics::setId("UA-1-1");
    // Hits sent during the start are dropped, so the list holds only what the reports below cause.
    analytics->sent.clear();
    EXPECT_TRUE(application.reportUncaught("TypeError: null has no properties"));
    std::vector<std::string> exceptions;
    for (const auto& s : analytics->sent)
        if (s.hit.type == rt::AnalyticsHitType::Exception) {
            exceptions.push_back(s.hit.description);
            EXPECT_FALSE(s.hit.fatal);
        }
    // Comparing the whole list also proves that the error was sent only once.
    EXPECT_EQ(exceptions, (std::vector<std::string>{"TypeError: null has no properties"}));
    // Without a description the exception says "unknown".
    EXPECT_TRUE(application.reportUncaught(""));
    ASSERT_FALSE(analytics->sent.empty());
    EXPECT_EQ(analytics->sent.back().hit.description, "unknown");
    // The id is static, so it is taken back for the tests that follow.
    app::GoogleAnalytics::setId("");
}

TEST_F(ApplicationObjectTest, TheLoadingScreenShowsTheLoadingTextsInOrderUntilTheFirstCredit) {
    // The capture has to stand before the start, so that loading texts traced while the client
    // starts are caught too.
    testsupport::TraceCapture trace;
    startClient();
    app::Preloader& loading = client->preloader();
    ASSERT_NE(loading.getLoadObject(), nullptr);
    // Above the slot clip on the classic layer.
    rt::Clip& layer = client->classicStage().root();
    // Looks up the loading screen's place in the layer; index ends at numChildren() when it is not
    // there, which the assertion below catches.
    size_t index = 0;
    while (index < layer.numChildren() && layer.getChildAt(index) != &loading.clip()) ++index;
    ASSERT_LT(index, layer.numChildren());
    if (host()) {
        for (size_t i = index + 1; i < layer.numChildren(); ++i)
            EXPECT_NE(layer.getChildAt(i), &host()->getDisplayObject())
                << "the slot clip stands below the loading screen";
    }
    ASSERT_TRUE(loggedIn());
    const auto texts = app::LanguageManager::getInstance().getTexts();
    ASSERT_TRUE(texts);
    std::vector<std::string> shown;
    // rfind() from position 0 matches only at the start of a line, and the prefix is nine
    // characters long, hence substr(9).
    for (const auto& line : trace.lines())
        if (line.message.rfind("loading: ", 0) == 0) shown.push_back(line.message.substr(9));
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], texts->getLoadText(0));
    EXPECT_EQ(shown[1], texts->getLoadText(1));
    EXPECT_EQ(shown[2], texts->getLoadText(2));
    // The first credit with no window open takes it away.
    for (int i = 0; i < 20 && windows().isViewWindows(); ++i) windows().doBackButtonRules();
    ASSERT_TRUE(pump([&] { return client->isLoadRemoved(); }));
    EXPECT_EQ(loading.getLoadObject(), nullptr);
    EXPECT_EQ(loading.getTextField(), nullptr);
}

// What the application object gave the process-wide registries goes with it, so nothing is
// left pointing into a gone application; a second one starts clean.
TEST_F(ApplicationObjectTest, ItsProcessWideSettingsGoWithTheApplicationObject) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        startClient();
        ASSERT_EQ(app::Velmorin::instance(), client);
        EXPECT_NE(app::AndroidPlatform::PURCHASE_API(), nullptr);
        EXPECT_NE(app::SocialSettings::get().clock, nullptr);
        EXPECT_NE(app::SocialSettings::get().facebook, nullptr);
        // shutDown() also clears client, so the checks after it ask the static registries alone.
        shutDown();
        EXPECT_EQ(app::Velmorin::instance(), nullptr);
        EXPECT_EQ(app::AndroidPlatform::PURCHASE_API(), nullptr);
        EXPECT_EQ(app::SocialSettings::get().clock, nullptr);
        EXPECT_EQ(app::SocialSettings::get().facebook, nullptr);
    }
}

}  // namespace
}  // namespace lobbyclient
