#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/slots/frame/MathLine.h"
#include "app/slots/frame/myRail.h"
#include "app/slots/machines/tz/myBonusGameTZ.h"
#include "devserver/SlotMath.h"
#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/display/DrawListRasterizer.h"
#include "tests/app/slots_frame/WidgetShell.h"

namespace {

using app::myBonusGameTZ;
using app::QuibloButtons;
using Lines = std::vector<std::string>;

// What a digit display's glyphs show, leftmost place first.
std::string glyphs(const rt::Clip* display, int places) {
    std::string out;
    for (int p = places; p >= 1; --p) {
        const int f = display->childClip("num" + std::to_string(p))->currentFrame();
        out += f <= 10 ? static_cast<char>('0' + f - 1) : f == 11 ? ' ' : '?';
    }
    return out;
}

// A shell that keeps the win and the total bet and records what the game sends, where it
// switches to and the error recoveries it asks for.
struct BonusShell : slottest::WidgetShell {
    using WidgetShell::WidgetShell;
    Lines sent;
    std::vector<int> switched;
    std::vector<std::string> errors;
    int64_t win = 0;
    int64_t totalBet = 9;

    void send(const std::string& line) override { sent.push_back(line); }
    void setGame(int screen) override { switched.push_back(screen); }
    int64_t getWin() const override { return win; }
    void setWin(int64_t v) override { win = v; }
    void setWin(const std::string& v) override { win = app::MathLine::toWhole(v); }
    int64_t getTotalBet() const override { return totalBet; }
    void error(const std::string& text) override { errors.push_back(text); }
};

// One spin as the game played it: where the light started and stopped, how many steps it took,
// the reels' symbols and what each reel's middle row shows when they stand.
struct Played {
    int start = 0;
    int target = 0;
    int steps = 0;
    uint32_t symbol = 0;
    std::array<int, 3> reels{};
    std::array<int, 3> shown{};
    int litFrame = 0;
};

class TZBonusGame : public slottest::WidgetWorld {
protected:
    std::unique_ptr<BonusShell> main;
    rt::Clip* clip = nullptr;
    std::unique_ptr<myBonusGameTZ> bonus;
    std::vector<int64_t> wins;  // the win after each frame
    std::vector<Played> played;
    int frameCount = 0;
    // The frame on which the light reached its target, per spin.
    std::vector<int> stoppedAt;

    void SetUp() override {
        WidgetWorld::SetUp();
        main = std::make_unique<BonusShell>(context());
        main->panel = panel.get();
        clip = &stage.root().add(library.create("BonusGameTZ", "bonus"));
        bonus = std::make_unique<myBonusGameTZ>(clip, main.get());
    }
    void TearDown() override { bonus->remove(); }

