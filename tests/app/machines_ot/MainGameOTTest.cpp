#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameEvent.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/slots/machines/ot/MainOT.h"
#include "app/slots/machines/ot/myMainGameOT.h"
#include "app/slots/machines/ot/ot.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/clip/Clip.h"
#include "runtime/sound/SoundRecorder.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace {

using app::myMainGameOT;
using app::QuibloButtons;
using devserver::ScriptStep;
using Lines = std::vector<std::string>;

// Five short strips: reel k ends with k, k + 1, k + 2 from the bottom row up.
const std::string kStrips = "1:2:3 2:3:4 3:4:5 4:5:6 5:6:7";

// Machine OT on the host against the dev server's math side, driven frame by frame.
struct MainGameOT : slottest::SlotWorld {
    std::unique_ptr<app::AndroidZantrovaApi> host;
    Lines events;

    void SetUp() override {
        SlotWorld::SetUp();
        host = std::make_unique<app::AndroidZantrovaApi>(
            context(), [] {}, socket.get());
        host->registerGame(app::QuibloInterface::Ostravin, &app::ot::make);
        host->addedToStage();
        host->setClientId(5, "user1", "127.0.0.1", math.port());
    }
    void TearDown() override { host.reset(); }

    app::MainOT* machine() const { return dynamic_cast<app::MainOT*>(host->game()); }
    myMainGameOT* game() const { return dynamic_cast<myMainGameOT*>(machine()->mainGame()); }
    QuibloButtons* panel() const { return host->getButtons(); }
    rt::Clip* clip(const std::string& path) const { return machine()->childClip("main_game")->findClip(path); }
    Lines sent() const { return received(math.lastConnection()); }
    size_t sentCount(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : sent()) n += l == line;
        return n;
    }
    // A frame, then the replies its lines asked for.
    void frame() {
        pulse.tick();
        settle();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Every line the machine sent has arrived, and every reply has been read by the machine.
    void settle() { settleLines(); }
    // Started, through its opening and its first GALL and CKHC, waiting for play.
    void start(int mode = myMainGameOT::WAIT) {
        host->setGameWithId(12);
        ASSERT_NE(machine(), nullptr);
        for (const char* e : {"lowCreditEvent", "needChangeBetEvent", "needChangeLinesEvent", "spinBeginEvent",
                              "spinCompleteEvent", "creditLimitEvent"})
            machine()->addEventListener(e, [this, e](rt::Event&) { events.push_back(e); });
        ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN && receivedCommand(1, "GETF"); }));
        frame();
        ASSERT_TRUE(pump([&] { return receivedCommand(1, "CKHC") && math.linesOf(1, false).size() >= 7; }));
        settle();
        frame();
        ASSERT_EQ(game()->mode(), mode);
    }
    // START pressed for one frame and the spin's reply in.
    void pressStart() {
        panel()->press(QuibloButtons::START);
        frame();
        panel()->release(QuibloButtons::START);
        ASSERT_TRUE(pump([&] { return !game()->rail(4)->stopped(); }));
    }
    // Frames until reel 5 has stopped; how many.
    int spinOut() {
        int n = 0;
        while (game()->mode() == myMainGameOT::ROTATE && n < 500) {
            frame();
            ++n;
        }
        return n;
    }
    int symbolAt(int reel, int row) const { return app::myRail::symbolOf(game()->rail(reel)->clipAt(row)); }
    bool enabled(uint32_t id) const { return panel()->isEnabled(id); }
    std::string name(uint32_t id) const {
        const auto* b = panel()->button(id);
        return b ? b->name().value_or("") : "";
    }
};

