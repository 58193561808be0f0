/*
 * Steps clips through a stage and checks where each playhead lands: after gotos by number or
 * label, at stop marks, when looping, with frame scripts, nested in each other and off the stage.
 * Most tests put a symbol from one shared art text on the stage, send the clip somewhere, step it
 * with stage.advance() or frames(), then read currentFrame() and isPlaying(). The last test builds
 * its own clock, loop and pulse, because it checks the order of the stage's step against another
 * handler on the same pulse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/FramePulse.h"
#include "tests/runtime/clip/ClipWorld.h"
#include "tests/support/TraceCapture.h"

namespace {

using cliptest::ClipWorld;

// Frames count from 1. A child's "frames" pair is the span of parent frames it lives on, both ends
// included: EarlyChild's kid is there on 1 and 2 and gone on 3.
const char* kPlayheadArt = R"({
  "symbols": [
    {"name": "Labelled", "frames": 10, "labels": {"a": 3, "b": 6, "c": 7}, "stops": [1]},
    {"name": "Door", "frames": 10, "stops": [1, 6, 10],
     "labels": {"closed": 1, "open": 2, "openStop": 6, "opened": 7, "openedEnd": 10}},
    {"name": "Loop4", "frames": 4},
    {"name": "Loop3", "frames": 3},
    {"name": "Still", "frames": 1},
    {"name": "Nest", "frames": 10, "children": [{"name": "inner", "symbol": "Loop3"}]},
    {"name": "Outer", "frames": 12, "children": [{"name": "nest", "symbol": "Nest"}]},
    {"name": "LateChild", "frames": 10, "children": [{"name": "kid", "symbol": "Loop4", "frames": [3, 10]}]},
    {"name": "EarlyChild", "frames": 3, "children": [{"name": "kid", "symbol": "Loop4", "frames": [1, 2]}]}
  ]
})";

struct Playhead : ClipWorld {
    Playhead() { load(kPlayheadArt); }
};

TEST_F(Playhead, CurrentLabelIsTheLabelOfTheFrameOrOfTheNearestBefore) {
    rt::Clip& c = put("Labelled");
    struct Row {
        int frame;
        const char* label;
        const char* onFrame;
    };
    // The last row goes back from 10 to 2 and expects no label, so the label must come from the
    // frame shown and not from the last label passed.
    for (const Row& r : {Row{1, "", ""}, Row{2, "", ""}, Row{3, "a", "a"}, Row{4, "a", ""}, Row{5, "a", ""},
                         Row{6, "b", "b"}, Row{7, "c", "c"}, Row{8, "c", ""}, Row{10, "c", ""}, Row{2, "", ""}}) {
        c.gotoAndStop(r.frame);
        EXPECT_EQ(c.currentLabel(), r.label) << "frame " << r.frame;
        EXPECT_EQ(c.currentFrameLabel(), r.onFrame) << "frame " << r.frame;
    }
}

TEST_F(Playhead, GotoAndPlayRunsToItsStopMarkAndStaysThere) {
    rt::Clip& door = put("Door");
    EXPECT_EQ(door.currentFrame(), 1);
    EXPECT_FALSE(door.isPlaying());  // frame 1 has a stop mark
    door.gotoAndPlay("open");
    EXPECT_EQ(door.currentFrame(), 2);
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        stage.advance();
        seen.push_back(door.currentFrame());
    }
    // Four of the eight advances lead from 2 to 6; the other four show that the mark holds.
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6, 6, 6, 6, 6}));
    EXPECT_FALSE(door.isPlaying());
    EXPECT_EQ(door.currentLabel(), "openStop");
    // play() leaves the stop mark it rests on and runs to the next one.
    door.play();
    // Four steps reach 10 and the mark there absorbs the other six. Without it the door would wrap
    // round to frame 1.
    frames(10);
    EXPECT_EQ(door.currentFrame(), 10);
    EXPECT_EQ(door.currentLabel(), "openedEnd");
}

TEST_F(Playhead, GotoAndPlayOntoAStopMarkStopsAtOnce) {
    rt::Clip& door = put("Door");
    door.gotoAndPlay("openStop");
    EXPECT_EQ(door.currentFrame(), 6);
    EXPECT_FALSE(door.isPlaying());
}

TEST_F(Playhead, AStoppedClipShowsTheSameFrameOnTwoUpdatesInARow) {
    rt::Clip& a = put("Loop4", "a");
    rt::Clip& b = put("Loop4", "b");
    rt::Clip& door = put("Door");
    a.stop();
    b.gotoAndStop(3);
    door.gotoAndPlay("opened");
    frames(5);  // the door comes to rest on its stop mark meanwhile
    for (int i = 0; i < 3; ++i) {
        // Each advance is compared with the frame just before it, so a clip that flickers between
        // two frames fails here even if it ends on the right one.
        const int fa = a.currentFrame(), fb = b.currentFrame(), fd = door.currentFrame();
        stage.advance();
        EXPECT_EQ(a.currentFrame(), fa);
        EXPECT_EQ(b.currentFrame(), fb);
        EXPECT_EQ(door.currentFrame(), fd);
    }
    EXPECT_EQ(a.currentFrame(), 1);
    EXPECT_EQ(b.currentFrame(), 3);
    EXPECT_EQ(door.currentFrame(), 10);
}

TEST_F(Playhead, WithoutAStopMarkPlayingLoopsPastTheLastFrame) {
    rt::Clip& c = put("Loop4");
    rt::Clip& still = put("Still");
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        stage.advance();
        seen.push_back(c.currentFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1, 2, 3}));
    EXPECT_EQ(still.currentFrame(), 1);
}

TEST_F(Playhead, UnknownLabelIsANoOpWithATraceLine) {
    rt::Clip& c = put("Loop4", "blinky");
    c.gotoAndStop(3);
    // The clip plays before the failed gotoAndStop and is stopped before the failed gotoAndPlay,
    // so a goto that changed only the playing state would show.
    c.play();
    testsupport::TraceCapture trace;
    c.gotoAndStop("nowhere");
    EXPECT_EQ(c.currentFrame(), 3);
    EXPECT_TRUE(c.isPlaying());
    c.stop();
    c.gotoAndPlay("nowhere");
    EXPECT_EQ(c.currentFrame(), 3);
    EXPECT_FALSE(c.isPlaying());
    ASSERT_EQ(trace.lines().size(), 2u);
    EXPECT_TRUE(trace.contains("nowhere"));
    EXPECT_TRUE(trace.contains("blinky"));
    EXPECT_EQ(trace.lines()[0].level, rt::TraceLevel::Warning);
}

TEST_F(Playhead, FrameOutOfRangeGoesToTheNearestFrameWithATraceLine) {
    rt::Clip& c = put("Labelled");
    struct Row {
        int asked;
        int shown;
    };
    for (const Row& r : {Row{99, 10}, Row{0, 1}, Row{-7, 1}, Row{11, 10}}) {
        testsupport::TraceCapture trace;
        // Starting from 5 makes each row a real move; otherwise the row for -7 would begin on
        // frame 1, where the row for 0 ended.
        c.gotoAndStop(5);
        c.gotoAndStop(r.asked);
        EXPECT_EQ(c.currentFrame(), r.shown) << r.asked;
        EXPECT_TRUE(trace.contains("out of range")) << r.asked;
    }
}

TEST_F(Playhead, FrameScriptsRunOnEnteringAFrameButNotOnAGotoToTheFrameShown) {
    rt::Clip& c = put("Loop4");
    int runs = 0;
    c.addFrameScript(3, [&] { ++runs; });
    frames(2);  // enters 3 by playing
    EXPECT_EQ(runs, 1);
    c.gotoAndStop(3);  // already there
    c.gotoAndPlay(3);
    EXPECT_EQ(runs, 1);
    c.gotoAndStop(1);
    c.gotoAndStop(3);
    EXPECT_EQ(runs, 2);
    // An empty function takes the script off again, so the next entry to frame 3 leaves the count
    // at 2.
    c.addFrameScript(3, {});
    c.gotoAndStop(1);
    c.gotoAndStop(3);
    EXPECT_EQ(runs, 2);
}

TEST_F(Playhead, AFrameScriptCanStopItsClipLikeAStopMark) {
    rt::Clip& c = put("Loop4");
    c.addFrameScript(3, [&] { c.stop(); });
    // A looping clip would also be on 3 after six advances (2, 3, 4, 1, 2, 3), so the isPlaying()
    // check is what shows that the script stopped it.
    frames(6);
    EXPECT_EQ(c.currentFrame(), 3);
    EXPECT_FALSE(c.isPlaying());
}

TEST_F(Playhead, ScriptsThatSendEachOtherBackAndForthEndWithATraceLine) {
    rt::Clip& c = put("Loop4");
    c.addFrameScript(2, [&] { c.gotoAndStop(3); });
    c.addFrameScript(3, [&] { c.gotoAndStop(2); });
    testsupport::TraceCapture trace;
    c.gotoAndStop(2);
    EXPECT_TRUE(trace.contains("too deep"));
    // Which of the two frames is left depends on the depth at which the chain is cut, so either
    // will do.
    const int f = c.currentFrame();
    EXPECT_TRUE(f == 2 || f == 3);
}

TEST_F(Playhead, NestedPlayheadsAdvanceOncePerFrame) {
    rt::Clip& outer = put("Outer");
    rt::Clip* nest = outer.childClip("nest");
    ASSERT_NE(nest, nullptr);
    rt::Clip* inner = outer.findClip("nest.inner");
    ASSERT_NE(inner, nullptr);
    // Seven advances take the outer two to frame 8, short of their ends, while the three-frame
    // inner clip wraps at k = 3 and k = 6.
    for (int k = 1; k <= 7; ++k) {
        stage.advance();
        EXPECT_EQ(outer.currentFrame(), 1 + k);
        EXPECT_EQ(nest->currentFrame(), 1 + k);
        EXPECT_EQ(inner->currentFrame(), k % 3 + 1);
    }
}

TEST_F(Playhead, AChildThatEntersDuringTheAdvanceShowsItsFirstFrameUntilTheNextOne) {
    rt::Clip& p = put("LateChild");
    stage.advance();  // parent on 2; kid not yet there
    EXPECT_EQ(p.childClip("kid"), nullptr);
    stage.advance();  // parent on 3: kid enters
    rt::Clip* kid = p.childClip("kid");
    ASSERT_NE(kid, nullptr);
    // Had the kid been advanced in the step that brought it in, it would be on 2 and its first
    // frame would never be seen.
    EXPECT_EQ(kid->currentFrame(), 1);
    stage.advance();
    EXPECT_EQ(kid->currentFrame(), 2);
}

TEST_F(Playhead, AChildThatLeavesAndEntersAgainInOneAdvanceIsNotAdvancedToo) {
    rt::Clip& p = put("EarlyChild");
    rt::Clip* kid = p.childClip("kid");
    ASSERT_NE(kid, nullptr);
    p.gotoAndPlay(2);
    // Kid is moved away from frame 1 so that its fresh start can be told from simply staying put.
    kid->gotoAndPlay(3);
    // Frame 3 sends the parent back to 1, where kid starts afresh within the same advance.
    p.addFrameScript(3, [&] { p.gotoAndPlay(1); });
    stage.advance();
    ASSERT_EQ(p.currentFrame(), 1);
    ASSERT_EQ(p.childClip("kid"), kid);
    EXPECT_EQ(kid->currentFrame(), 1);
    stage.advance();
    EXPECT_EQ(kid->currentFrame(), 2);
}

TEST_F(Playhead, ClipsOffTheStageDoNotAdvance) {
    auto loose = library.create("Loop4");
    frames(3);
    EXPECT_EQ(loose->currentFrame(), 1);
}

TEST(PlayheadPulse, ClipsAdvanceBeforeTheFrameHandlersOfTheSameFrame) {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    rt::ClipLibrary library;
    ASSERT_TRUE(library.loadText(R"({"symbols": [{"name": "L", "frames": 5}]})").ok);
    std::vector<int> seen;
    // Added before the stage on purpose: the phase, not the order of adding, decides.
    rt::Clip* clip = nullptr;
    // The handler refers to clip, which is still null here; it has to be set before the loop first
    // advances.
    pulse.add(rt::FramePulse::Phase::Frame, [&](double) { seen.push_back(clip->currentFrame()); });
    rt::ClipStage stage{pulse};
    clip = &stage.root().add(library.create("L"));
    pulse.setFrameRate(60);
    // Three frames at 60 per second take 50 ms; the extra millisecond keeps rounding from losing
    // the third and is far short of a fourth.
    loop.advance(1000.0 / 60.0 * 3 + 1);
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(stage.advances(), 3u);
}

}  // namespace