    void frame() {
        const int before = bonus->mode();
        pulse.tick();
        bonus->update();
        ++frameCount;
        wins.push_back(main->win);
        if (before == myBonusGameTZ::WAIT && bonus->mode() == myBonusGameTZ::OPEN) {
            Played p;
            p.start = bonus->startCell();
            p.target = bonus->target();
            p.steps = bonus->stepsDone();
            p.reels = bonus->reelSymbols();
            for (int k = 0; k < 3; ++k)
                p.shown[static_cast<size_t>(k)] = app::myRail::symbolOf(bonus->rail(k)->clipAt(1));
            p.litFrame = clip->childClip("picks")->currentFrame();
            played.push_back(p);
            stoppedAt.push_back(frameCount);
        }
    }
    bool until(const std::function<bool()>& done, int bound = 20000) {
        for (int i = 0; i < bound; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // The game started and given the reply, played to its switch back.
    void play(const std::string& reply) {
        bonus->reset();
        ASSERT_EQ(main->sent.back(), "BONS");
        bonus->onMath("BONS", reply);
        ASSERT_TRUE(until([&] { return !main->switched.empty(); }));
    }
    rt::Clip* child(const std::string& name) const { return clip->childClip(name); }
    std::string prize(int k) const { return glyphs(child("prize" + std::to_string(k + 1)), 5); }
};

TEST_F(TZBonusGame, TheStartDisablesThePanelClearsTheScreenAndAsksForTheResult) {
    main->win = 40;
    bonus->reset();
    for (uint32_t id = QuibloButtons::LINE1; id <= QuibloButtons::START; ++id) EXPECT_FALSE(panel->isEnabled(id)) << id;
    EXPECT_EQ(main->sent, Lines{"BONS"});
    EXPECT_EQ(main->win, 40);
    EXPECT_EQ(child("picks")->currentFrame(), 1);
    EXPECT_EQ(child("stars")->currentLabel(), "none");
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(child("frame" + std::to_string(k))->currentLabel(), "hide");
    EXPECT_EQ(bonus->mode(), myBonusGameTZ::INIT);
    // Without the reply nothing turns.
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_EQ(bonus->mode(), myBonusGameTZ::INIT);
    EXPECT_TRUE(main->sounds().empty());
}

TEST_F(TZBonusGame, ConstructionPutsDifferentSymbolsWithoutTheMaskInTheMiniReels) {
    // Six symbols drawn one after the other over the reels' third and fourth cells.
    std::vector<int> drawn;
    for (int k = 0; k < 3; ++k) {
        for (int el = 3; el <= 4; ++el)
            drawn.push_back(
                child("rail" + std::to_string(k + 1))->childClip("el" + std::to_string(el))->currentFrame() - 1);
    }
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_GE(drawn[i], 0);
        EXPECT_LE(drawn[i], 7);
        EXPECT_NE(drawn[i], 2);
        if (i > 0) {
            EXPECT_NE(drawn[i], drawn[i - 1]);
        }
    }
}

TEST_F(TZBonusGame, RepliesThatFailTheChecksGoToTheErrorRecoveryWithTheirTexts) {
    struct Case {
        const char* reply;
        const char* text;
    };
    const char* args = myBonusGameTZ::TEXT_ARGUMENTS;
    const char* resp = myBonusGameTZ::TEXT_RESPONSE;
    for (const Case c :
         {Case{"", args}, Case{"2", args}, Case{"3 0:0:0", args}, Case{"2 5:2:3", args},
          Case{"4 0:0:0 0:0:0 0:0:0 0:0:0", resp}, Case{"0 0:0:0", resp}, Case{"x 0:0:0", resp}, Case{"-1 0:0:0", resp},
          Case{"1 0:0", resp}, Case{"1 0:0:0:0", resp}, Case{"1 a:0:0", resp}, Case{"1 5:1:-3", resp},
          Case{"1 2:1:1 0:0:0", resp}, Case{"1 9:0:0", resp}, Case{"1 5:4:3 0:0:0", resp}, Case{"1 0:0:0 ", resp},
          Case{"1  0:0:0", resp}, Case{"1 5:1:1234567890 0:0:0", resp}}) {
        SCOPED_TRACE(c.reply);
        main->errors.clear();
        main->log.clear();
        bonus->reset();
        bonus->onMath("BONS", c.reply);
        EXPECT_EQ(main->errors, std::vector<std::string>{c.text});
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_EQ(bonus->mode(), -1);
        EXPECT_TRUE(main->sounds().empty());  // nothing was played
        EXPECT_EQ(child("stars")->currentLabel(), "none");
    }
}

TEST_F(TZBonusGame, ThePartsExampleCountsSixTotalBetsAndTheTwoLossesEndTheGameWithoutGETW) {
    main->win = 100;
    main->totalBet = 9;
    bonus->reset();
    bonus->onMath("BONS", "2 5:2:3 0:0:0 0:0:0");
    EXPECT_EQ(child("stars")->currentLabel(), "star_2");
    std::vector<std::string> shownBeforeCount;
    bool framesSeen = false;
    std::vector<std::string> starLabels;
    ASSERT_TRUE(until([&] {
        if (bonus->mode() == myBonusGameTZ::MOVE_WIN_BEGIN && played.size() == 1 && shownBeforeCount.empty()) {
            for (int k = 0; k < 3; ++k) shownBeforeCount.push_back(prize(k));
            int lit = 0;
            for (int k = 1; k <= 3; ++k) {
                const std::string l = child("frame" + std::to_string(k))->currentLabel();
                lit += l == "win";
                if (l != "win") {
                    EXPECT_EQ(l, "hide");
                }
            }
            EXPECT_EQ(lit, 2);
            framesSeen = true;
        }
        if (bonus->mode() == myBonusGameTZ::MOVE_WIN_BEGIN && played.size() >= 2)
            starLabels.push_back(child("stars")->currentLabel());
        return !main->switched.empty();
    }));
    EXPECT_TRUE(framesSeen);
    EXPECT_EQ(main->switched, std::vector<int>{app::IGameShell::MAIN});
    EXPECT_EQ(main->sent, Lines{"BONS"});  // no GETW
    EXPECT_EQ(main->win, 100 + 6 * 9);
    EXPECT_EQ(bonus->lives(), 0u);
    ASSERT_EQ(played.size(), 3u);
    // The first spin: two reels show 5, each with 3 under it; the other shows anything else.
    int matching = 0;
    for (int k = 0; k < 3; ++k) {
        const bool match = played[0].reels[static_cast<size_t>(k)] == 5;
        matching += match;
        EXPECT_EQ(shownBeforeCount[static_cast<size_t>(k)], match ? "    3" : "     ");
        EXPECT_EQ(played[0].shown[static_cast<size_t>(k)], played[0].reels[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(matching, 2);
    // The losses show no 0 on the reels; the first takes a life with the animation from star_2.
    for (size_t s = 1; s < 3; ++s) {
        for (int r : played[s].reels) EXPECT_NE(r, 0);
    }
    EXPECT_EQ(starLabels.front(), "star_2");
    // The animation from star_2 ran to its end (frame 61); the last life goes without one.
    EXPECT_EQ(child("stars")->currentLabel(), "star_2");
    EXPECT_EQ(child("stars")->currentFrame(), 61);
    // Counted in total bets: every step of the win one total bet, up to 6.
    for (size_t i = 1; i < wins.size(); ++i) {
        const int64_t d = wins[i] - wins[i - 1];
        EXPECT_TRUE(d == 0 || d == 9) << d;
    }
    const auto s = main->sounds();
    auto n = [&](const char* label) { return std::count(s.begin(), s.end(), label); };
    EXPECT_EQ(n("reel_rotation"), 3);
    EXPECT_EQ(n("bonus_stop"), 12);
    EXPECT_EQ(n("bonus_frame"), 2);
    EXPECT_EQ(n("bonus_hit"), 2);
    EXPECT_EQ(n("move_num_bonus"), 6);
    // After the count the prize texts are empty again; the frames keep their win look.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(prize(k), "     ");
}

TEST_F(TZBonusGame, TheLightRunsAboutFourTurnsAndStopsOnACellOfTheSpinsSymbol) {
    // Every symbol of the ring, in one game of three lives.
    play("3 1:1:1 3:1:1 4:1:1 5:1:1 6:0:0 7:1:1 8:1:1 0:0:0 0:0:0 0:0:0");
    const uint32_t symbols[] = {1, 3, 4, 5, 6, 7, 8, 0, 0, 0};
    ASSERT_EQ(played.size(), 10u);
    for (size_t i = 0; i < played.size(); ++i) {
        SCOPED_TRACE(i);
        const Played& p = played[i];
        const auto& cells = myBonusGameTZ::cellsOf(symbols[i]);
        EXPECT_NE(std::find(cells.begin(), cells.end(), p.target), cells.end()) << p.target;
        EXPECT_EQ(p.start, i == 0 ? 0 : played[i - 1].target);
        EXPECT_EQ(p.steps, 104 + p.target - p.start);
        EXPECT_EQ(p.litFrame, p.target + 2);
    }
}

TEST_F(TZBonusGame, TheLastFourStepsSlowDownAfterTheThirdReelStands) {
    bonus->reset();
    bonus->onMath("BONS", "1 0:0:0");
    std::vector<int> stepFrames;
    int lastPos = bonus->position();
    int reelStood = -1;
    ASSERT_TRUE(until([&] {
        if (bonus->position() != lastPos) {
            stepFrames.push_back(frameCount);
            lastPos = bonus->position();
        }
        if (reelStood < 0 && bonus->mode() == myBonusGameTZ::WAIT && bonus->rail(2)->stopped()) reelStood = frameCount;
        return bonus->mode() == myBonusGameTZ::OPEN;
    }));
    ASSERT_GE(stepFrames.size(), 5u);
    const size_t n = stepFrames.size();
    // The third reel turns 4 s and then bounces; the fast steps take about as long.
    EXPECT_GE(reelStood, 240);
    EXPECT_LE(reelStood, 260);
    EXPECT_LE(stepFrames[n - 5], reelStood);
    EXPECT_EQ(stepFrames[n - 4] - reelStood, 3);
    EXPECT_EQ(stepFrames[n - 3] - stepFrames[n - 4], 8);
    EXPECT_EQ(stepFrames[n - 2] - stepFrames[n - 3], 15);
    EXPECT_EQ(stepFrames[n - 1] - stepFrames[n - 2], 20);
}

TEST_F(TZBonusGame, OneLifeAndOneLossLeavesTheWinAloneAndReturnsAfterItsPauses) {
    main->win = 70;
    play("1 0:0:0");
    ASSERT_EQ(played.size(), 1u);
    const auto& cells = myBonusGameTZ::cellsOf(0);
    EXPECT_NE(std::find(cells.begin(), cells.end(), played[0].target), cells.end());
    // 30 frames open, one frame each for the loss and the count's start, 60 in the count, 60 to finish.
    EXPECT_EQ(frameCount - stoppedAt[0], 30 + 1 + 1 + 60 + 60);
    EXPECT_EQ(main->win, 70);
    EXPECT_EQ(child("stars")->currentLabel(), "star_1");
    EXPECT_EQ(child("stars")->currentFrame(), 2);  // no star animation
    EXPECT_EQ(main->switched, std::vector<int>{app::IGameShell::MAIN});
}

TEST_F(TZBonusGame, AWinningSpinPausesBetweenItsFramesItsPrizesAndItsCounts) {
    main->totalBet = 1;
    bonus->reset();
    bonus->onMath("BONS", "1 5:2:3 0:0:0");  // two reels of symbol 5, 3 each; then the loss
    // The frame of each sound and of each win change.
    std::vector<int> frames_, hits, rotations, changes;
    size_t logged = 0;
    int64_t win = main->win;
    ASSERT_TRUE(until([&] {
        for (; logged < main->log.size(); ++logged) {
            if (main->log[logged] == "sound bonus_frame") frames_.push_back(frameCount);
            if (main->log[logged] == "sound bonus_hit") hits.push_back(frameCount);
            if (main->log[logged] == "sound reel_rotation") rotations.push_back(frameCount);
        }
        if (main->win != win) changes.push_back(frameCount);
        win = main->win;
        return rotations.size() == 2;
    }));
    ASSERT_EQ(stoppedAt.size(), 1u);
    ASSERT_EQ(frames_.size(), 2u);
    ASSERT_EQ(hits.size(), 2u);
    ASSERT_EQ(changes.size(), 6u);  // 3 and 3, one step each
    // 30 frames open, then the winning reels' frames 30 apart.
    EXPECT_EQ(frames_[0] - stoppedAt[0], 30 + 1);
    EXPECT_EQ(frames_[1] - frames_[0], 30);
    // 30 more, one frame for the frames' play, 60 before the first prize shows.
    EXPECT_EQ(hits[0] - frames_[1], 30 + 1 + 60);
    // The count: one frame to begin, 48 before each prize, then the counter's own first step
    // after 20.
    EXPECT_EQ(changes[0] - hits[1], 1 + 48 + 20);
    EXPECT_EQ(changes[3] - changes[2], 48 + 20);
    // 60 frames after the count the next spin starts.
    EXPECT_EQ(rotations[1] - changes.back(), 1 + 60 + 1);
    EXPECT_EQ(main->win, 6);
}

TEST_F(TZBonusGame, ASpinWithoutPrizeShowsNoMatchAndTheNextStartsAfterItsPause) {
    bonus->reset();
    bonus->onMath("BONS", "1 8:0:0 0:0:0");
    ASSERT_TRUE(until([&] { return played.size() == 1; }));
    const auto& cells = myBonusGameTZ::cellsOf(8);
    EXPECT_EQ(cells.size(), 6u);
    EXPECT_NE(std::find(cells.begin(), cells.end(), played[0].target), cells.end());
    for (int k = 0; k < 3; ++k) {
        EXPECT_NE(played[0].reels[static_cast<size_t>(k)], 8);
        EXPECT_EQ(played[0].shown[static_cast<size_t>(k)], played[0].reels[static_cast<size_t>(k)]);
    }
    const int stopped = frameCount;
    ASSERT_TRUE(until([&] { return bonus->mode() == myBonusGameTZ::WAIT; }));
    EXPECT_EQ(frameCount - stopped, 30 + 120 + 1);
    const auto s = main->sounds();
    EXPECT_EQ(std::find(s.begin(), s.end(), "bonus_frame"), s.end());
}

TEST_F(TZBonusGame, SpinsAfterTheLastLifeAreNeverPlayed) {
    main->win = 0;
    play("1 0:0:0 5:3:10 7:3:10");
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(main->win, 0);
    EXPECT_EQ(bonus->spinsLeft(), 2u);
    const auto s = main->sounds();
    EXPECT_EQ(std::count(s.begin(), s.end(), "reel_rotation"), 1);
}

TEST_F(TZBonusGame, AReplyWhoseSpinsRunOutBeforeItsLivesFinishesWithWhatItCounted) {
    struct Case {
        const char* reply;
        size_t spins;
        int64_t counted;
    };
    for (const Case c :
         {Case{"2 5:1:4 8:0:0", 2, 4}, Case{"3 0:0:0 0:0:0 1:3:2", 3, 6}, Case{"2 7:2:5 6:1:1", 2, 11}}) {
        SCOPED_TRACE(c.reply);
        main->switched.clear();
        main->win = 0;
        played.clear();
        stoppedAt.clear();
        play(c.reply);
        EXPECT_EQ(played.size(), c.spins);
        EXPECT_EQ(main->win, c.counted * 9);
        EXPECT_GT(bonus->lives(), 0u);
        EXPECT_EQ(main->switched, std::vector<int>{app::IGameShell::MAIN});
        EXPECT_TRUE(main->errors.empty());
    }
}

TEST_F(TZBonusGame, PrizeDisplaysShowThePrizeOrQuestionMarksAndCountUnitByUnit) {
    struct Case {
        const char* reply;
        const char* shown;
        const char* afterOneUnit;
    };
    for (const Case c : {Case{"1 3:1:99999 0:0:0", "99999", "99998"}, Case{"1 3:1:123456 0:0:0", "?????", "?????"},
                         Case{"1 3:1:7 0:0:0", "    7", "    6"}}) {
        SCOPED_TRACE(c.reply);
        main->win = 0;
        main->totalBet = 1;
        played.clear();
        bonus->reset();
        bonus->onMath("BONS", c.reply);
        ASSERT_TRUE(until([&] { return bonus->mode() == myBonusGameTZ::MOVE_WIN_BEGIN; }));
        int k = 0;
        while (played[0].reels[static_cast<size_t>(k)] != 3) ++k;
        EXPECT_EQ(prize(k), c.shown);
        ASSERT_TRUE(until([&] { return main->win > 0; }));
        EXPECT_EQ(main->win, 1);
        EXPECT_EQ(prize(k), c.afterOneUnit);
    }
    // A small prize is counted out to its end.
    ASSERT_TRUE(until([&] { return !main->switched.empty(); }));
    EXPECT_EQ(main->win, 7);
}

TEST_F(TZBonusGame, WithTheDevServersDrawTheWinGrowsByWhatTheServerCredits) {
    devserver::SlotMath slotMath(devserver::SlotDesign::forGame("TAZZELI"));
    devserver::SlotMath::Random draws(19);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        devserver::SlotAccount a;
        a.bonusPending = true;
        a.bet = 1 + round;
        main->totalBet = 9 * a.bet;
        main->win = a.win = 0;
        main->switched.clear();
        main->errors.clear();
        const auto reply = slotMath.answer(a, "BONS", "", draws);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->rfind("BONS ", 0), 0u);
        EXPECT_TRUE(myBonusGameTZ::readReply(reply->substr(5)).error.empty());
        play(reply->substr(5));
        EXPECT_TRUE(main->errors.empty());
        EXPECT_EQ(main->win, a.win);
        EXPECT_EQ(bonus->lives(), 0u);  // the server's list ends with the spins that take every life
        EXPECT_EQ(bonus->spinsLeft(), 0u);
    }
}

TEST_F(TZBonusGame, MotionBlurReachesTheMiniReels) {
    bonus->setRailsMotionBlur(true);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(bonus->rail(k)->motionBlur());
    bonus->setRailsMotionBlur(false);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(bonus->rail(k)->motionBlur());
}

TEST_F(TZBonusGame, OnlyItsOwnReplyWhileWaitingIsRead) {
    bonus->reset();
    bonus->onMath("GETW", "5");
    bonus->onMath("SBNS", "1 0:0:0");
    frame();
    EXPECT_EQ(bonus->mode(), myBonusGameTZ::INIT);
    bonus->onMath("BONS", "1 0:0:0");
    bonus->onMath("BONS", "3 0:0:0 0:0:0 0:0:0");  // a second reply changes nothing
    EXPECT_EQ(bonus->lives(), 1u);
    frame();
    EXPECT_EQ(bonus->mode(), myBonusGameTZ::WAIT);
}

// The screen drawn as the client draws it: the lit cell, a lit frame and a prize stand out.
TEST_F(TZBonusGame, TheLitCellAndTheWinningReelsFrameLookUnlikeTheirNeighbours) {
    stage.root().getChildAt(0)->setVisible(false);  // the panel screen
    bonus->reset();
    bonus->onMath("BONS", "1 1:1:25 0:0:0");
    ASSERT_TRUE(until([&] { return bonus->mode() == myBonusGameTZ::MOVE_WIN_BEGIN; }));
    rt::ClipRenderer renderer{stage};
    rt::DrawList list;
    renderer.drawInto(list);
    const rt::Bitmap b = rt::DrawListRasterizer::rasterize(list, 960, 640, 0xFF000000);
    if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR")) b.savePng(std::string(dir) + "/tz_bonus.png");
    // Cell 19 (symbol 1, bottom row) is lit; cell 18 beside it (symbol 7) is not, nor cell 20.
    EXPECT_EQ(played[0].target, 19);
    // Sampled on the screen's own coordinates, wherever the stage puts it.
    auto pixel = [&](double x, double y) {
        const rt::ClipPoint g = clip->localToGlobal({x, y});
        return b.pixel(static_cast<int>(g.x), static_cast<int>(g.y));
    };
    auto border = [&](int x0, int y0) {
        std::set<uint32_t> px;
        for (int x = x0 - 3; x < x0 + 63; x += 3) px.insert(pixel(x, y0 - 3));
        return px;
    };
    // The bottom row runs from the right: cell 13 at x 546, cell 19 at 546 - 6 * 64.
    EXPECT_NE(border(546 - 6 * 64, 306), border(546 - 5 * 64, 306));
    EXPECT_NE(border(546 - 6 * 64, 306), border(546 - 7 * 64, 306));
}

}  // namespace