TEST_F(MainGameOT, ASpinWithoutWinStopsOnTheStripsThenFinishes) {
    start();
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips));
    EXPECT_TRUE(enabled(QuibloButtons::START));
    pressStart();
    EXPECT_EQ(events.back(), "spinBeginEvent");
    EXPECT_EQ(sent().back(), "ROTA");
    EXPECT_EQ(machine()->getCredit(), 10000 - 9);  // shown at once
    for (uint32_t id = QuibloButtons::LINE1; id <= QuibloButtons::START; ++id) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(sounds->playCount("main_start"), 1u);
    EXPECT_EQ(spinOut(), 97);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(symbolAt(r, 2), r + 1);  // bottom
        EXPECT_EQ(symbolAt(r, 1), r + 2);
        EXPECT_EQ(symbolAt(r, 0), r + 3);  // top
    }
    EXPECT_EQ(sounds->playCount("reel_stop"), 5u);
    // "FING" and "spinCompleteEvent" on the 13th frame after reel 5 stopped.
    frames(12);
    EXPECT_EQ(sentCount("FING"), 0u);
    frame();
    EXPECT_EQ(sentCount("FING"), 1u);
    EXPECT_EQ(events.back(), "spinCompleteEvent");
    EXPECT_EQ(game()->mode(), myMainGameOT::FINISH);
    frames(21);
    EXPECT_EQ(game()->mode(), myMainGameOT::INIT);
    frame();
    const Lines after = sent();
    EXPECT_EQ(Lines(after.end() - 2, after.end()), (Lines{"GALL", "CKHC"}));
}

TEST_F(MainGameOT, LineWinsShowOneByOneThenTheOfferThenTheTakeCountsIntoTheCredit) {
    start();
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " L:3:2:40 L:1:7:10:0120-"));
    pressStart();
    spinOut();
    frames(12);
    EXPECT_EQ(machine()->getWin(), 0);
    frame();  // the 13th: line 2
    EXPECT_EQ(machine()->getWin(), 40);
    EXPECT_EQ(clip("lines.line2")->currentFrame(), 1);
    EXPECT_EQ(sounds->playCount("main_win_line_1"), 1u);
    EXPECT_EQ(game()->winLines(), (std::vector<int>{1}));
    frames(42);
    EXPECT_EQ(machine()->getWin(), 40);
    frame();
    EXPECT_EQ(machine()->getWin(), 50);
    EXPECT_EQ(clip("lines.line7")->currentFrame(), 1);
    EXPECT_EQ(sounds->playCount("main_win_line_2"), 1u);
    frames(43);
    EXPECT_EQ(game()->mode(), myMainGameOT::TAKE_OR_RISK);
    EXPECT_EQ(name(QuibloButtons::START), "TAKE");
    EXPECT_EQ(name(QuibloButtons::BET), "RISK");
    EXPECT_TRUE(enabled(QuibloButtons::START));
    EXPECT_TRUE(enabled(QuibloButtons::BET));
    EXPECT_EQ(sounds->playCount("big_win_music"), 0u);  // 50 is below 10 x 9
    // The offer waits.
    frames(100);
    EXPECT_EQ(game()->mode(), myMainGameOT::TAKE_OR_RISK);
    panel()->press(QuibloButtons::START);
    frame();
    panel()->release(QuibloButtons::START);
    frame();
    EXPECT_EQ(game()->mode(), myMainGameOT::MOVE_WIN);
    EXPECT_EQ(sentCount("TAKE"), 1u);
    int n = 0;
    while (game()->mode() == myMainGameOT::MOVE_WIN && n++ < 400) frame();
    EXPECT_EQ(sentCount("GETC"), 1u);
    EXPECT_EQ(game()->counter()->dst(), 10000 - 9 + 50);
    // The scripted spin took nothing from the server's credit, which "GETC" shows as it is.
    EXPECT_EQ(machine()->getCredit(), 10000);
    // Ten steps of one, then 2, 4, 7, 11 and the 16 left: a tick each.
    EXPECT_EQ(sounds->playCount("move_num_0") + sounds->playCount("move_num_1") + sounds->playCount("move_num_2") +
                  sounds->playCount("move_num_3"),
              15u);
}

