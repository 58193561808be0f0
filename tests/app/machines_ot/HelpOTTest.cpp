#include <gtest/gtest.h>

#include <string>

#include "app/slots/frame/HelpFamily.h"
#include "runtime/sound/SoundRecorder.h"
#include "tests/app/machines_ot/OTWorld.h"

namespace {

using app::GameShell;
using app::HelpFamily;
using devserver::ScriptStep;
using B = app::QuibloButtons;

// Twenty-four pay values 1001 to 1024 are too wide for four cells; these fit.
const std::string kPays =
    "501 402 303 504 405 306 507 408 309 510 411 312 513 414 315 516 417 318 519 420 321 522 423 324";

// OT's help pages, filled from a scripted "HELP" reply and opened from the main game.
struct HelpOT : slottest::OTWorld {
    HelpFamily* help() const { return dynamic_cast<HelpFamily*>(machine()->screen(GameShell::HELP)); }
    std::string playTo(int i) const { return help()->playTo(i)->shown(); }
    std::string pay(int i) const { return help()->pay(i)->shown(); }
    int screenFrame() const { return clip("help_game.screen")->currentFrame(); }
    std::string strip(const char* field) const {
        rt::Clip* f = clip(std::string("msgbox.") + field);
        std::string s;
        for (int p = 3; p >= 1; --p) {
            const int frame = f->childClip("num" + std::to_string(p))->currentFrame();
            s += frame == 11 ? ' ' : frame == 12 ? '?' : static_cast<char>('0' + frame - 1);
        }
        return s;
    }
    void open(const std::string& reply) {
        math.script("HELP", ScriptStep::reply("HELP " + reply));
        start();
        tap(B::HELP);
        ASSERT_EQ(machine()->subgame(), GameShell::HELP);
    }
};

TEST_F(HelpOT, TheServersPayValuesFillTheStripAndThePages) {
    open("5 100 250000 " + kPays);
    EXPECT_EQ(strip("textMsgPlay1"), "  5");
    EXPECT_EQ(strip("textMsgPlay2"), "900");
    EXPECT_EQ(help()->page(), 1);
    EXPECT_EQ(screenFrame(), 1);
    EXPECT_EQ(clip("help_game.page")->currentFrame(), 1);
    // Centred: the display moves half a place left for each place the text leaves empty.
    EXPECT_EQ(playTo(1), "  5");
    EXPECT_DOUBLE_EQ(clip("help_game.screen.textPlayTo1")->x(), 150 - 14);
    EXPECT_EQ(playTo(2), "900");
    EXPECT_DOUBLE_EQ(clip("help_game.screen.textPlayTo2")->x(), 262);
    EXPECT_EQ(playTo(3), "  9");
    EXPECT_EQ(playTo(4), "100");
    EXPECT_EQ(playTo(5), "250000");
    // Only LINE1, LINE9 and START work in the help.
    for (uint32_t id = B::LINE1; id <= B::START; ++id)
        EXPECT_EQ(enabled(id), id == B::LINE1 || id == B::LINE9 || id == B::START) << id;
    tap(B::LINE9);
    EXPECT_EQ(help()->page(), 2);
    EXPECT_EQ(screenFrame(), 2);
    EXPECT_FALSE(help()->playTo(1)->getVisible());
    // Each group of three: the first on one display, the second and third on two each.
    EXPECT_EQ(pay(1), " 501");
    EXPECT_EQ(pay(2), " 402");
    EXPECT_EQ(pay(3), " 402");
    EXPECT_EQ(pay(4), " 303");
    EXPECT_EQ(pay(5), " 303");
    EXPECT_EQ(pay(20), " 312");
    frames(40);  // released and held again: a page at once
    tap(B::LINE9);
    EXPECT_EQ(help()->page(), 3);
    EXPECT_EQ(pay(1), " 513");
    EXPECT_EQ(pay(19), " 324");
}

TEST_F(HelpOT, AShortReplyLeavesTheMissingValuesBlankAndAWideOneShowsNoOtherNumber) {
    open("1 1000 9999999 11 12 13 14 15 16 17 18 19 20 21 22");  // 15 fields
    EXPECT_EQ(playTo(2), "???");                                 // 9000 in three cells
    EXPECT_EQ(playTo(4), "???");
    EXPECT_EQ(playTo(5), "??????");  // seven digits in six
    tap(B::LINE9);
    EXPECT_EQ(pay(1), "  11");
    EXPECT_EQ(pay(20), "  22");
    frames(40);
    tap(B::LINE9);
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(pay(i), "    ") << i;
    // Fewer fields than the first page reads: blank, never past the end.
    machine()->setGame(GameShell::MAIN);
    ASSERT_TRUE(math.pushLine(1, "HELP 3"));
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "GTRE") && sentCount("GTRE") >= 2; }));
    settle();
    EXPECT_EQ(help()->playTo(1)->text(), "3");
    EXPECT_EQ(help()->playTo(2)->text(), "");
    EXPECT_EQ(help()->pay(1)->text(), "");
}

TEST_F(HelpOT, HeldLineButtonsTurnPagesEveryThirtyOneFramesAndStartLeavesOnRelease) {
    open("5 100 250000 " + kPays);
    panel()->press(B::LINE9);
    frames(63);
    EXPECT_EQ(help()->page(), 4);  // turned on the 1st, the 32nd and the 63rd frame
    panel()->release(B::LINE9);
    frame();
    panel()->press(B::LINE1);
    panel()->press(B::LINE9);
    frame();
    EXPECT_EQ(help()->page(), 3);  // both held: back only
    panel()->release(B::LINE9);
    frames(2);
    panel()->release(B::LINE1);
    frame();
    // A tap turns at once; a held button waits 30 frames before the next.
    tap(B::LINE1);
    tap(B::LINE1);
    EXPECT_EQ(help()->page(), 2);
    frame();
    tap(B::LINE1);
    frame();
    tap(B::LINE1);
    EXPECT_EQ(help()->page(), 5);  // below the first: the last
    frames(31);
    tap(B::LINE9);
    EXPECT_EQ(help()->page(), 1);
    panel()->press(B::START);
    frames(10);
    EXPECT_EQ(machine()->subgame(), GameShell::HELP);
    panel()->release(B::START);
    frame();
    EXPECT_EQ(machine()->subgame(), GameShell::MAIN);
}

TEST_F(HelpOT, TheArtsButtonsClickAndTheOpeningStopsItsSoundsFiftyMillisecondsLater) {
    open("5 100 250000 " + kPays);
    const size_t stops = sounds->entries(rt::SoundRecorder::Kind::Stop).size();
    loop.advance(49);
    EXPECT_EQ(sounds->entries(rt::SoundRecorder::Kind::Stop).size(), stops);
    loop.advance(2);
    EXPECT_GT(sounds->entries(rt::SoundRecorder::Kind::Stop).size(), stops);
    const size_t clicks = sounds->playCount("button_click");
    clip("help_game.nextButton")->dispatchEventWith(rt::ClipNode::CLICK);
    EXPECT_EQ(help()->page(), 2);
    clip("help_game.prevButton")->dispatchEventWith(rt::ClipNode::CLICK);
    clip("help_game.prevButton")->dispatchEventWith(rt::ClipNode::CLICK);
    EXPECT_EQ(help()->page(), 5);
    EXPECT_EQ(sounds->playCount("button_click"), clicks + 3);
    clip("help_game.exitButton")->dispatchEventWith(rt::ClipNode::CLICK);
    EXPECT_EQ(machine()->subgame(), GameShell::MAIN);
}

}  // namespace
