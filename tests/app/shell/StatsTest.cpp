/*
 * Checks how the usage record counts, survives a save and trades counts with the server. Apart
 * from the last test, the tests share a fixture that points local storage at a fresh directory, so
 * stored counts don't pass from one test to the next. Counts go out as Base64 of a JSON map, which
 * serverData() decodes; acknowledgements come back in the same form, built by ack(), and are
 * subtracted. Stats::load() hands out one cached record until save() or a reset drops it, so a
 * test must do one of these before it can see what was stored.
 */
#include "app/Stats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/LocalDataManager.h"
#include "runtime/crypto/Base64.h"
#include "tests/support/ProcessTest.h"
#include "tests/support/TraceCapture.h"

namespace {

namespace fs = std::filesystem;
using app::LocalDataManager;
using app::NotificationStat;
using app::Stats;
using rt::Value;

class StatsTest : public testsupport::ProcessTest {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place and creates the directory, so the template has to be a
        // writable string and root is taken from it after the call.
        std::string tmpl = (fs::temp_directory_path() / "tolvane-stats-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        testsupport::ProcessTest::SetUp();
        LocalDataManager::setStorageDirectory(root);
        LocalDataManager::init();
    }
    void TearDown() override {
        testsupport::ProcessTest::TearDown();
        fs::remove_all(root);
    }

    // The checks are EXPECTs because gtest's ASSERT macros return without a value and can't be
    // used in a function that returns one. Text that fails to decode is reported and then goes on
    // as a null Value.
    static Value serverData(const Stats& s) {
        auto text = rt::Base64::decodeText(s.convertToServerData());
        EXPECT_TRUE(text);
        auto v = Value::fromJsonText(text ? *text : "");
        EXPECT_TRUE(v);
        return v ? *v : Value();
    }
    static std::string ack(const Value& v) { return rt::Base64::encode(*v.toJsonText()); }