TEST_F(MainGameOT, MalformedRepliesEndInTheShellsRecovery) {
    struct Case {
        const char* command;
        std::string reply;
    };
    const Case cases[] = {
        {"ROTA", "ROTA 1:2 3:4 5:6 7:8"},             // four strips
        {"ROTA", "ROTA 1:2 3:4  5:6 7:8 9:1"},        // an empty strip
        {"ROTA", "ROTA 1:2 3:x 5:6 7:8 9:1"},         // a symbol that is no number
        {"ROTA", "ROTA " + kStrips + " L:3:10:5"},    // line 10
        {"ROTA", "ROTA " + kStrips + " L:3:0:5"},     // line 0
        {"ROTA", "ROTA " + kStrips + " L:3:2:many"},  // an amount that is no number
        {"ROTA", "ROTA " + kStrips + " L:3:2:-5"},    // a negative amount
        {"ROTA", "ROTA " + kStrips + " L:3:2"},       // no amount
        {"ROTA", "ROTA"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        math.script(c.command, ScriptStep::reply(c.reply));
        panel()->press(QuibloButtons::START);
        frame();
        panel()->release(QuibloButtons::START);
        const Lines lines = sent();
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(Lines(lines.end() - 4, lines.end()), (Lines{"ROTA", "RESE", "GTRE", "GETF"}));
        EXPECT_TRUE(game()->rail(0)->stopped());
        // Back through the recovery: the still window, then the game state asked for again.
        ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN; }));
        frames(2);
        EXPECT_EQ(game()->mode(), myMainGameOT::WAIT);
        EXPECT_EQ(machine()->getCredit(), 10000);
    }
    // A still window and a game state it cannot place reset the session too.
    for (const char* reply : {"GTRE 1 2 3", "GTRE 1 2 3 4 5 6 7 8 9 10 11 12 13 14 x"}) {
        SCOPED_TRACE(reply);
        math.script("GTRE", ScriptStep::reply(reply));
        math.script("GALL", ScriptStep::reply("GALL 0 x 0 1 9"));
        machine()->error("test");
        settle();
        frames(2);
        // The error's own RESE and GTRE, then the bad window's, then the bad game state's; the
        // window that could not be placed shows no main screen in between.
        const Lines lines = sent();
        EXPECT_EQ(Lines(lines.end() - 12, lines.end()), (Lines{"RESE", "GTRE", "RESE", "GTRE", "GETF", "GALL", "CKHC",
                                                               "RESE", "GTRE", "GETF", "GALL", "CKHC"}));
        math.clearScripts();
    }
}

TEST_F(MainGameOT, TheButtonsFollowTheCreditAndAHeldStartAsksForTheChangeThatFits) {
    struct Case {
        const char* help;  // the minimum bet first
        const char* notice;
        const char* event;
    };
    const Case cases[] = {{"HELP 1 25 250000", "change_bet", "needChangeBetEvent"},
                          {"HELP 2 25 250000", "change_lines", "needChangeLinesEvent"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help);
        math.script("HELP", ScriptStep::reply(c.help));
        math.script("GALL", ScriptStep::reply("GALL 0 15 0 2 9"));
        if (host->game()) host->setGameWithId(-1);
        events.clear();
        start();
        EXPECT_FALSE(enabled(QuibloButtons::START));
        for (uint32_t id : {QuibloButtons::LINE1, QuibloButtons::LINE3, QuibloButtons::LINE5, QuibloButtons::LINE7})
            EXPECT_TRUE(enabled(id)) << id;
        EXPECT_FALSE(enabled(QuibloButtons::LINE9));  // 18 is more than 15
        EXPECT_TRUE(enabled(QuibloButtons::HELP));
        EXPECT_FALSE(enabled(QuibloButtons::MAXBET));
        EXPECT_FALSE(enabled(QuibloButtons::AUTOPLAY));
        EXPECT_EQ(enabled(QuibloButtons::BET), std::string(c.event) == "needChangeBetEvent");
        // A credit that never covered the bet raises no low-credit event.
        EXPECT_EQ(std::count(events.begin(), events.end(), "lowCreditEvent"), 0);
        panel()->press(QuibloButtons::START);
        frames(5);
        panel()->release(QuibloButtons::START);
        EXPECT_EQ(clip("msgLimit")->currentLabel(), c.notice);
        EXPECT_EQ(std::count(events.begin(), events.end(), c.event), 1);
        EXPECT_EQ(sentCount("ROTA"), 0u);
    }
}

