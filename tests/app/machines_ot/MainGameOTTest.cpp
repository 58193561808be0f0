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
        host = std::make_unique<app::AndroidZantrovaApi>(context(), [] {}, socket.get());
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
    void settle() {
        auto lines = [](const std::vector<std::string>& texts) {
            size_t n = 0;
            for (const auto& t : texts) n += static_cast<size_t>(std::count(t.begin(), t.end(), '\n'));
            return n;
        };
        auto fromClient = [&] {
            size_t n = 0;
            for (const auto& l : math.lines()) n += l.fromClient;
            return n;
        };
        ASSERT_TRUE(pump([&] { return fromClient() >= lines(observer.out); }));
        ASSERT_TRUE(pump([&] { return lines(observer.in) >= math.lines().size() - fromClient(); }));
    }
    // Started, through its opening and its first GALL and CKHC, waiting for play.
    void start() {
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
        ASSERT_EQ(game()->mode(), myMainGameOT::WAIT);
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

}  // namespace
