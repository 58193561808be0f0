/*
 * Checks which reminders are planned, for which moment, and with what text and sound. A test fills
 * a fake lobby state, sets a manual clock, lets the controller refresh, and reads the plan back
 * from the sendLocalNotification calls recorded by the bridge. Daily reminders also depend on a
 * schedule kept in LocalDataManager, which outlives the controller, so tests that need fresh
 * planning overwrite it first. The later tests drive the notification manager directly for sound
 * hours, sound files and cancelling, and replay status events to check the opening counts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "NotificationFixture.h"
#include "app/Stats.h"
#include "app/controller/LocalNotificationController.h"
#include "app/extensions/PushNotification.h"
#include "runtime/core/Clock.h"
#include "runtime/device/LocalTime.h"

namespace {

using app::LocalNotificationController;
using app::QuibloNotificationManager;
using notifications_test::ScopedZone;
using rt::Value;

// A POSIX zone rule, which needs no zone database: one hour ahead of UTC, and two from the last
// Sunday in March at 02:00 to the last Sunday in October at 03:00. In 2026 those Sundays are 29
// March and 25 October.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Turns a UTC date and time into Unix seconds, independent of the zone a test has set. For
// example, 2 January 1970 at 01:00:00 gives 86400 + 3600 = 90000.
int64_t utc(int y, unsigned m, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    const sys_days date{year{y} / month{m} / std::chrono::day{d}};
    return duration_cast<seconds>(date.time_since_epoch()).count() + h * 3600 + mi * 60 + s;
}

// One scheduling call as the bridge heard it.
struct Planned {
    // The members stand in the order of the call's seven arguments, which planned() relies on when
    // it fills them by position.
    std::string text;
    // Unix seconds in UTC, whatever the device's zone.
    int64_t moment;
    std::string title;
    bool sound;
    std::string soundName;
    int32_t recurrence;
    std::string id;
    bool operator==(const Planned&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Planned& p) {
    // Used in failure messages only. Title and recurrence are left out, so two values that differ
    // just there compare unequal but print the same.
    return os << p.id << " at " << p.moment << " \"" << p.text << "\" sound " << p.sound << " " << p.soundName;
}

// Builds one item of a server reminder list with the time as text, such as "10:00:00", read as a
// local time of day in a daily list.
Value entry(const char* time, const char* text, const char* id) {
    return Value::makeMap({{"time", Value(time)}, {"text", Value(text)}, {"id", Value(id)}});
}

// Plans against a fake lobby state at a chosen moment. The controller is given the address of
// state and the current clock object, so both must outlive it; it is declared last and therefore
// destroyed first.
class PlanningTest : public notifications_test::NotificationTest {
protected:
    void SetUp() override {
        NotificationTest::SetUp();
        // One second before 10:00 UTC, so a daily entry for 10:00:00 is still due the same day
        // under UTC0.
        clock = std::make_unique<rt::ManualClock>(utc(2026, 6, 10, 9, 59, 59) * 1000);
    }
    void TearDown() override {
        // The controller goes before the base fixture is torn down, so it cannot act on an
        // environment that is already gone.
        controller.reset();
        NotificationTest::TearDown();
    }
    LocalNotificationController& make() {
        // A new controller starts without memory of the last one: what carries over is the lobby
        // state and whatever was saved through LocalDataManager. The empty sound file settings
        // keep sound copying out of the planning tests.
        controller = std::make_unique<LocalNotificationController>(
            &state, *clock, rt::SystemTimeZone::instance(),
            std::make_unique<QuibloNotificationManager>(nullptr, rt::SystemTimeZone::instance(),
                                                        app::NotificationSoundFiles{}));
        return *controller;
    }
    // Destroys the previous clock. A controller made before was given that object, so make() has
    // to follow before anything is planned again.
    void at(int64_t utcSeconds) { clock = std::make_unique<rt::ManualClock>(utcSeconds * 1000); }
    // A clock at this moment and a controller reading it, the stored state kept.
    std::vector<Planned> planAt(int64_t utcSeconds) {
        at(utcSeconds);
        make();
        return plan();
    }
    std::vector<Planned> plan() {
        // Drops earlier calls, including those made while the controller was built, so the result
        // holds this refresh alone.
        bridge->calls.clear();
        controller->refreshNotifications();
        return planned();
    }
    // Translates the recorded scheduling calls, in the order they were sent, into comparable
    // values.
    std::vector<Planned> planned() const {
        std::vector<Planned> out;
        for (const auto& c : bridge->callsOf("sendLocalNotification")) {
            EXPECT_EQ(c.args.size(), 7u);
            // The expectation above does not stop the function, so a call of another length is
            // skipped here before its arguments are read by index.
            if (c.args.size() != 7) continue;
            EXPECT_TRUE(c.args[1].isInt()) << "the moment goes as a 32-bit integer";
            out.push_back({c.args[0].asString(), c.args[1].asInt(), c.args[2].asString(), c.args[3].asBool(),
                           c.args[4].asString(), c.args[5].asInt(), c.args[6].asString()});
        }
        return out;
    }
    // Sets the daily list together with a free wheel spin. The spin matters: without a ready bonus
    // no new daily reminder is planned.
    void dailyAt(std::vector<Value> entries) {
        state.scheduleNotify.emplace(Value::makeList(Value::List(entries.begin(), entries.end())), 0, true);
        state.wheel.emplace(Value::makeMap({{"wheel_spin_free", Value(true)}}));
    }
    std::string storedSchedule() const {
        const Value s = app::LocalDataManager::load(app::LocalDataManager::createKey("key_notification_scheduleu1"));
        return s.isString() ? s.asString() : std::string("<none>");
    }

    notifications_test::FakeLobbyState state;
    std::unique_ptr<rt::ManualClock> clock;
    std::unique_ptr<LocalNotificationController> controller;
};

TEST_F(PlanningTest, CommonBonusRemindersFollowTheBonusTime) {
    ScopedZone zone("UTC0");
    struct Case {
        int32_t leftTime;
        // An entry's own time is added to the base. With 600 as the base the entries 0 and 3600
        // give 600 and 4200; with 100 seconds left they give 100 and 3700.
        std::vector<int64_t> offsets;  // after now, per entry; empty: none
    } cases[] = {
        {0, {600, 4200}},    // collectable now: the delta time
        {100, {100, 3700}},  // still counting down: its own time
        {-1, {}},            // below 0: no reminder
    };
    for (const auto& c : cases) {
        state.commonNotify.emplace(
            Value::makeList({Value::makeMap({{"time", Value(0)}, {"text", Value("Bonus!")}, {"id", Value("s7")}}),
                             Value::makeMap({{"time", Value(3600)}, {"text", Value("Bonus?")}, {"id", Value("s8")}})}),
            600, false);
        state.commonBonus.emplace(c.leftTime);
        const int64_t now = utc(2026, 6, 10, 12, 0, 0);
        const auto got = planAt(now);
        std::vector<Planned> want;
        // The expected id is built from the position in the list, not from the server's "s7" and
        // "s8".
        for (size_t i = 0; i < c.offsets.size(); ++i)
            want.push_back({i == 0 ? "Bonus!" : "Bonus?", now + c.offsets[i], "", true, "push_sound.mp3", 0,
                            "bonus_common_" + std::to_string(i)});
        EXPECT_EQ(got, want) << "left time " << c.leftTime;
        EXPECT_EQ(bridge->callsOf("cancelAllLocalNotifications").size(), 1u) << "planning starts with a clean slate";
    }
}

TEST_F(PlanningTest, DailyRemindersAtTheirLocalTimeOfDay) {
    struct Case {
        const char* label;
        const char* tz;
        int64_t now;
        // The place also selects the day: entry 0 means the next time 10:00 comes round, and entry
        // 2 means two days after that. Before 10:00 on the 10th, entry 2 falls on the 12th; at
        // 10:00 exactly, today no longer counts and it moves to the 13th.
        size_t index;  // the entry's place in the server's list
        // Days are counted on the local calendar, not in steps of 24 hours. From 28 March, two
        // days on is 10:00 summer time on the 30th, which is 08:00 UTC; adding 48 hours to 09:00
        // UTC on the 28th would come out an hour late.
        int64_t want;
    } cases[] = {
        {"UTC, a second before", "UTC0", utc(2026, 6, 10, 9, 59, 59), 0, utc(2026, 6, 10, 10, 0, 0)},
        {"UTC, exactly at the time", "UTC0", utc(2026, 6, 10, 10, 0, 0), 0, utc(2026, 6, 11, 10, 0, 0)},
        {"UTC, third entry before", "UTC0", utc(2026, 6, 10, 9, 59, 59), 2, utc(2026, 6, 12, 10, 0, 0)},
        {"UTC, third entry at", "UTC0", utc(2026, 6, 10, 10, 0, 0), 2, utc(2026, 6, 13, 10, 0, 0)},
        // 00:30 local on the 28th is still the 27th in UTC: the device's midnight counts.
        {"Berlin, just after local midnight", kBerlin, utc(2026, 3, 27, 23, 30, 0), 0, utc(2026, 3, 28, 9, 0, 0)},
        // The clocks go forward on the 29th: 10:00 there is 08:00 UTC, not 09:00.
        {"Berlin, across the spring change", kBerlin, utc(2026, 3, 28, 11, 0, 0), 0, utc(2026, 3, 29, 8, 0, 0)},
        {"Berlin, two days across the change", kBerlin, utc(2026, 3, 28, 8, 0, 0), 2, utc(2026, 3, 30, 8, 0, 0)},
        // And back on 25 October: 10:00 CET is 09:00 UTC.
        {"Berlin, across the autumn change", kBerlin, utc(2026, 10, 24, 12, 0, 0), 0, utc(2026, 10, 25, 9, 0, 0)},
    };
    for (const auto& c : cases) {
        ScopedZone zone(c.tz);
        std::vector<Value> entries;
        // Fills the places before the real entry with unusable times. They give no reminder but
        // still count as places, so the id for index 2 is bonus_2.
        for (size_t i = 0; i < c.index; ++i) entries.push_back(entry(i == 0 ? "bad" : "00:00:00", "x", "skip"));
        entries.push_back(entry("10:00:00", "Spin the wheel", "d1"));
        dailyAt(entries);
        // Clears what the previous row stored; otherwise a stored moment that is still ahead would
        // be reused instead of computed.
        app::LocalDataManager::save(app::LocalDataManager::createKey("key_notification_scheduleu1"), Value("null"));
        const auto got = planAt(c.now);
        ASSERT_EQ(got.size(), 1u) << c.label << ": a zero or malformed time gives no reminder";
        EXPECT_EQ(got[0].id, "bonus_" + std::to_string(c.index)) << c.label;
        EXPECT_EQ(got[0].moment, c.want) << c.label;
        EXPECT_EQ(got[0].text, "Spin the wheel");
    }
}

TEST_F(PlanningTest, TheStoredMomentIsReusedUntilItHasPassed) {
    ScopedZone zone("UTC0");
    dailyAt({entry("10:00:00", "Wheel", "d1")});
    const int64_t first = utc(2026, 6, 10, 9, 0, 0);
    ASSERT_EQ(planAt(first).size(), 1u);
    // The stored item pairs the entry's place in the list with the absolute moment, so later runs
    // need not work out the day again.
    EXPECT_EQ(storedSchedule(), R"({"items":[{"id":0,"time":)" + std::to_string(utc(2026, 6, 10, 10, 0, 0)) + "}]}");

    // The free spin is taken: the stored reminder still stands before its moment.
    state.wheel.emplace(Value::makeMap({{"wheel_spin_free", Value(false)}}));
    const auto again = planAt(utc(2026, 6, 10, 9, 30, 0));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].moment, utc(2026, 6, 10, 10, 0, 0));
    // Once it has passed and no bonus is ready, nothing.
    EXPECT_TRUE(planAt(utc(2026, 6, 10, 10, 0, 1)).empty());

    // A removed schedule plans anew with a bonus ready.
    state.wheel.emplace(Value::makeMap({{"wheel_spin_free", Value(true)}}));
    // Clearing writes the text "null" rather than removing the key, and planning reads that as no
    // schedule.
    controller->clearScheduleData();
    EXPECT_EQ(storedSchedule(), "null");
    const auto fresh = planAt(utc(2026, 6, 10, 10, 0, 1));
    ASSERT_EQ(fresh.size(), 1u);
    // It is one second past 10:00, so the newly planned reminder falls on the next day.
    EXPECT_EQ(fresh[0].moment, utc(2026, 6, 11, 10, 0, 0));
}

TEST_F(PlanningTest, StoredSchedulesThatCannotBeUsedReadAsEmpty) {
    ScopedZone zone("UTC0");
    // Later than the planning time of 11:00, so the item without an id would be a valid future
    // moment if it were accepted. The result would then be 18:00 on the 10th, not 10:00 on the
    // 11th.
    const int64_t later = utc(2026, 6, 10, 18, 0, 0);
    const std::vector<std::string> texts{"{broken", "[1,2]", R"({"items":5})", R"({"items":[{"id":0,"time":-5}]})",
                                         R"({"items":[{"time":)" + std::to_string(later) + "}]}"};
    for (const std::string& text : texts) {
        dailyAt({entry("10:00:00", "Wheel", "d1")});
        app::LocalDataManager::save(app::LocalDataManager::createKey("key_notification_scheduleu1"), Value(text));
        const auto got = planAt(utc(2026, 6, 10, 11, 0, 0));
        ASSERT_EQ(got.size(), 1u) << text;
        EXPECT_EQ(got[0].moment, utc(2026, 6, 11, 10, 0, 0)) << text << " is not a usable stored moment";
    }
}

TEST_F(PlanningTest, DailyRemindersNeedAReadyBonus) {
    ScopedZone zone("UTC0");
    struct Case {
        const char* label;
        // Either bonus is enough: a free wheel spin, or a friends bonus that has counted down to 0
        // for a player who has friends. The record alone, or a paid spin, is not.
        bool wheel, freeSpin, friendsRecord, friends;
        uint32_t friendsLeft;
        bool planned;
    } cases[] = {
        {"free spin", true, true, false, false, 0, true},
        {"paid spin only", true, false, false, false, 0, false},
        {"friends bonus ready", false, false, true, true, 0, true},
        {"friends bonus counting down", false, false, true, true, 50, false},
        {"friends bonus without friends", false, false, true, false, 0, false},
        {"no records", false, false, false, false, 0, false},
    };
    for (const auto& c : cases) {
        app::LocalDataManager::save(app::LocalDataManager::createKey("key_notification_scheduleu1"), Value("null"));
        // Set directly and not through dailyAt(), which would add a free spin and make every row
        // ready.
        state.scheduleNotify.emplace(Value::makeList({entry("10:00:00", "Bonus", "d1")}), 0, true);
        // Both records are cleared, since a bonus left over from the row before would decide this
        // one.
        state.wheel.reset();
        state.friendsBonus.reset();
        if (c.wheel) state.wheel.emplace(Value::makeMap({{"wheel_spin_free", Value(c.freeSpin)}}));
        if (c.friendsRecord) state.friendsBonus.emplace(Value::makeMap({{"time", Value(c.friendsLeft)}}));
        state.friends = c.friends;
        EXPECT_EQ(planAt(utc(2026, 6, 10, 8, 0, 0)).size(), c.planned ? 1u : 0u) << c.label;
    }
    // Without a daily list the stored schedule goes.
    app::LocalDataManager::save(app::LocalDataManager::createKey("key_notification_scheduleu1"),
                                Value(R"({"items":[]})"));
    state.scheduleNotify.reset();
    // The returned plan is of no interest here; the refresh is run for its effect on the stored
    // schedule.
    planAt(utc(2026, 6, 10, 8, 0, 0));
    EXPECT_EQ(storedSchedule(), "null");
}

// Adds four tournaments and the player's remembered ones. A reminder needs both: a tournament in
// the server data that has yet to start, and its id in the list of the current user, u1.
class TournamentPlanningTest : public PlanningTest {
protected:
    void tournaments(const char* text) {
        // The four differ in what matters for planning: t1 and t3 are ahead with known slots, t2
        // has a start time of 0 and so has begun, and t4 is ahead but names slot 99.
        Value data = Value::makeList(
            {Value::makeMap({{"id", Value("t1")}, {"time_start", Value(300)}, {"slots", Value::makeList({Value(6)})}}),
             Value::makeMap({{"id", Value("t2")}, {"time_start", Value(0)}, {"slots", Value::makeList({Value(1)})}}),
             Value::makeMap({{"id", Value("t3")}, {"time_start", Value(900)}, {"slots", Value::makeList({Value(1)})}}),
             Value::makeMap(
                 {{"id", Value("t4")}, {"time_start", Value(60)}, {"slots", Value::makeList({Value(99)})}})});
        state.tournaments.emplace(Value::makeMap(
            {{"data", data}, {"notify", Value::makeMap({{"tournament_next", Value::makeList({Value(text)})}})}}));
    }
    // Stores a map from user id to a list of tournament ids, so several users of one device share
    // a single key.
    void remember(Value map) { app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT, map); }
};

TEST_F(TournamentPlanningTest, RememberedStartsArePlannedWithTheSlotName) {
    ScopedZone zone("UTC0");
    tournaments("%name starts! Join %name");
    // The list runs t4, t2, t1, yet the plan comes out as t1, t4: the order follows the server
    // data, not the remembered list.
    remember(Value::makeMap(
        {{"u1", Value::makeList({Value("t4"), Value("t2"), Value("t1")})}, {"u2", Value::makeList({Value("t3")})}}));
    const int64_t now = utc(2026, 6, 10, 12, 0, 0);
    const auto got = planAt(now);
    // t2 has started, t3 is another user's; t4's slot is outside the table.
    const std::vector<Planned> want{
        {"Tazzeli starts! Join %name", now + 300, "", true, "push_sound.mp3", 0, "tournament_t1"},
        {" starts! Join %name", now + 60, "", true, "push_sound.mp3", 0, "tournament_t4"},
    };
    // Only the first %name is replaced, and the second stays in the text as it is. A slot without
    // a name puts nothing in its place, but the reminder is still planned.
    EXPECT_EQ(got, want);
}

TEST_F(TournamentPlanningTest, TheSwitchOffLeavesOnlyTournamentReminders) {
    ScopedZone zone("UTC0");
    tournaments("Soon: %name");
    remember(Value::makeMap({{"u1", Value::makeList({Value("t3")})}}));
    dailyAt({entry("10:00:00", "Wheel", "d1")});
    state.commonNotify.emplace(Value::makeList({entry("0", "Bonus", "c1")}), 600, false);
    state.commonBonus.emplace(0);
    // Switching off stores the state and cancels, but plans nothing itself; the tournament
    // reminder returns only with the next refresh.
    make().enabledNotification(false);
    EXPECT_EQ(app::LocalDataManager::load(app::LocalDataManager::KEY_NOTIFICATION_ENABLED), Value(0));
    EXPECT_EQ(bridge->callsOf("cancelAllLocalNotifications").size(), 1u) << "switching off cancels at once";
    EXPECT_TRUE(planned().empty());

    // Runs on the same controller, so this shows the switch held in memory; the stored value is
    // tested further down with a new one.
    const auto got = plan();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, "tournament_t3");
    EXPECT_EQ(got[0].text, "Soon: Bramblo");
    EXPECT_EQ(storedSchedule(), "<none>") << "no daily schedule is stored while switched off";

    // A new controller reads the stored switch; on plans everything at once and stores 1.
    auto& next = make();
    EXPECT_FALSE(next.isEnabled());
    bridge->calls.clear();
    next.enabledNotification(true);
    // One of each sort: the daily wheel entry, the common bonus and t3.
    EXPECT_EQ(planned().size(), 3u);
    EXPECT_EQ(app::LocalDataManager::load(app::LocalDataManager::KEY_NOTIFICATION_ENABLED), Value(1));
}

TEST_F(TournamentPlanningTest, NothingWithoutTextOrRememberedList) {
    ScopedZone zone("UTC0");
    struct Case {
        const char* label;
        const char* text;
        // What was remembered for the tournaments, in the right shape or a wrong one. t1 has yet
        // to start in every row, so its start time is never why the plan is empty.
        Value stored;
    } cases[] = {
        {"empty text", "", Value::makeMap({{"u1", Value::makeList({Value("t1")})}})},
        {"no list of this user", "T %name", Value::makeMap({{"u2", Value::makeList({Value("t1")})}})},
        {"a list instead of the map", "T %name", Value::makeList({Value("t1")})},
        {"the user's entry is no list", "T %name", Value::makeMap({{"u1", Value("t1")}})},
    };
    for (const auto& c : cases) {
        tournaments(c.text);
        remember(c.stored);
        EXPECT_TRUE(planAt(utc(2026, 6, 10, 12, 0, 0)).empty()) << c.label;
    }
}

TEST_F(PlanningTest, SoundHoursAndSoundNamesByDevice) {
    ScopedZone zone(kBerlin);
    struct Case {
        const char* maker;
        int64_t moment;
        // Sound is on from 09:00 up to but not including 20:00, measured in local time at the
        // reminder's moment, not when it is planned. In June 07:00 UTC is 09:00 in Berlin, while
        // in January 07:59 UTC is only 08:59.
        bool sound;
        // At quiet hours the iOS device gets another file name, empty_sound.wav; the Android one
        // keeps its name and relies on the flag being false.
        const char* name;
    } cases[] = {
        {"Android Linux", utc(2026, 6, 10, 7, 0, 0), true, "push_sound.mp3"},     // 09:00 local
        {"Android Linux", utc(2026, 6, 10, 17, 59, 59), true, "push_sound.mp3"},  // 19:59:59
        {"Android Linux", utc(2026, 6, 10, 18, 0, 0), false, "push_sound.mp3"},   // 20:00
        {"Android Linux", utc(2026, 6, 10, 6, 59, 0), false, "push_sound.mp3"},   // 08:59
        {"iPhone iOS", utc(2026, 6, 10, 12, 0, 0), true, "push_sound.wav"},
        {"iPhone iOS", utc(2026, 6, 10, 18, 0, 0), false, "empty_sound.wav"},
        {"iPhone iOS", utc(2026, 1, 10, 7, 59, 0), false, "empty_sound.wav"},  // 08:59 in winter
    };
    for (const auto& c : cases) {
        useDevice({c.maker, "Linux"});
        QuibloNotificationManager manager(nullptr, rt::SystemTimeZone::instance(), {});
        // The last argument, "stat", does not appear among the seven values sent to the bridge.
        manager.createNotification("n", c.moment, "text", "stat");
        const auto got = planned();
        ASSERT_EQ(got.size(), 1u) << c.maker;
        EXPECT_EQ(got[0], (Planned{"text", c.moment, "", c.sound, c.name, 0, "n"})) << c.maker << " " << c.moment;
    }
    // A desktop without a notification half: nothing reaches the bridge.
    useDevice({"Desktop Linux", "Linux"});
    bridge = std::make_shared<testsupport::ScriptedNativeBridge>(rt::NativePlatformInfo{"Desktop Linux", "Linux"});
    // The PushNotification singleton is dropped along with the bridge change, so the manager below
    // does not work through an instance made for the earlier device.
    app::PushNotification::destroyInstance();
    app::ExtensionBridge::set(bridge);
    QuibloNotificationManager manager(nullptr, rt::SystemTimeZone::instance(), {});
    manager.createNotification("n", 100, "text", "stat");
    manager.cancelAll();
    manager.clearOldNotifications();
    EXPECT_TRUE(bridge->calls.empty());
}

TEST_F(PlanningTest, StartCancelsAndClearsTheBadge) {
    auto& c = make();
    // Calls made during construction are dropped, so the three below can be checked by index.
    bridge->calls.clear();
    c.cancelAll();
    c.clearOldNotifications();
    c.getManager().cancel("bonus_1");
    ASSERT_EQ(bridge->calls.size(), 3u);
    EXPECT_EQ(bridge->calls[0].functionName, "cancelAllLocalNotifications");
    EXPECT_EQ(bridge->calls[1].functionName, "setBadgeNb");
    EXPECT_EQ(bridge->calls[1].args, (std::vector<Value>{Value(0)}));
    EXPECT_EQ(bridge->calls[2].functionName, "cancelLocalNotification");
    EXPECT_EQ(bridge->calls[2].args, (std::vector<Value>{Value("bonus_1")}));
}

TEST_F(PlanningTest, OpeningFromANotificationCountsItsId) {
    // The controller has to exist before the events are played, since the counting is its reaction
    // to them.
    make();
    struct Case {
        const char* code;
        const char* level;
        const char* counted;  // nullptr: nothing
    } cases[] = {
        {"COMING_FROM_NOTIFICATION", R"({"notify_id":"bonus_0"})", "notification_bonus_0"},
        {"APP_BROUGHT_TO_FOREGROUND_FROM_NOTIFICATION", R"({"notify_id":7})", "notification_7"},
        {"APP_STARTED_IN_BACKGROUND_FROM_NOTIFICATION", R"({"notify_id":"t"})", "notification_t"},
        {"APP_STARTING_FROM_NOTIFICATION", R"({"notify_id":"s"})", "notification_s"},
        {"COMING_FROM_NOTIFICATION", R"({"other":1})", nullptr},
        {"COMING_FROM_NOTIFICATION", "not json", nullptr},
    };
    for (const auto& c : cases) {
        // Counts add up across events, so they are reset for each row to expect exactly 1.
        app::Stats::resetForTests();
        bridge->playStatus(app::PushNotification::EXTENSION_ID, c.code, c.level);
        const auto& counts = app::Stats::load()->localNotifications.notifications;
        if (c.counted) {
            // The key is "notification_" plus the id. A numeric id is turned into text, so 7
            // becomes notification_7.
            EXPECT_EQ(counts, (std::map<std::string, int32_t>{{c.counted, 1}})) << c.level;
        } else {
            EXPECT_TRUE(counts.empty()) << c.level;
        }
    }
}

// A path is accepted when it is absolute and lies strictly below one of the folders. Folders match
// by whole components, so storagex is not storage, and a path with ".." is refused even where it
// would end up inside. A trailing slash on the folder makes no difference.
TEST(SoundPathTest, OnlyPathsInsideTheApplicationsFolders) {
    const std::vector<std::filesystem::path> dirs{"/data/app/storage", "/opt/tolvane/media/sounds/"};
    struct Case {
        const char* path;
        bool allowed;
    } cases[] = {
        {"/data/app/storage/push_sound.mp3", true},
        {"/data/app/storage/sounds/push_sound.mp3", true},
        {"/opt/tolvane/media/sounds/push_sound.mp3", true},
        {"/data/app/storage/../../etc/passwd", false},
        {"/data/app/storage/a/../push_sound.mp3", false},
        {"/data/app/storagex/push_sound.mp3", false},
        {"/data/app/storage", false},
        {"/data/app/storage/", false},
        {"/etc/push_sound.mp3", false},
        {"push_sound.mp3", false},
        {"storage/push_sound.mp3", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuibloNotificationManager::isAllowedSoundPath(c.path, dirs), c.allowed) << c.path;
    EXPECT_FALSE(QuibloNotificationManager::isAllowedSoundPath("/x/push_sound.mp3", {}));
    // A relative folder permits nothing, just like an empty list.
    EXPECT_FALSE(QuibloNotificationManager::isAllowedSoundPath("/x/push_sound.mp3", {"relative"}));
}

TEST_F(PlanningTest, TheSoundIsCopiedOnlyIntoTheApplicationsFolders) {
    const auto source = root / "install" / "push_sound.mp3";
    std::filesystem::create_directories(source.parent_path());
    // The unnamed stream closes at the end of the statement, so the content is on disk before the
    // manager copies the file.
    std::ofstream(source) << "sound";
    // This lies in the parent folder that other test runs may share, so the process id keeps the
    // name apart from theirs.
    const auto outside = root.parent_path() / ("tolvane-notify-outside-" + std::to_string(::getpid()) + ".mp3");
    const auto inside = root / "sounds" / "push_sound.mp3";
    const auto present = root / "present.mp3";
    std::ofstream(present) << "mine";
    // Must be set before the manager is built, because the constructor already asks for the paths
    // and copies. The four answers are one inside, one outside, one that leaves the root through
    // "..", and one that already exists.
    bridge->answer(app::PushNotification::EXTENSION_ID, "getSoundPath",
                   Value::makeList({Value(inside.string()), Value(outside.string()),
                                    Value((root / ".." / "escape.mp3").string()), Value(present.string())}));
    QuibloNotificationManager manager(nullptr, rt::SystemTimeZone::instance(), {source, {root}});
    EXPECT_TRUE(std::filesystem::exists(inside));
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "escape.mp3"));
    std::ifstream kept(present);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "mine") << "a file already there is left alone";
    // Checked again after each scheduled reminder: a removed copy comes back.
    std::filesystem::remove(inside);
    manager.createNotification("n", 100, "t", "s");
    EXPECT_TRUE(std::filesystem::exists(inside));
}

}  // namespace