    fs::path root;
    testsupport::TraceCapture trace;
};

TEST_F(StatsTest, FreshInstallCountsOneLoadAndNoHide) {
    auto stats = Stats::load();
    // Loading does not write: the key is still unset after load() has made its zero record.
    EXPECT_TRUE(LocalDataManager::load(LocalDataManager::KEY_STATS).isNull());
    stats->loadCounter += 1;
    EXPECT_EQ(serverData(*stats), Value::makeMap({{"app.load", 1}}));
}

// An empty record still sends a JSON object, not an empty text: the two characters {} become three
// Base64 characters and one pad.
TEST_F(StatsTest, ZeroCountsGiveTheEmptyObject) {
    EXPECT_EQ(Stats().convertToServerData(), "e30=");
    EXPECT_EQ(rt::Base64::decodeText(Stats().convertToServerData()), "{}");
}

TEST_F(StatsTest, ServerFormHoldsOnlyPositiveCounts) {
    // The arguments are the load, hide and show counts in that order. The hide count of 0 and
    // local notification 9, added zero times, must both be missing from the map below.
    Stats s(Value(1), Value(0), Value(2));
    s.serverNotifications.add("15");
    s.localNotifications.add("3", 4);
    s.localNotifications.add("9", 0);
    EXPECT_EQ(
        serverData(s),
        Value::makeMap(
            {{"app.load", 1}, {"app.show", 2}, {"app.notification.server.id_15", 1}, {"app.notification.local.3", 4}}));
}

TEST_F(StatsTest, RecordCountsAreNeverNegativeOrNonNumbers) {
    // Texts are not parsed, so "7" counts as 0, and fractions are cut off, not rounded: 3.9 gives
    // 3.
    Stats s(Value(-5), Value("7"), Value(3.9));
    EXPECT_EQ(s.loadCounter, 0);
    EXPECT_EQ(s.hideCounter, 0);
    EXPECT_EQ(s.showCounter, 3);
    EXPECT_TRUE(s.serverNotifications.notifications.empty());
    EXPECT_TRUE(s.localNotifications.notifications.empty());
}

TEST_F(StatsTest, AcknowledgedShowsBeyondTheCountLeaveANegativeThatReadsBackAsZero) {
    auto stats = Stats::load();
    stats->showCounter = 2;
    stats->updateServerData(ack(Value::makeMap({{"app.show", 5}})));
    // The live counter may go below zero, 2 - 5 = -3, so later shows first pay off the surplus:
    // three more bring it to 0, which is not sent, and the fourth is sent as 1.
    EXPECT_EQ(stats->showCounter, -3);
    for (int i = 0; i < 3; ++i) stats->showCounter += 1;
    EXPECT_FALSE(serverData(*stats).has("app.show"));
    stats->showCounter += 1;
    EXPECT_EQ(serverData(*stats).get("app.show"), Value(1));

    // The debt does not outlive a save: save() drops the cached record and load() reads the stored
    // -3 as 0.
    stats->showCounter = -3;
    stats->save();
    EXPECT_EQ(Stats::load()->showCounter, 0);
}

TEST_F(StatsTest, AcknowledgementSubtractsEachMember) {
    Stats s(Value(3), Value(2), Value(1));
    s.serverNotifications.add("15", 3);
    s.serverNotifications.add("16", 1);
    s.localNotifications.add("7", 2);
    // Loads go 3 - 1 = 2 and hides 2 - 2.0 = 0, so a whole number held as a double counts too.
    // Shows are not named and stay at 1, and the unknown app.other is ignored. Notification 16
    // stops at 0 for 1 - 10, unlike the three main counters, which can turn negative.
    s.updateServerData(ack(Value::makeMap({{"app.load", 1},
                                           {"app.hide", 2.0},
                                           {"app.notification.server.id_15", 2},
                                           {"app.notification.server.id_16", 10},
                                           {"app.notification.local.7", 1},
                                           {"app.other", 5}})));
    EXPECT_EQ(s.loadCounter, 2);
    EXPECT_EQ(s.hideCounter, 0);
    EXPECT_EQ(s.showCounter, 1);
    EXPECT_EQ(s.serverNotifications.notifications["notification_15"], 1);
    EXPECT_EQ(s.serverNotifications.notifications["notification_16"], 0);  // never below 0
    EXPECT_EQ(s.localNotifications.notifications["notification_7"], 1);
    EXPECT_FALSE(serverData(s).has("app.notification.server.id_16"));
}

TEST_F(StatsTest, NonPositiveOrOddAcknowledgementsChangeNothing) {
    const std::string cases[] = {
        ack(Value::makeMap({{"app.notification.server.id_15", 0}})),
        ack(Value::makeMap({{"app.notification.server.id_15", -2}})),
        ack(Value::makeMap({{"app.notification.server.id_15", "1"}})),
        ack(Value::makeMap({{"app.notification.server.id_", 1}})),
        ack(Value::makeMap({{"app.load", -1}, {"app.show", "2"}, {"app.hide", Value()}})),
        rt::Base64::encode(std::string_view("null")),
        rt::Base64::encode(std::string_view("[1,2]")),
        rt::Base64::encode(std::string_view("{not json")),
        "not base64!",
        "",
    };
    // Cleared here so that the two messages checked after the loop can only come from these cases.
    trace.clear();
    for (const auto& text : cases) {
        // A new record per case keeps one case from hiding another. Starting at 1 shows a wrong
        // subtraction either way: taking -2 would give 3, and reading the text "1" as a number
        // would give 0.
        Stats s(Value(1), Value(1), Value(1));
        s.serverNotifications.add("15");
        s.updateServerData(text);
        EXPECT_EQ(s.loadCounter, 1) << text;
        EXPECT_EQ(s.hideCounter, 1) << text;
        EXPECT_EQ(s.showCounter, 1) << text;
        EXPECT_EQ(s.serverNotifications.notifications["notification_15"], 1) << text;
    }
    EXPECT_TRUE(trace.contains("not Base64"));
    EXPECT_TRUE(trace.contains("not JSON"));
}

TEST_F(StatsTest, HugeAcknowledgementsSaturate) {
    Stats s(Value(1));
    s.serverNotifications.add("1");
    // 1e12 does not fit in 32 bits. The load counter stops at INT32_MIN instead of wrapping round,
    // while the notification count stops at its own floor of 0.
    s.updateServerData(ack(Value::makeMap({{"app.load", 1e12}, {"app.notification.server.id_1", 1e12}})));
    EXPECT_EQ(s.loadCounter, INT32_MIN);
    EXPECT_EQ(s.serverNotifications.notifications["notification_1"], 0);
}

TEST_F(StatsTest, TheSameNotificationTwiceIsSentAsTwo) {
    // Opened before anything was ever stored: counted in a fresh record with empty maps.
    Stats::load()->serverNotifications.add("15");
    // Both calls reach the same cached record, so the second add raises the count to 2. The local
    // notification without an id below does not appear in the server form.
    Stats::load()->serverNotifications.add("15");
    Stats::load()->localNotifications.add("");
    EXPECT_EQ(serverData(*Stats::load()), Value::makeMap({{"app.notification.server.id_15", 2}}));
}

TEST_F(StatsTest, CacheLivesUntilSave) {
    auto a = Stats::load();
    EXPECT_EQ(a, Stats::load());
    a->hideCounter = 4;
    a->serverNotifications.add("8", 2);
    a->save();
    auto b = Stats::load();
    // save() ends the life of the cached record, so the next load() builds another object from the
    // stored text.
    EXPECT_NE(a, b);
    EXPECT_EQ(b->hideCounter, 4);
    EXPECT_EQ(b->serverNotifications.notifications["notification_8"], 2);

    // The stored form, and a restart of the application.
    auto stored = Value::fromJsonText(LocalDataManager::load(LocalDataManager::KEY_STATS).asString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("hideCounter"), Value(4));
    EXPECT_EQ(stored->get("serverNotifications").get("notifications").get("notification_8"), Value(2));
    EXPECT_TRUE(stored->get("localNotifications").get("notifications").isMap());
    // Both caches are dropped, as a new process would start without them, and the directory is set
    // again; the 4 then has to come from what was written under root.
    Stats::resetForTests();
    LocalDataManager::resetForTests();
    LocalDataManager::setStorageDirectory(root);
    EXPECT_EQ(Stats::load()->hideCounter, 4);
}

TEST_F(StatsTest, UnreadableStoredTextGivesAFreshRecord) {
    // The first text is not JSON at all; the other three parse, but not to a map. Both kinds must
    // give zero counts.
    for (const char* text : {"{broken", "null", "[1]", "42"}) {
        // Without this reset, load() would return the record cached in the previous round and not
        // look at the text saved here.
        Stats::resetForTests();
        LocalDataManager::save(LocalDataManager::KEY_STATS, Value(text));
        auto s = Stats::load();
        EXPECT_EQ(s->loadCounter, 0) << text;
        EXPECT_TRUE(s->serverNotifications.notifications.empty()) << text;
    }
}

TEST(NotificationStatTest, CreateAddAndConvert) {
    EXPECT_TRUE(NotificationStat::create(Value()).notifications.empty());
    EXPECT_TRUE(NotificationStat::create(Value::makeMap({{"other", 1}})).notifications.empty());
    // The negative count is read as 0. The key "junk" lacks the notification_ prefix and must not
    // reach the server form checked at the end.
    auto stat = NotificationStat::create(Value::makeMap(
        {{"notifications", Value::makeMap({{"notification_1", 2}, {"notification_2", -4}, {"junk", 3}})}}));
    EXPECT_EQ(stat.notifications["notification_1"], 2);
    EXPECT_EQ(stat.notifications["notification_2"], 0);

    // Sums are held between 0 and INT32_MAX: 2 - 5 gives 0, and adding INT32_MAX twice stays there
    // instead of overflowing.
    stat.add("1", -5);
    EXPECT_EQ(stat.notifications["notification_1"], 0);
    stat.add("1", INT32_MAX);
    stat.add("1", INT32_MAX);
    EXPECT_EQ(stat.notifications["notification_1"], INT32_MAX);
    stat.notifications["notification_"] = 5;  // no id: skipped

    // The counts are written into the caller's map, next to what it already holds, and the same
    // map is returned. The given prefix takes the place of notification_, so notification_1
    // becomes p.1; notification_2 is at 0 and is left out.
    Value target = Value::makeMap({{"keep", true}});
    Value& out = stat.convertToServerData(target, "p.");
    EXPECT_TRUE(out.sameAs(target));
    EXPECT_EQ(target, Value::makeMap({{"keep", true}, {"p.1", INT32_MAX}}));
}

}  // namespace