TEST_F(MainGameOT, AtZeroCreditOnlyHelpStaysAndTheNoticeBlinksAddCredit) {
    math.script("GALL", ScriptStep::reply("GALL 0 0 0 1 9"));
    start();
    for (uint32_t id = QuibloButtons::LINE1; id <= QuibloButtons::START; ++id)
        EXPECT_EQ(enabled(id), id == QuibloButtons::HELP) << id;
    EXPECT_TRUE(enabled(QuibloButtons::FULLSCREEN));
    // "none" for 21 frames, then "add_credit" for 41, in turn, from the frame WAIT began.
    std::vector<std::string> seen;
    for (int i = 0; i < 124; ++i) {
        seen.push_back(clip("msgLimit")->currentLabel());
        frame();
    }
    auto runs = [](const std::vector<std::string>& v) {
        std::vector<std::pair<std::string, int>> r;
        for (const auto& x : v) {
            if (r.empty() || r.back().first != x) r.push_back({x, 0});
            ++r.back().second;
        }
        return r;
    };
    const auto r = runs(seen);
    ASSERT_GE(r.size(), 3u);
    for (size_t i = 1; i + 1 < r.size(); ++i) EXPECT_EQ(r[i].second, r[i].first == "add_credit" ? 41 : 21) << i;
    // Credit from the server: the buttons come back and the notice goes.
    math.pushAddCredit(1, 500);
    settle();
    frame();
    EXPECT_TRUE(enabled(QuibloButtons::START));
    EXPECT_EQ(clip("msgLimit")->currentLabel(), "none");
}

TEST_F(MainGameOT, ACreditThatFallsBelowTheBetRaisesLowCreditOnce) {
    math.script("GALL", ScriptStep::reply("GALL 0 18 0 2 9"));
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips));
    math.script("GALL", ScriptStep::reply("GALL 0 0 0 2 9"));
    start();
    pressStart();
    spinOut();
    frames(80);
    EXPECT_EQ(machine()->getCredit(), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "lowCreditEvent"), 1);
    frames(30);
    EXPECT_EQ(std::count(events.begin(), events.end(), "lowCreditEvent"), 1);
}

TEST_F(MainGameOT, LineButtonsSetTheLinesAtOnceAndPreviewWhileHeld) {
    start();
    panel()->press(QuibloButtons::LINE5);
    frame();
    EXPECT_EQ(sentCount("SETL 5"), 1u);
    EXPECT_EQ(machine()->getLines(), 5);
    EXPECT_EQ(math.session(1)->lines, 5);
    EXPECT_EQ(sounds->playCount("main_line_5"), 1u);
    EXPECT_EQ(clip("lines.line5")->currentFrame(), 1);  // lit while held
    EXPECT_EQ(clip("lines.line6")->currentFrame(), 3);
    frames(3);
    EXPECT_EQ(sentCount("SETL 5"), 1u);
    EXPECT_EQ(sounds->playCount("main_line_5"), 1u);  // once per press
    panel()->release(QuibloButtons::LINE5);
    frame();
    EXPECT_EQ(clip("lines.line5")->currentFrame(), 2);
    EXPECT_EQ(clip("num6")->currentFrame(), 2);
    // The current count's button: its sound and preview, no line.
    panel()->press(QuibloButtons::LINE5);
    frame();
    panel()->release(QuibloButtons::LINE5);
    EXPECT_EQ(sentCount("SETL 5"), 1u);
    EXPECT_EQ(sounds->playCount("main_line_5"), 2u);
}

TEST_F(MainGameOT, BetHeldRepeatsAfterThirtyFramesThenEveryTen) {
    start();
    const size_t before = sentCount("NBET");
    std::vector<int> on;
    panel()->press(QuibloButtons::BET);
    for (int f = 1; f <= 60; ++f) {
        const size_t n = sentCount("NBET");
        frame();
        if (sentCount("NBET") > n) on.push_back(f);
    }
    panel()->release(QuibloButtons::BET);
    EXPECT_EQ(on, (std::vector<int>{1, 32, 43, 54}));
    EXPECT_EQ(sentCount("NBET") - before, 4u);
    EXPECT_EQ(sounds->playCount("main_bet"), 1u);
    EXPECT_EQ(sounds->playCount("main_bet_fix"), 3u);
    EXPECT_EQ(machine()->getBet(), 5);  // the server's bet after four steps
    EXPECT_EQ(sentCount("GETF"), 5u);   // one at the opening, one per reply
}

