/*
 * Drives a slot reel update by update on a small art built for it and checks when it stops, what
 * it shows and what it asks of the shell. A spin is set up by handing over a strip, then starting,
 * then updating until the reel reports that it stopped; movement comes first and a nine-update
 * bounce after it. Clips that leave the bottom wrap to the top and take the next symbol of the
 * strip, so the order of the clips turns while the clip names stay. The fixture keeps the clips,
 * and the reels made in a test work on that one rail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/myRail.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/WidgetShell.h"

namespace {

using app::myRail;
using Strip = std::vector<std::string>;

// A reel on a small art of its own: 60 still symbol frames, win animations for symbols 0 and 2,
// lamps whose blinks rest on frame 3.
constexpr const char* kReelArt = R"({"symbols": [
  {"name": "TSym", "frames": 70, "stops": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,
     21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,44,46,53,58,63],
   "labels": {"play1": 41, "stop1": 45, "play10": 50, "play1U": 55, "play3": 60}},
  {"name": "TMotion", "frames": 4, "labels": {"play1": 1}},
  {"name": "TBlink", "frames": 3, "stops": [3]},
  {"name": "TLamp", "frames": 1, "children": [
     {"name": "rotateAll", "symbol": "TBlink"}, {"name": "rotateRight", "symbol": "TBlink"}]},
  {"name": "TRail", "frames": 1, "children": [
     {"name": "el1", "symbol": "TSym", "y": 496}, {"name": "el2", "symbol": "TSym", "y": 384},
     {"name": "el3", "symbol": "TSym", "y": 272}, {"name": "el4", "symbol": "TSym", "y": 160},
     {"name": "el5", "symbol": "TSym", "y": 48}, {"name": "motion", "symbol": "TMotion"}]},
  {"name": "TReels", "frames": 1, "children": [
     {"name": "rail1", "symbol": "TRail", "y": 20}, {"name": "blink1", "symbol": "TLamp"},
     {"name": "blink2", "symbol": "TLamp"}]}
]})";

// Holds one rail with its two lamps for the reels of a test. The clips belong to the stage and the
// pointers here only borrow them. stops counts the calls of the stop callback.
struct Reel : slottest::WidgetWorld {
    rt::Clip* reels = nullptr;
    rt::Clip* rail = nullptr;
    int stops = 0;

    void SetUp() override {
        WidgetWorld::SetUp();
        ASSERT_TRUE(library.loadText(kReelArt, "reel test").ok);
        reels = &stage.root().add(library.create("TReels", "reels"));
        rail = reels->childClip("rail1");
    }
    // Hands out a reel that is already reset, so a test can set a strip at once. Without lamps the
    // reel gets null clips, and without a callback it gets an empty function, which also changes
    // the sounds it asks for at the stop.
    std::unique_ptr<myRail> make(double speed, double time, int gap = 16, bool lamps = true, bool callback = true) {
        auto r = std::make_unique<myRail>(rail, speed, time, lamps ? reels->childClip("blink1") : nullptr,
                                          lamps ? reels->childClip("blink2") : nullptr, shell.get(),
                                          callback ? std::function<void()>([this] { ++stops; }) : nullptr, gap);
        r->reset();
        return r;
    }
    static Strip numbers(int n, int from = 0) {
        Strip s;
        for (int i = 0; i < n; ++i) s.push_back(std::to_string(from + i));
        return s;
    }
    // Updates until the reel stops; the count of updates it took.
    static int spin(myRail& r, const Strip& strip, int limit = 1000) {
        r.setRail(strip);
        r.start();
        int n = 0;
        // The limit turns a reel that does not stop into a wrong count instead of a test that
        // hangs.
        while (!r.stopped() && n < limit) {
            r.update();
            ++n;
        }
        return n;
    }
    // Lists the window from top to bottom. The strip runs downwards, so its last symbol ends in
    // the top row and comes first here.
    static std::vector<int> window(const myRail& r) {
        return {myRail::symbolOf(r.clipAt(0)), myRail::symbolOf(r.clipAt(1)), myRail::symbolOf(r.clipAt(2))};
    }
    // Looks the clips up by name, so the count holds however far the wraps have turned their
    // order.
    int visibleSymbols() const {
        int n = 0;
        for (const char* e : {"el1", "el2", "el3", "el4", "el5"}) n += rail->childClip(e)->visible();
        return n;
    }
};

TEST_F(Reel, StopsOnTheUpdateItsSpeedTimeAndGapGive) {
    struct Case {
        double speed, time;
        int gap, steps, stoppedOn;
    };
    // The steps fit speed * time * 60 / (96 + gap), rounded down, and the stop comes after the
    // distance divided by the speed, rounded up, plus nine bounce updates. For 39, 0.9 and gap 16
    // that is 2106 / 112 = 18 steps, then 18 * 112 / 39 = 52 updates, and 52 + 9 = 61. With gap 0
    // the same speed and time give 2106 / 96 = 21 steps.
    const Case cases[] = {
        {40, 0.7, 16, 15, 51}, {39, 0.9, 16, 18, 61}, {38, 1.1, 16, 22, 74}, {37, 1.3, 16, 25, 85},
        {36, 1.5, 16, 28, 97}, {40, 0.7, 0, 17, 50},  {39, 0.9, 0, 21, 61},  {38, 1.1, 0, 26, 75},
        {37, 1.3, 0, 30, 87},  {36, 1.5, 0, 33, 97},  {40, 1.5, 16, 32, 99}, {39, 3, 16, 62, 188},
        {38, 4, 16, 81, 248},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " " + std::to_string(c.time) + " gap " + std::to_string(c.gap));
        auto r = make(c.speed, c.time, c.gap);
        const int n = spin(*r, numbers(40));
        EXPECT_EQ(r->totalRepeat(), c.steps);
        EXPECT_EQ(n, c.stoppedOn);
        // Every clip ends exactly on a rest place, the strip's last three in the window.
        for (int p = 0; p < 5; ++p) EXPECT_NE(r->clipAt(p), nullptr) << p;
        EXPECT_EQ(window(*r), (std::vector<int>{39, 38, 37}));
        // The bounce moves the whole rail, so it has to come back to the place the art gave it.
        EXPECT_DOUBLE_EQ(rail->y(), 20);
        // The next case builds its reel on the same rail clips, so this one is removed first.
        r->remove();
    }
}

TEST_F(Reel, AFortySymbolStripIsReadFromIndex25AndEndsInTheWindow) {
    auto r = make(40, 0.7);
    r->setRail(numbers(40, 10));
    // Fifteen steps read fifteen symbols, so reading starts at 40 - 15 = 25 and the last symbol is
    // used up exactly at the stop.
    EXPECT_EQ(r->readFrom(), 25);
    EXPECT_EQ(r->totalRepeat(), 15);
    EXPECT_EQ(myRail::symbolOf(r->clipAt(4)), 35);  // the clip above the window shows index 25
    r->start();
    for (int i = 0; i < 51; ++i) r->update();
    EXPECT_TRUE(r->stopped());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(window(*r), (std::vector<int>{49, 48, 47}));
    // Below the window index 36, above it symbol 0; both hidden.
    EXPECT_EQ(myRail::symbolOf(r->clipAt(3)), 46);
    EXPECT_FALSE(r->clipAt(3)->visible());
    // Index 25 is on the clip above the window from the start, so fourteen wraps use up the strip
    // and the fifteenth finds nothing left to read.
    EXPECT_EQ(myRail::symbolOf(r->clipAt(4)), 0);
    EXPECT_FALSE(r->clipAt(4)->visible());
}

TEST_F(Reel, AShortStripIsExtendedAsACycleAtItsFront) {
    auto r = make(40, 1.5);
    spin(*r, numbers(10));
    // 32 steps need 32 symbols: three full rounds of ten make 30, and the two missing ones are the
    // end of a further round. Filling at the front keeps the end of the strip, which is what the
    // window shows.
    Strip expected = {"8", "9"};
    for (int k = 0; k < 3; ++k)
        for (const auto& s : numbers(10)) expected.push_back(s);
    EXPECT_EQ(r->elements(), expected);
    EXPECT_EQ(r->readFrom(), 0);
    EXPECT_EQ(r->totalRepeat(), 32);
    EXPECT_EQ(window(*r), (std::vector<int>{9, 8, 7}));
    // A strip of one symbol and an empty strip spin and stop too.
    EXPECT_EQ(spin(*r, {"4"}), 99);
    EXPECT_EQ(window(*r), (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(spin(*r, {}), 99);
    EXPECT_EQ(window(*r), (std::vector<int>{0, 0, 0}));
    // What is not a number shows symbol 0.
    spin(*r, {"5", "x", "-3", "7"});
    // From the top the rows hold 7, -3 and x, so a negative number counts as no number too.
    EXPECT_EQ(window(*r), (std::vector<int>{7, 0, 0}));
}

TEST_F(Reel, TheNextSpinStartsFromTheClipAboveTheWindowAfterATurnedOrder) {
    auto r = make(39, 0.9);
    spin(*r, numbers(40));
    // 18 wraps turn the order: el5 no longer stands above the window.
    EXPECT_NE(r->clipAt(4), rail->childClip("el5"));
    r->setRail(numbers(40, 20));
    // The strip is read from 40 - 18 = 22, and with numbers that begin at 20 this is symbol 42.
    EXPECT_EQ(myRail::symbolOf(r->clipAt(4)), 42);
    r->start();
    for (int i = 0; i < 61; ++i) r->update();
    EXPECT_TRUE(r->stopped());
    EXPECT_EQ(window(*r), (std::vector<int>{59, 58, 57}));
}

TEST_F(Reel, LandsWithAShortLastStepThenBouncesFourPixelsUpAndBack) {
    auto r = make(36, 1.5);
    r->setRail(numbers(40));
    r->start();
    std::vector<double> moves;
    std::vector<double> bounce;
    rt::Clip* probe = rail->childClip("el3");
    int updates = 0;
    while (!r->stopped()) {
        const double before = probe->y();
        r->update();
        ++updates;
        // 28 steps of 112 pixels are 3136 pixels, which take 88 updates at speed 36: 87 full ones
        // make 3132 and the last one covers the remaining 4.
        if (updates <= 88) {
            double d = probe->y() - before;
            // Five clips 112 pixels apart make a loop of 560 pixels, so a wrap shows up as a
            // negative move that is short by that much.
            if (d < 0) d += 560;  // it wrapped
            moves.push_back(d);
        } else if (!r->stopped()) {
            // The bounce moves the rail and not its clips, so it is measured against the rail's
            // place at 20. The update that reports the stop is left out, which leaves eight values
            // of the nine updates.
            bounce.push_back(rail->y() - 20);
        }
    }
    EXPECT_EQ(updates, 97);
    EXPECT_DOUBLE_EQ(moves.back(), 4);
    EXPECT_DOUBLE_EQ(moves.front(), 36);
    EXPECT_EQ(bounce, (std::vector<double>{-1, -2, -3, -4, -3, -2, -1, 0}));
}

TEST_F(Reel, AsksForReelStopOncePerSpinAndTheReelWithTheCallbackStopsAllSoundsFirst) {
    auto last = make(40, 0.7);
    spin(*last, numbers(40));
    // The order matters: the other way round, stopping the sounds would also cut off the stop
    // sound just asked for.
    EXPECT_EQ(shell->log, (std::vector<std::string>{"stopAllSounds", "sound reel_stop"}));
    last->remove();
    shell->log.clear();
    auto other = make(40, 0.7, 16, true, false);
    other->setRail(numbers(40));
    other->start();
    // 15 * 112 / 40 = 42 updates of movement, and the sound belongs to the bounce after them.
    for (int i = 0; i < 42; ++i) other->update();
    EXPECT_TRUE(shell->log.empty());  // still moving
    other->update();                  // the first bounce frame
    EXPECT_EQ(shell->log, (std::vector<std::string>{"sound reel_stop"}));
    for (int i = 0; i < 8; ++i) other->update();
    EXPECT_TRUE(other->stopped());
    EXPECT_EQ(shell->log.size(), 1u);
}

TEST_F(Reel, ShowsFourClipsWhileMovingAndTheClipBelowOnlyWithGapZero) {
    for (int gap : {16, 0}) {
        SCOPED_TRACE(gap);
        auto r = make(40, 0.7, gap);
        r->setRail(numbers(40));
        r->start();
        // With gap 0 the way is 17 * 96 = 1632 pixels, which takes 41 updates at speed 40.
        const int moving = gap ? 42 : 41;
        for (int i = 0; i < moving; ++i) {
            r->update();
            // The last update of the movement already sets the visibility for the bounce, so it is
            // left out here and checked after the loop.
            if (i < moving - 1) {
                EXPECT_EQ(visibleSymbols(), 4) << i;
            }
        }
        // Bouncing: the window, and with gap 0 the clip below it too.
        EXPECT_EQ(visibleSymbols(), gap ? 3 : 4);
        EXPECT_EQ(r->clipAt(3)->visible(), gap == 0);
        for (int i = 0; i < 9; ++i) r->update();
        EXPECT_TRUE(r->stopped());
        EXPECT_EQ(visibleSymbols(), 3);
        EXPECT_FALSE(r->clipAt(3)->visible());
        r->remove();
    }
}

TEST_F(Reel, WithMotionBlurTheSymbolsHideWhileItMoves) {
    auto r = make(40, 0.7);
    r->setMotionBlur(true);
    r->setRail(numbers(40));
    r->start();
    rt::Clip* motion = rail->childClip("motion");
    EXPECT_TRUE(motion->visible());
    EXPECT_EQ(motion->currentLabel(), "play1");
    // The movement takes 42 updates. The blur covers the first 41, and the last one swaps it for
    // the window.
    for (int i = 0; i < 41; ++i) {
        r->update();
        EXPECT_EQ(visibleSymbols(), 0);
    }
    r->update();  // the end of the movement
    EXPECT_FALSE(motion->visible());
    EXPECT_EQ(visibleSymbols(), 3);
    EXPECT_FALSE(r->clipAt(3)->visible());
    EXPECT_FALSE(r->clipAt(4)->visible());
}

TEST_F(Reel, TheLampsBlinkWhileItSpinsAndTheLeftOneRestsOnFrame2) {
    auto r = make(40, 0.7);
    rt::Clip* left = reels->childClip("blink1");
    rt::Clip* right = reels->childClip("blink2");
    // Before the spin the right lamp has its full blink showing and the other one hidden; the end
    // of the movement swaps the two.
    EXPECT_TRUE(right->childClip("rotateAll")->visible());
    EXPECT_FALSE(right->childClip("rotateRight")->visible());
    r->setRail(numbers(40));
    r->start();
    r->update();
    EXPECT_TRUE(left->childClip("rotateAll")->isPlaying());  // the resting blink restarted
    for (int i = 0; i < 41; ++i) r->update();
    // Its movement ended: the right lamp blinks for the neighbour only.
    EXPECT_FALSE(right->childClip("rotateAll")->visible());
    EXPECT_TRUE(right->childClip("rotateRight")->visible());
    for (int i = 0; i < 9; ++i) r->update();
    EXPECT_TRUE(r->stopped());
    // The art lets a blink stop by itself on frame 3, so frame 2 shows that the reel placed it
    // there.
    EXPECT_EQ(left->childClip("rotateAll")->currentFrame(), 2);
    EXPECT_EQ(left->childClip("rotateRight")->currentFrame(), 2);
    EXPECT_FALSE(left->childClip("rotateAll")->isPlaying());
}

TEST_F(Reel, WinAnimationsStartAndStopBySymbol) {
    auto r = make(40, 0.7);
    // Rows count from 1 at the bottom here, while animateOneElement counts from 0 at the top: the
    // bottom row is 1 in one and 2 in the other.
    r->setElementNum(1, "0");  // bottom
    r->setElementNum(2, "2");  // middle
    r->setElementNum(3, "0");  // top
    r->animateElement(0);
    rt::Clip* bottom = rail->childClip("el2");
    rt::Clip* middle = rail->childClip("el3");
    EXPECT_EQ(bottom->currentLabel(), "play1");
    EXPECT_EQ(middle->currentFrame(), 3);
    r->animateOneElement(2, "play3");  // the bottom row shows no still frame 3
    EXPECT_EQ(bottom->currentLabel(), "play1");
    // Of the listed labels the one that fits the symbol on show is taken: the middle row rests on
    // still frame 3, so play3 starts and play1 is passed over.
    r->animateOneElement(1, "play1,play3");
    EXPECT_EQ(middle->currentLabel(), "play3");
    r->animateOneElement(3, "play3");  // no such row
    // play1, its variant play1U and stop1 are symbol 0's; play10 is symbol 9's.
    rail->childClip("el1")->gotoAndStop("play1U");
    rail->childClip("el4")->gotoAndStop("stop1");
    rail->childClip("el5")->gotoAndStop("play10");
    // The number in a label has to be compared as a whole. A test on the beginning of the text
    // would take play10 for play1 and stop symbol 9 as well.
    r->stopAnimateElement(0);
    for (const char* e : {"el1", "el2", "el4"}) EXPECT_EQ(rail->childClip(e)->currentFrame(), 1) << e;
    EXPECT_EQ(rail->childClip("el5")->currentLabel(), "play10");
    EXPECT_EQ(middle->currentLabel(), "play3");
    // A clip resting under stop1 plays symbol 0's animation again.
    rail->childClip("el4")->gotoAndStop("stop1");
    r->animateElement(0, "U");
    EXPECT_EQ(rail->childClip("el4")->currentLabel(), "play1U");
}

}  // namespace
