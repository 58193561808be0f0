/*
 * Checks which analytics calls reach the service and with which tracking id, and that the table of
 * event names holds the expected texts. The fixture puts a recording service behind the static
 * GoogleAnalytics state; tests then use the send shortcuts or a tracker's build and send chain and
 * read the hits from the recorder. A hit arrives when an id, a service and that service's support
 * are all present, and otherwise a silent tracker takes the calls. The id and service outlive a
 * single test, so the fixture sets both before and after.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "app/GoogleAnalytics.h"
#include "app/MyTracker.h"
#include "tests/support/RecordingAnalyticsService.h"

namespace {

using app::GoogleAnalytics;

class GoogleAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_shared<testsupport::RecordingAnalyticsService>();
        GoogleAnalytics::setService(service);
        GoogleAnalytics::setId("");
    }
    void TearDown() override {
        // Detaches the recorder from the static state, so that nothing run later in the process
        // reports into this test's service.
        GoogleAnalytics::setService(nullptr);
        GoogleAnalytics::setId("");
    }
    std::shared_ptr<testsupport::RecordingAnalyticsService> service;
};

TEST_F(GoogleAnalyticsTest, NothingIsSentBeforeTheTrackingIdExists) {
    // The cast of a plain pointer gives null on a type mismatch, so this asks for the runtime
    // type: without an id the tracker is the silent one.
    EXPECT_NE(dynamic_cast<app::MyTracker*>(GoogleAnalytics::getTracker().get()), nullptr);
    GoogleAnalytics::getTracker()->buildView(GoogleAnalytics::MENU).send();
    GoogleAnalytics::getTracker()->buildEvent("click", GoogleAnalytics::OPEN_SHOP).send();
    GoogleAnalytics::getTracker()->buildException(false).withDescription("stack").send();
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, GoogleAnalytics::WIN_NO_MONEY);
    EXPECT_TRUE(service->sent.empty());

    // Nothing was queued: setting the id later sends only later hits.
    GoogleAnalytics::setId("UA-7");
    GoogleAnalytics::sendScreenView(GoogleAnalytics::MENU);
    // A size of one shows that the four earlier hits were dropped; the assert also guards the
    // indexing below.
    ASSERT_EQ(service->sent.size(), 1u);
    EXPECT_EQ(service->sent[0].trackingId, "UA-7");
    EXPECT_EQ(service->sent[0].hit.type, rt::AnalyticsHitType::ScreenView);
    EXPECT_EQ(service->sent[0].hit.screenName, "menu");
}

TEST_F(GoogleAnalyticsTest, EmptyIdUnsupportedServiceOrNoServiceGiveTheSilentTracker) {
    GoogleAnalytics::setId("UA-1");
    // Each case lacks one condition: here the id is set and only support is missing. Support comes
    // back before the id is cleared, and the last case has an id but no service.
    service->supported = false;
    GoogleAnalytics::sendEvent("click", GoogleAnalytics::MENU_LOGIN);
    service->supported = true;
    GoogleAnalytics::setId("");
    GoogleAnalytics::sendEvent("click", GoogleAnalytics::MENU_LOGIN);
    EXPECT_TRUE(service->sent.empty());
    GoogleAnalytics::setService(nullptr);
    GoogleAnalytics::setId("UA-1");
    EXPECT_NO_THROW(GoogleAnalytics::sendException("no service"));
    // The id was set to "UA-1", yet the silent tracker reports its own empty one.
    EXPECT_EQ(GoogleAnalytics::getTracker()->getTrackingId(), "");
}

TEST_F(GoogleAnalyticsTest, TheSilentTrackerCompletesEveryChain) {
    app::MyTracker tracker;
    // Comparing addresses shows that the build calls return the tracker itself, so a chain can go
    // on without a null check.
    EXPECT_EQ(&tracker.buildView("menu"), &tracker);
    EXPECT_EQ(&tracker.buildEvent("open", "x"), &tracker);
    EXPECT_EQ(&tracker.buildException(false).withDescription("d"), &tracker);
    EXPECT_NO_THROW(tracker.buildException(false).withDescription("d").send());
    EXPECT_EQ(tracker.getTrackingId(), "");
}

TEST_F(GoogleAnalyticsTest, EachChainSendsOneHitAndANewIdSwitchesTrackers) {
    GoogleAnalytics::setId("UA-1");
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, std::string(GoogleAnalytics::LOGIN_SOCIAL) + "cm");
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK,
                               std::string(GoogleAnalytics::CLICK_INVITE_SELECTED_FRIENDS_BTN) + "0");
    // The two events above went out at once and keep "UA-1"; only hits sent after this call carry
    // "UA-2".
    GoogleAnalytics::setId("UA-2");
    GoogleAnalytics::sendException("Error: boom\n    at frame");
    auto tracker = GoogleAnalytics::getTracker();
    tracker->send();  // a send without a built hit sends nothing
    ASSERT_EQ(service->sent.size(), 3u);
    EXPECT_EQ(service->eventActions(),
              (std::vector<std::string>{"login_socialcm", "click_invite_selected_friends_btn_0"}));
    EXPECT_EQ(service->sent[0].hit.category, "click");
    EXPECT_EQ(service->sent[0].trackingId, "UA-1");
    const auto& exception = service->sent[2];
    EXPECT_EQ(exception.trackingId, "UA-2");
    EXPECT_EQ(exception.hit.type, rt::AnalyticsHitType::Exception);
    EXPECT_FALSE(exception.hit.fatal);
    EXPECT_EQ(exception.hit.description, "Error: boom\n    at frame");
    EXPECT_EQ(tracker->getTrackingId(), "UA-2");
}

TEST(GoogleAnalyticsNames, EightyEightDistinctNamesNamedByTheirText) {
    const auto& names = GoogleAnalytics::names();
    // The set drops duplicates, so equal sizes mean that no name occurs twice.
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(names.size(), 88u);
    EXPECT_EQ(distinct.size(), 88u);
    // Spellings such as "clik", "intrernet" and "alll" are part of the expected texts; changing
    // one in the table fails here.
    for (const char* name : {"clik_game_center_from_slot", "win_no_intrernet", "win_lower_limit_alll_clear",
                             "click_shop_from_no_money_win", "open_game_center", "enter_game_center_popup",
                             "options_sounds_on", "show_menu_text_id", "win_message_btn"}) {
        EXPECT_TRUE(distinct.count(name)) << name;
    }
    // The constants whose identifiers are not their text in upper case.
    EXPECT_STREQ(GoogleAnalytics::SLOT, "slot_");
    EXPECT_STREQ(GoogleAnalytics::BUY_BTN_CLICK_IN_NO_MONEY_WIN, "buy_btn_click_in_shop_in_no_money_win");
    EXPECT_STREQ(GoogleAnalytics::CLICK_MENU_TEXT_ID_RUN_SLOT_BTN, "click_menu_text_id%id_run_slot_btn");
    EXPECT_STREQ(GoogleAnalytics::CLICK_INVITE_SELECTED_FRIENDS_BTN, "click_invite_selected_friends_btn_");
    EXPECT_STREQ(GoogleAnalytics::WIN_NO_INTRERNET, "win_no_intrernet");
    EXPECT_STREQ(GoogleAnalytics::OFFERVIDEO_VUNGLE_FROM_NO_COINS_WIN, "offervideo_vungle_from_no_coins_win");
    for (const char* name : names) {
        for (const char* c = name; *c; ++c) {
            // The cast is needed because islower is undefined for negative char values. Digits,
            // spaces and capitals fail the check.
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(*c)) || *c == '_' || *c == '%') << name;
        }
    }
}

TEST(GoogleAnalyticsNames, TheTipIdGoesInPlaceOfItsPlaceholder) {
    // Only "%id" is replaced; the "id" before it belongs to the text, so "text_id%id_run" becomes
    // "text_id46_run".
    EXPECT_EQ(GoogleAnalytics::menuTextRunSlotName("46"), "click_menu_text_id46_run_slot_btn");
    EXPECT_EQ(std::string(GoogleAnalytics::SLOT) + "Bramblo 2", "slot_Bramblo 2");
}

}  // namespace