TEST_F(MainGameOT, MaxBetWaitsForItsReplyAndSpinsFortyThreeFramesAfterAOne) {
    start();
    math.script("SMXB", ScriptStep::silence());
    panel()->press(QuibloButtons::MAXBET);
    frame();
    panel()->release(QuibloButtons::MAXBET);
    EXPECT_EQ(sentCount("SMXB"), 1u);
    EXPECT_EQ(sounds->playCount("main_max_bet"), 1u);
    panel()->press(QuibloButtons::MAXBET);
    frame();
    panel()->release(QuibloButtons::MAXBET);
    panel()->press(QuibloButtons::START);  // no input while the reply is awaited
    frames(3);
    panel()->release(QuibloButtons::START);
    EXPECT_EQ(sentCount("SMXB"), 1u);
    EXPECT_EQ(sentCount("ROTA"), 0u);
    math.pushLine(1, "SMXB 1");
    settle();
    EXPECT_EQ(sent().back(), "GETF");  // the shell asks for the bet and the fuse
    int spinOn = 0;
    for (int f = 1; f <= 50 && !spinOn; ++f) {
        frame();
        if (sentCount("ROTA") == 1) spinOn = f;
    }
    EXPECT_EQ(spinOn, 43);
    // "SMXB 0" lets input resume without a spin.
    spinOut();
    int n = 0;
    while (game()->mode() != myMainGameOT::WAIT && n++ < 2000) {
        frame();
        if (game()->mode() == myMainGameOT::TAKE_OR_RISK) panel()->press(QuibloButtons::START);
        else panel()->release(QuibloButtons::START);
    }
    panel()->release(QuibloButtons::START);
    frames(40);
    math.script("SMXB", ScriptStep::reply("SMXB 0"));
    const size_t spins = sentCount("ROTA");
    panel()->press(QuibloButtons::MAXBET);
    frame();
    panel()->release(QuibloButtons::MAXBET);
    frames(60);
    EXPECT_EQ(sentCount("ROTA"), spins);
    panel()->press(QuibloButtons::START);
    frame();
    panel()->release(QuibloButtons::START);
    EXPECT_EQ(sentCount("ROTA"), spins + 1);
}

TEST_F(MainGameOT, ABonusItemBeforeALineWinCollectsFirstThenAnnouncesTheBonus) {
    start();
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " B:0 L:2:5:100"));
    math.script("BONS", ScriptStep::silence());
    pressStart();
    spinOut();
    frames(13);
    EXPECT_EQ(machine()->getWin(), 0);  // the bonus item, collected
    frames(42);
    EXPECT_EQ(machine()->getWin(), 0);
    frame();
    EXPECT_EQ(machine()->getWin(), 100);
    EXPECT_EQ(clip("lines.line5")->currentFrame(), 1);
    EXPECT_EQ(sounds->playCount("main_win_line_2"), 1u);
    frames(43);
    EXPECT_EQ(sounds->playCount("bonus_music"), 1u);
    // Symbol 0 plays its win animation through the announcement, then the bonus screen.
    EXPECT_EQ(machine()->subgame(), app::GameShell::MAIN);
    frames(172);
    EXPECT_EQ(machine()->subgame(), app::GameShell::MAIN);
    frame();
    EXPECT_EQ(machine()->subgame(), app::GameShell::BONUS);
    EXPECT_EQ(sent().back(), "BONS");
    EXPECT_EQ(game()->mode(), myMainGameOT::TAKE);
}

TEST_F(MainGameOT, ABigWinPlaysItsMusicOutsideAutoplayAndTakingItStopsTheSounds) {
    struct Case {
        const char* item;
        bool music;
    };
    start();
    for (const Case c : {Case{"L:3:1:89", false}, Case{"L:3:1:90", true}}) {
        SCOPED_TRACE(c.item);
        sounds->clear();
        math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " " + c.item));
        pressStart();
        spinOut();
        frames(13 + 43);
        EXPECT_EQ(game()->mode(), myMainGameOT::TAKE_OR_RISK);
        EXPECT_EQ(sounds->playCount("big_win_music"), c.music ? 1u : 0u);
        // To the help pages and back: the offer stands, the music starts again.
        machine()->setGame(app::GameShell::HELP);
        machine()->setGame(app::GameShell::MAIN);
        EXPECT_EQ(game()->mode(), myMainGameOT::TAKE_OR_RISK);
        EXPECT_EQ(name(QuibloButtons::START), "TAKE");
        EXPECT_EQ(name(QuibloButtons::BET), "RISK");
        EXPECT_TRUE(enabled(QuibloButtons::HELP));
        EXPECT_EQ(sounds->playCount("big_win_music"), c.music ? 2u : 0u);
        auto musicStops = [&] {
            size_t n = 0;
            for (const auto& e : sounds->entries(rt::SoundRecorder::Kind::Stop)) n += e.name == "big_win_music";
            return n;
        };
        const size_t stops = musicStops();
        panel()->press(QuibloButtons::START);
        frame();
        panel()->release(QuibloButtons::START);
        EXPECT_EQ(musicStops() - stops, c.music ? 1u : 0u);
        int n = 0;
        while (game()->mode() != myMainGameOT::WAIT && n++ < 2000) frame();
        frames(40);
    }
}

