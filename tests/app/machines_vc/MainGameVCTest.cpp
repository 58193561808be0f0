/*
 * Checks, frame by frame, what the VC main screen does between the stop of the reels and the end
 * of a spin: the key meter for two locks, the announcements of bonus items and the change to the
 * bonus or super screen. A last test follows the man who falls asleep when nobody plays. The tests
 * script the replies, call spin() with a ROTA line and measure from its return with until(); FING
 * marks the close of a spin without a win. Before another spin they wait for WAIT and an enabled
 * button 8.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/slots/machines/vc/myManVC.h"
#include "tests/app/machines_vc/VCWorld.h"

namespace {

using app::GameShell;
using app::MainGameFamily;
using app::QuibloButtons;
using devserver::ScriptStep;

// Two locks in the final window (reels 1 and 2); the 0 further up reel 1 does not count.
const char* const kTwoLocks = "ROTA 0:2:0:3 2:0:4 3:4:5 4:5:6 5:6:7";

struct VCMainGame : vctest::VCWorld {
    // Frames from now until FING is sent.
    int framesToFing() {
        // Compares with the count at the time of the call, so the FING of an earlier spin in the
        // same test is not taken for this one.
        const size_t before = sentCount("FING");
        return until([&] { return sentCount("FING") > before; });
    }
};

TEST_F(VCMainGame, EachSpinAsksForTheKeyAndTwoLocksShowTheMeterBeforeTheSpinCloses) {
    start();
    // Level, the meter's label, its sound, countdown and pause, spin after spin.
    struct Case {
        const char* level;
        const char* label;
        const char* sound;
        // A counter acts on the frame after it runs out. Level 3 therefore closes 80 + 1 + 72 + 1
        // = 154 frames after the meter appears, and the first "+" 135 + 1 + 30 + 1 = 167 frames
        // after.
        int countdown;
        int pause;
    };
    // The order matters, because the meter depends on the level before: the first "+" after a
    // number shows key9, another "+" shows key+, and a number in between starts this over. The
    // cases therefore share one start().
    const Case cases[] = {
        {"3", "key3", "key_up", 80, 72}, {"+", "key9", "key_full", 135, 30}, {"+", "key+", "key_max", 80, 30},
        {"5", "key5", "key_up", 80, 72}, {"+", "key9", "key_full", 135, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.label);
        math.script("GETK", ScriptStep::reply(std::string("GETK ") + c.level));
        const size_t asked = sentCount("GETK");
        const size_t sounded = played(c.sound);
        spin(kTwoLocks);
        EXPECT_EQ(sentCount("GETK"), asked + 1);
        EXPECT_EQ(game()->locks(), 2);
        // The meter appears on the same frame on which a spin without a meter would send FING.
        EXPECT_EQ(until([&] { return meter() != "hide"; }), 13);
        EXPECT_EQ(meter(), c.label);
        EXPECT_EQ(played(c.sound), sounded + 1);
        // The countdown, the pause, then the spin closes (no win): FING.
        EXPECT_EQ(framesToFing(), c.countdown + 1 + c.pause + 1);
        EXPECT_EQ(game()->locks(), 0);
        EXPECT_EQ(meter(), "hide");
        ASSERT_GE(until([&] { return game()->mode() == MainGameFamily::WAIT && panel()->isEnabled(8); }), 0);
    }
}

TEST_F(VCMainGame, OnlyExactlyTwoLocksInTheWindowShowTheMeter) {
    start();
    // Three locks, then one lock, then three 0s in reel 1 that lie above its last three symbols
    // 2:3:4 and so do not count.
    for (const char* rota : {"ROTA 1:2:0 2:3:0 3:4:0 4:5:6 5:6:7", "ROTA 0:2:3 2:3:4 3:4:5 4:5:6 5:6:7",
                             "ROTA 0:0:0:2:3:4 2:3:4 3:4:5 4:5:6 5:6:7"}) {
        SCOPED_TRACE(rota);
        spin(rota);
        EXPECT_EQ(framesToFing(), 13);
        EXPECT_EQ(meter(), "hide");
        ASSERT_GE(until([&] { return game()->mode() == MainGameFamily::WAIT && panel()->isEnabled(8); }), 0);
    }
}

TEST_F(VCMainGame, TheBonusItemsDecideTheAnnouncementTheScreenAndTheChain) {
    struct Case {
        const char* name;
        const char* items;
        std::vector<int> waits;  // each announcement's countdown
        std::vector<const char*> sounds;
        int screen;
        bool second;
    };
    // Of these cases only the bonus followed by the super item chains a second game. In the other
    // two pairs just the first item is announced and played.
    const Case cases[] = {
        {"bonus then super", " B:1 B:0", {240, 186}, {"bonus_music", "bonus_key"}, GameShell::BONUS, true},
        {"super then bonus", " B:0 B:1", {214}, {"bonus_key"}, GameShell::SUPER, false},
        {"bonus, bonus", " B:1 B:1", {240}, {"bonus_music"}, GameShell::BONUS, false},
        {"an unknown type plays as the bonus game", " B:7", {240}, {"bonus_music"}, GameShell::BONUS, false},
        {"a type-less item", " B", {240}, {"bonus_music"}, GameShell::BONUS, false},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list of sounds is compared as a whole below, so those of the case before must go
        // first.
        sounds->clear();
        // The screen's first reply, so that it stays on the screen.
        if (c.screen == GameShell::BONUS) math.script("BONS", ScriptStep::reply("BONS 0:0 0:0 0:0 0"));
        else math.script("BNSL", ScriptStep::reply("BNSL 5"));
        spin(std::string("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7") + c.items);
        // The items one per 42 frames, then the announcements.
        const int items = static_cast<int>(std::count(c.items, c.items + strlen(c.items), 'B'));
        // One item takes 12 + 1 + 43 = 56 frames, two take 99.
        ASSERT_EQ(until([&] { return game()->bonus() != app::myMainGameVC::NONE; }), 12 + 1 + 43 * (items - 1) + 43);
        int total = 0;
        // A countdown of n frames ends on frame n + 1, so the bonus and super announcements
        // together hold the main screen for 241 + 187 = 428 frames.
        for (size_t k = 0; k < c.waits.size(); ++k) total += c.waits[k] + 1;
        const int n = until([&] { return machine()->subgame() != GameShell::MAIN; });
        EXPECT_EQ(n, total);
        EXPECT_EQ(machine()->subgame(), c.screen);
        EXPECT_EQ(machine()->secondBonus(), c.second);
        EXPECT_EQ(game()->mode(), MainGameFamily::TAKE);
        std::vector<std::string> heard;
        // The spin plays other sounds too; keeping just these two lets their order and number be
        // compared.
        for (const auto& s : sounds->playedNames())
            if (s == "bonus_music" || s == "bonus_key") heard.push_back(s);
        EXPECT_EQ(heard, std::vector<std::string>(c.sounds.begin(), c.sounds.end()));
        // Back to the main screen through the error recovery, for the next case.
        machine()->error("next case");
        // The recovery takes some frames, and spinning before it has ended would spoil the next
        // case's counts.
        ASSERT_GE(until([&] {
                      return machine()->subgame() == GameShell::MAIN && game()->mode() == MainGameFamily::WAIT &&
                             panel()->isEnabled(8);
                  }),
                  0);
    }
}

TEST_F(VCMainGame, TwoLocksAndABonusItemShowTheMeterFirstThenAnnounceTheBonus) {
    start();
    math.script("GETK", ScriptStep::reply("GETK 4"));
    math.script("BONS", ScriptStep::reply("BONS 0:0 0:0 0:0 0"));
    spin(std::string(kTwoLocks) + " B:1");
    // Stops on the first frame that shows the meter, from which the 80 + 1 + 72 + 1 = 154 frames
    // below are counted.
    ASSERT_GE(until([&] { return meter() == "key4"; }), 0);
    // The meter's countdown and pause, then the announcement, then the bonus game.
    EXPECT_EQ(until([&] { return game()->bonus() == app::myMainGameVC::BONUS_GAME; }), 80 + 1 + 72 + 1);
    EXPECT_EQ(meter(), "hide");
    // The announcement still runs on the main screen. The change follows after 240 + 1 frames, as
    // for a bonus item without locks.
    EXPECT_EQ(machine()->subgame(), GameShell::MAIN);
    EXPECT_EQ(until([&] { return machine()->subgame() == GameShell::BONUS; }), 241);
}

TEST_F(VCMainGame, AResetCutsTheAnnouncementOrTheMeterShortAndTheNextSpinPlaysOnlyItsOwnItems) {
    struct Case {
        const char* name;
        std::string cut;               // the spin whose presentation the reset cuts
        // A plain function pointer is enough because the lambdas below capture nothing; they get
        // the fixture as their argument.
        bool (*cutting)(VCMainGame&);  // the frame of the reset
        std::string next;              // the spin after the recovery
        const char* meter;             // what the next spin's meter shows
        int toFing;                    // frames from the next spin's stop to FING
    };
    const std::string plain = "ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7";
    // The third case needs 13 frames to the meter and 154 for it, 167 in all. A countdown left
    // over from the cut spin would change that number.
    const Case cases[] = {
        {"during the bonus announcement", plain + " B:1",
         [](VCMainGame& w) { return w.game()->bonus() == app::myMainGameVC::BONUS_GAME; }, plain, "hide", 13},
        {"during the super announcement", plain + " B:0",
         [](VCMainGame& w) { return w.game()->bonus() == app::myMainGameVC::KEY_OR_SUPER; }, plain, "hide", 13},
        {"during the key meter", kTwoLocks, [](VCMainGame& w) { return w.meter() != "hide"; }, kTwoLocks, "key4",
         13 + 80 + 1 + 72 + 1},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cut spin gets level 3 and the next one level 4, so a meter showing key4 must come
        // from the new reply.
        math.script("GETK", ScriptStep::reply("GETK 3"));
        spin(c.cut);
        ASSERT_GE(until([&] { return c.cutting(*this); }), 0);
        // The shortest countdown cut here is the meter's 80 frames, so five frames in, the
        // presentation is still running.
        frames(5);
        machine()->error("cut short");
        ASSERT_GE(until([&] {
                      return machine()->subgame() == GameShell::MAIN && game()->mode() == MainGameFamily::WAIT &&
                             panel()->isEnabled(8);
                  }),
                  0);
        EXPECT_EQ(game()->bonus(), app::myMainGameVC::NONE);
        EXPECT_EQ(meter(), "hide");
        // Taken after the recovery: if either count grows during the next spin, an item of the cut
        // spin has still opened its game.
        const size_t bons = sentCount("BONS"), bnsl = sentCount("BNSL");
        math.script("GETK", ScriptStep::reply("GETK 4"));
        spin(c.next);
        std::vector<std::string> shown;
        std::set<int> screens;
        const size_t fing = sentCount("FING");
        const int n = until([&] {
            screens.insert(machine()->subgame());
            // Records changes only. The empty() test must come first, since back() on an empty
            // vector is undefined.
            if (shown.empty() || shown.back() != meter()) shown.push_back(meter());
            return sentCount("FING") > fing;
        });
        EXPECT_EQ(n, c.toFing);
        EXPECT_EQ(screens, std::set<int>{GameShell::MAIN});
        EXPECT_EQ(sentCount("BONS"), bons);
        EXPECT_EQ(sentCount("BNSL"), bnsl);
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.meter), shown.end()) << shown.back();
        ASSERT_GE(until([&] { return game()->mode() == MainGameFamily::WAIT && panel()->isEnabled(8); }), 0);
    }
}

TEST_F(VCMainGame, WithoutAPlayerActionTheManGrowsDrowsyFallsAsleepAndALineButtonWakesHim) {
    start();
    const app::myManVC* man = game()->man();
    std::set<std::string> awake, drowsy;
    std::vector<std::string> asleep;  // the labels in turn from 4800 steps on
    ASSERT_GE(until(
                  [&] {
                      const uint32_t n = man->noAction();
                      const std::string l = man->label();
                      // The first 30 steps and those from 2400 to 2460 belong to neither set,
                      // which gives a label begun before a border time to end.
                      if (n > 30 && n < 2400) awake.insert(l);
                      else if (n > 2460 && n < 4800) drowsy.insert(l);
                      else if (n >= 4800 && (asleep.empty() || asleep.back() != l)) asleep.push_back(l);
                      return n > 5400;
                  },
                  6000),
              0);
    EXPECT_TRUE(awake.count("Jam"));
    EXPECT_FALSE(drowsy.count("Jam"));
    EXPECT_TRUE(drowsy.count("Blink"));
    // What ran at 4800 ends, then he falls asleep once and sleeps on.
    const auto fell = std::find(asleep.begin(), asleep.end(), "Asleep");
    ASSERT_NE(fell, asleep.end());
    EXPECT_LE(fell - asleep.begin(), 1);
    // A single entry after Asleep means that Sleep held to the end, since a change of label would
    // have added another.
    EXPECT_EQ(std::vector<std::string>(fell + 1, asleep.end()), std::vector<std::string>{"Sleep"});
    EXPECT_EQ(man->label(), "Sleep");
    tap(QuibloButtons::LINE3);
    EXPECT_EQ(man->label(), "Awake");
    // Waking him restarts the count; the bound leaves room for steps that pass during the tap.
    EXPECT_LT(man->noAction(), 3u);
}

}  // namespace
