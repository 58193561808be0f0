/*
 * Checks when the rate dialog appears, what it says and what each answer stores, using a
 * hand-moved clock and a scripted native bridge. One stored number per user and version carries
 * the whole state: negative is the time of the first login, positive the time of a "later" answer,
 * and 0 means answered for good. Each test builds a manager with make, moves the clock, asks for
 * the window and plays a click back through the bridge. The fixture counts dialogs, opened links,
 * analytics events and screen restores along the way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NotificationFixture.h"
#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/NativeAlert.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/windows/native/RateManager.h"
#include "runtime/core/Clock.h"
#include "tests/support/RecordingAnalyticsService.h"

namespace {

using app::NativeAlert;
using app::RateManager;
using rt::Value;

// Durations are in milliseconds, the unit of the clock and of the stored times.
constexpr int64_t kMinute = 60 * 1000;
constexpr int64_t kHour = 60 * kMinute;

class RateManagerTest : public notifications_test::NotificationTest {
protected:
    void SetUp() override {
        NotificationTest::SetUp();
        // The base SetUp has to run first because it creates the bridge; the alert extension is
        // then added to that same bridge.
        bridge->install(NativeAlert::EXTENSION_ID);
        analytics = std::make_shared<testsupport::RecordingAnalyticsService>();
        app::GoogleAnalytics::setService(analytics);
        app::GoogleAnalytics::setId("UA-TEST");
        app::LanguageManager::getInstance().init(std::string("en"));
        app::ExtensionBridge::setEnvironment(nullptr, nullptr, [this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The manager goes first, while the services it was built against are still in place. The
        // link opener and the restore callback both capture this fixture, so neither may outlive
        // the test.
        rate.reset();
        NativeAlert::dispose();
        app::ExtensionBridge::setEnvironment(nullptr, nullptr, nullptr);
        app::GoogleAnalytics::setService(nullptr);
        NotificationTest::TearDown();
    }
    // Replaces the manager, so a reference from an earlier call dangles afterwards. Storage is
    // left alone, which lets a test save a value first and have the new manager read it.
    RateManager& make(const std::string& user = "u1", const std::string& version = "1.0", const char* os = "8.1") {
        rate = std::make_unique<RateManager>(user, os, "en", version, clock, [this] { ++restored; });
        return *rate;
    }
    size_t dialogs() const { return bridge->callsOf("showAlertWithTitleAndMessage").size(); }
    void answer(const char* index) { bridge->playStatus(NativeAlert::EXTENSION_ID, "CLICK", index); }
    // Reads the store directly rather than asking the manager, so a test sees what would survive a
    // restart.
    Value stored(const std::string& user = "u1", const std::string& version = "1.0") const {
        return app::LocalDataManager::load(app::LocalDataManager::createKey("key_rate_" + user + "_" + version));
    }
    std::vector<std::string> events() const { return analytics->eventActions(); }

    // A fixed start time makes the stored values exact: milliseconds of this size fit in a double
    // without rounding.
    rt::ManualClock clock{1'800'000'000'000};
    std::shared_ptr<testsupport::RecordingAnalyticsService> analytics;
    std::unique_ptr<RateManager> rate;
    std::vector<std::string> opened;
    int restored = 0;
};

// The wait is checked on both sides of its limit: at 9 min 59 s nothing shows, and one second
// later, at exactly 10 min, the dialog does. The limit itself therefore counts as due.
TEST_F(RateManagerTest, DueTenMinutesAfterTheFirstLogin) {
    const int64_t t = clock.wallMs();
    auto& r = make();
    EXPECT_EQ(stored(), Value(-static_cast<double>(t))) << "the first login is stored at once";
    clock.advanceMs(static_cast<double>(9 * kMinute + 59 * 1000));
    r.showRateWindow(false);
    EXPECT_EQ(dialogs(), 0u);
    clock.advanceMs(1000);
    r.showRateWindow(false);
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_EQ(events(), (std::vector<std::string>{"win_rate_us_auto"}));
    EXPECT_EQ(stored(), Value(-static_cast<double>(t))) << "showing stores nothing";
    // Due until answered: every qualifying win asks again.
    r.showRateWindow(false);
    EXPECT_EQ(dialogs(), 2u);
}

// Versions below 7 put everything in the title and leave the message empty; from 7 on the text is
// split. "13" guards against comparing versions as text, where it would sort before "7", and "4"
// has no dot to split at.
TEST_F(RateManagerTest, TheDialogTextsFollowTheSystemVersion) {
    struct Case {
        const char* version;
        const char* title;
        const char* message;
    } cases[] = {
        {"6.0.1", "Rate Tolvane Slots!\n★★★★★", ""},
        {"4", "Rate Tolvane Slots!\n★★★★★", ""},
        {"7.0", "Would you like to rate Tolvane Slots?",
         "Your five stars ★★★★★ inspire us to bring you new exciting opportunities!"},
        {"13", "Would you like to rate Tolvane Slots?",
         "Your five stars ★★★★★ inspire us to bring you new exciting opportunities!"},
    };
    for (const auto& c : cases) {
        // Old calls are dropped so that exactly one dialog is counted for each version.
        bridge->calls.clear();
        make("u1", "1.0", c.version).showRateWindow(true);
        const auto shown = bridge->callsOf("showAlertWithTitleAndMessage");
        ASSERT_EQ(shown.size(), 1u) << c.version;
        EXPECT_EQ(shown[0].args, (std::vector<Value>{Value(c.title), Value(c.message), Value("Remind me later"),
                                                     Value("Rate now,Do not rate")}))
            << c.version;
    }
}

// Index 0 stores the current time, 1 and 2 store 0, and an unknown index such as 7 changes nothing
// and sends no event. Only 1 opens the store page.
TEST_F(RateManagerTest, AnswersMoveTheState) {
    struct Case {
        const char* index;
        bool later;  // the state becomes "now"
        bool answered;
        const char* event;
        bool opensStore;
    } cases[] = {
        {"0", true, false, "win_rate_us_later_btn", false},
        {"1", false, true, "win_rate_us_yes_btn", true},
        {"2", false, true, "win_rate_us_no_btn", false},
        {"7", false, false, nullptr, false},
    };
    for (const auto& c : cases) {
        // Saved before make so that the manager starts from -1, a value that neither the clock nor
        // an answer can produce; an unchanged state is then easy to tell apart.
        app::LocalDataManager::save(app::LocalDataManager::createKey("key_rate_u1_1.0"), Value(-1.0));
        auto& r = make();
        const double before = r.getLastTime();
        r.showRateWindow(true);
        // Showing the dialog has already sent an event of its own, so the records are emptied to
        // leave just the effects of the answer.
        analytics->sent.clear();
        opened.clear();
        restored = 0;
        answer(c.index);
        const double want = c.later ? static_cast<double>(clock.wallMs()) : c.answered ? 0.0 : before;
        EXPECT_EQ(r.getLastTime(), want) << c.index;
        EXPECT_EQ(stored(), Value(want)) << c.index;
        EXPECT_EQ(events(), c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.index;
        EXPECT_EQ(opened.size(), c.opensStore ? 1u : 0u) << c.index;
        if (c.opensStore) {
            EXPECT_EQ(opened[0], "market://details?id=com.tolvane.slots");
        }
        EXPECT_EQ(restored, 1) << "the full-screen mode comes back after every answer";
    }
}

// One millisecond short of 72 hours is still too early; the full 72 hours is due. The forced first
// dialog accounts for the count of 1.
TEST_F(RateManagerTest, RemindMeLaterWaitsSeventyTwoHours) {
    auto& r = make();
    r.showRateWindow(true);
    answer("0");
    clock.advanceMs(static_cast<double>(72 * kHour - 1));
    r.showRateWindow(false);
    EXPECT_EQ(dialogs(), 1u);
    clock.advanceMs(1);
    r.showRateWindow(false);
    EXPECT_EQ(dialogs(), 2u);
}

// A stored 0 is not a very old time: even 1000 hours later an unforced call stays silent. A forced
// call ignores the state, and answering "later" there replaces the 0 with the current time, so the
// normal 72-hour wait applies again.
TEST_F(RateManagerTest, DeclinedOnlyForcedAndForcedLaterIsDueAgain) {
    auto& r = make();
    r.showRateWindow(true);
    answer("2");
    clock.advanceMs(static_cast<double>(1000 * kHour));
    r.showRateWindow(false);
    EXPECT_EQ(dialogs(), 1u);
    r.showRateWindow(true);  // "Rate us" in the settings
    EXPECT_EQ(dialogs(), 2u);
    answer("0");
    clock.advanceMs(static_cast<double>(72 * kHour));
    r.showRateWindow(false);
    EXPECT_EQ(dialogs(), 3u);
}

TEST_F(RateManagerTest, EachUserAndVersionHasItsOwnState) {
    auto& r = make("u1", "1.0");
    clock.advanceMs(static_cast<double>(10 * kMinute));
    r.showRateWindow(true);
    answer("2");
    // A second user on the same device starts now, ten minutes from this login.
    r.init("u2", "8.1", "en");
    EXPECT_EQ(stored("u2"), Value(-static_cast<double>(clock.wallMs())));
    r.showRateWindow(false);
    EXPECT_EQ(dialogs(), 1u);
    clock.advanceMs(static_cast<double>(10 * kMinute));
    r.showRateWindow(false);
    EXPECT_EQ(dialogs(), 2u);
    EXPECT_EQ(stored("u1"), Value(0.0)) << "the first user's state is untouched";
    // A new version starts afresh.
    make("u1", "1.1");
    EXPECT_EQ(stored("u1", "1.1"), Value(-static_cast<double>(clock.wallMs())));
}

// Text in place of the number must not be read as 0 or as an old date. It blocks the automatic
// window, while a forced one still opens.
TEST_F(RateManagerTest, AStoredValueThatIsNoNumberIsNeverDue) {
    app::LocalDataManager::save(app::LocalDataManager::createKey("key_rate_u1_1.0"), Value("soon"));
    auto& r = make();
    clock.advanceMs(static_cast<double>(1000 * kHour));
    r.showRateWindow(false);
    EXPECT_EQ(dialogs(), 0u);
    r.showRateWindow(true);
    EXPECT_EQ(dialogs(), 1u);
}

// On a platform without a native dialog even a forced request shows nothing and sends no event,
// yet rate() still opens the store link directly.
TEST_F(RateManagerTest, NoDialogWhereTheSystemHasNone) {
    bridge->setPlatformInfo({"Android Linux", "Fuchsia"});
    auto& r = make();
    r.showRateWindow(true);
    EXPECT_EQ(dialogs(), 0u);
    EXPECT_TRUE(events().empty());
    r.rate();
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.tolvane.slots"}));
}

}  // namespace