TEST_F(MainGameOT, TheGameStateKeepsTheLinesWhileTheWonLinesStillShow) {
    start();
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " L:3:1:10"));
    pressStart();
    spinOut();
    frames(13 + 43);
    panel()->press(QuibloButtons::START);
    frame();
    panel()->release(QuibloButtons::START);
    math.script("GALL", ScriptStep::reply("GALL 0 500 0 1 5"));
    int n = 0;
    while (game()->mode() != myMainGameOT::WAIT && n++ < 2000) frame();
    EXPECT_EQ(machine()->getCredit(), 500);
    EXPECT_EQ(machine()->getLines(), 9);  // the post-win flag was set
    // A GALL with win "0" leaves the win display as it is.
    EXPECT_EQ(machine()->display("winText")->text(), "");
}

TEST_F(MainGameOT, TheCreditLimitLastsUntilTheNextCreditCheckReply) {
    math.script("CKHC", ScriptStep::reply("CKHC 0"));
    start(myMainGameOT::CREDIT_LIMIT);
    EXPECT_EQ(game()->mode(), myMainGameOT::CREDIT_LIMIT);
    EXPECT_EQ(std::count(events.begin(), events.end(), "creditLimitEvent"), 1);
    for (uint32_t id = QuibloButtons::LINE1; id <= QuibloButtons::START; ++id) EXPECT_FALSE(enabled(id)) << id;
    frames(25);
    EXPECT_EQ(clip("msgLimit")->currentLabel(), "credit_limit");
    math.pushAddCredit(1, 700);  // the shell asks again; "CKHC 1" ends it
    settle();
    EXPECT_EQ(game()->mode(), myMainGameOT::WAIT);
    // A refused spin: the reels stand, the credit display keeps its value, no event.
    math.script("ROTA", ScriptStep::reply("ERRO ROTA 8"));
    frame();
    panel()->press(QuibloButtons::START);
    frame();
    panel()->release(QuibloButtons::START);
    EXPECT_EQ(game()->mode(), myMainGameOT::CREDIT_LIMIT);
    EXPECT_EQ(machine()->getCredit(), 700);
    EXPECT_TRUE(game()->rail(4)->stopped());
    EXPECT_EQ(std::count(events.begin(), events.end(), "creditLimitEvent"), 1);
    // "CKHC 0" outside WAIT changes nothing; in CREDIT_LIMIT any reply returns to WAIT.
    math.pushLine(1, "CKHC 0");
    settle();
    EXPECT_EQ(game()->mode(), myMainGameOT::WAIT);
}

TEST_F(MainGameOT, TheStillWindowListsEachReelFromItsBottomRowUp) {
    math.script("GTRE", ScriptStep::reply("GTRE 0 1 2 3 4 5 6 7 8 0 1 2 3 4 5"));
    start();
    EXPECT_EQ(symbolAt(0, 2), 0);
    EXPECT_EQ(symbolAt(0, 1), 1);
    EXPECT_EQ(symbolAt(0, 0), 2);
    EXPECT_EQ(symbolAt(4, 2), 3);
    EXPECT_EQ(symbolAt(4, 0), 5);
}

TEST_F(MainGameOT, AutoplaySpinsAgainstTheModelAndTakesEveryWin) {
    start();
    panel()->setAutoPlay(true);
    frame();
    for (int i = 0; i < 3000 && sentCount("ROTA") < 6; ++i) frame();
    EXPECT_GE(sentCount("ROTA"), 6u);
    EXPECT_EQ(sentCount("RESE"), 0u);
    // Let the last spin end, then the machine and the server agree on the credit.
    panel()->setAutoPlay(false);
    int n = 0;
    while (game()->mode() != myMainGameOT::WAIT && n++ < 3000) frame();
    frames(40);
    EXPECT_EQ(machine()->getCredit(), math.session(1)->credit);
    EXPECT_EQ(math.session(1)->win, 0);
    EXPECT_EQ(sentCount("TAKE"), sentCount("GETC"));
}

TEST_F(MainGameOT, ARiskedWinLeftOverIsTakenAtOnceAndALostOneEndsTheSpin) {
    start();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " L:3:4:30"));
        math.script("RISK", ScriptStep::reply("RISK 9"));
        if (round == 0) math.script("ENDR", ScriptStep::reply("ENDR"));
        pressStart();
        spinOut();
        frames(13 + 43);
        ASSERT_EQ(game()->mode(), myMainGameOT::TAKE_OR_RISK);
        panel()->press(QuibloButtons::BET);
        frame();
        panel()->release(QuibloButtons::BET);
        EXPECT_EQ(machine()->subgame(), app::GameShell::RISK);
        EXPECT_EQ(game()->mode(), myMainGameOT::TAKE);
        EXPECT_EQ(sent().back(), "RISK");
        const size_t fings = sentCount("FING");
        const size_t takes = sentCount("TAKE");
        if (round == 0) {
            // Taken before a card is opened: back with the win, which is taken without an offer.
            frames(32);  // the dealer's card opens; START takes from then on
            panel()->press(QuibloButtons::START);
            frame();
            panel()->release(QuibloButtons::START);
            EXPECT_EQ(machine()->subgame(), app::GameShell::MAIN);
            EXPECT_EQ(machine()->getWin(), 30);
            frame();
            EXPECT_EQ(game()->mode(), myMainGameOT::MOVE_WIN);
            EXPECT_EQ(sentCount("TAKE"), takes + 1);
        } else {
            // Lost: back with no win; the shell ends the spin and the game asks for the state.
            machine()->setWin(0);
            machine()->setGame(app::GameShell::MAIN);
            settle();
            EXPECT_EQ(sentCount("FING"), fings + 1);
            EXPECT_EQ(game()->mode(), myMainGameOT::INIT);
            frame();
            const Lines after = sent();
            EXPECT_EQ(Lines(after.end() - 2, after.end()), (Lines{"GALL", "CKHC"}));
            EXPECT_EQ(sentCount("TAKE"), takes);
        }
        int n = 0;
        while (game()->mode() != myMainGameOT::WAIT && n++ < 2000) frame();
        frames(40);
    }
}

TEST_F(MainGameOT, ASpinReplyThatNoSpinAskedForMovesNothing) {
    start();
    math.pushLine(1, "ROTA " + kStrips + " L:3:1:500");
    settle();
    frames(150);
    EXPECT_TRUE(game()->rail(4)->stopped());
    EXPECT_EQ(game()->mode(), myMainGameOT::WAIT);
    EXPECT_EQ(machine()->getCredit(), 10000);
    EXPECT_EQ(machine()->getWin(), 0);
    // A second reply while the reels turn leaves the spin under way alone.
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips));
    pressStart();
    frames(10);
    math.pushLine(1, "ROTA " + kStrips + " L:3:1:500");
    settle();
    EXPECT_EQ(machine()->getCredit(), 10000 - 9);
    EXPECT_EQ(spinOut(), 97 - 10);
    frames(13);
    EXPECT_EQ(machine()->getWin(), 0);
    EXPECT_EQ(sentCount("FING"), 1u);
}

TEST_F(MainGameOT, TheMascotsFrameCodeFollowsAClipPutInPlaceOfItsOwn) {
    start();
    rt::Clip* screen = clip("steam")->parent();
    const rt::ClipNodePtr old = screen->removeChild(clip("steam"));
    ASSERT_NE(old, nullptr);
    rt::Clip& fresh = screen->add(library.create("SteamOT", "steam"));
    fresh.gotoAndStop("stop");
    // The puffs start within 240 frames of waiting: on the clip now named "steam".
    frames(241);
    EXPECT_EQ(fresh.currentLabel(), "play");
    EXPECT_EQ(old->asClip()->currentLabel(), "stop");
}

}  // namespace
