/*
 * Checks how a clip's timeline and calling code share one list of children. The fixture loads a
 * small art description, and the tests place a clip made from it and move its playhead by jumps or
 * stage advances. They then look at which children are present, what state those carry, how bounds
 * add up and how paths resolve. Two rules run through the cases: a child's object survives its
 * absence from the list, and the timeline writes a property only where its own value changes
 * between the frame left and the frame reached.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runtime/clip/ClipWorld.h"

namespace {

using cliptest::ClipWorld;

// Frames count from 1 and a span such as [3, 5] includes both ends. A key holds from its frame
// onward, so mover has x 10 on frames 1 to 3 and 40 from frame 4. Deep names Mid before Mid is
// declared, so order within one description must not matter.
const char* kChildrenArt = R"({
  "symbols": [
    {"name": "Loop4", "frames": 4, "bounds": {"width": 10, "height": 10}},
    {"name": "Host", "frames": 10,
     "children": [
       {"name": "always", "symbol": "Loop4"},
       {"name": "mid", "symbol": "Loop4", "frames": [3, 5], "alpha": 0.5},
       {"name": "note", "text": "hello", "frames": [2, 4], "width": 50, "height": 12},
       {"name": "mover", "symbol": "Loop4", "x": 10, "keys": {"4": {"x": 40}, "7": {"y": 5, "visible": false}}},
       {"name": "twin", "symbol": "Loop4", "frames": [1, 2], "x": 1},
       {"name": "twin", "symbol": "Loop4", "frames": [6, 10], "x": 6}
     ]},
    {"name": "Sized", "frames": 3, "stops": "all",
     "frameBounds": {"1": {"width": 60, "height": 100}, "3": {"x": -10, "width": 80, "height": 50}},
     "children": [{"name": "knob", "symbol": "Loop4", "x": 70, "y": 95}]},
    {"name": "Deep", "frames": 1, "children": [
       {"name": "a", "symbol": "Mid"}, {"name": "label", "text": "x"}]},
    {"name": "Mid", "frames": 1, "children": [{"name": "b", "symbol": "Loop4"}]}
  ]
})";

// Loading in the constructor means the symbols exist before a test body runs, and each test gets a
// fresh stage and library.
struct Children : ClipWorld {
    Children() { load(kChildrenArt); }
};

TEST_F(Children, ChildrenArePresentOnTheirFrameSpanOnly) {
    rt::Clip& host = put("Host");
    struct Row {
        int frame;
        bool mid;
        bool note;
    };
    // The rows run in order on one host, so they test moves as well as frames: the last two jump
    // backwards, from 10 into the middle of both spans and from there to before them.
    for (const Row& r :
         {Row{1, false, false}, Row{2, false, true}, Row{3, true, true}, Row{4, true, true}, Row{5, true, false},
          Row{6, false, false}, Row{10, false, false}, Row{4, true, true}, Row{1, false, false}}) {
        host.gotoAndStop(r.frame);
        EXPECT_EQ(host.childClip("mid") != nullptr, r.mid) << "frame " << r.frame;
        EXPECT_EQ(host.childText("note") != nullptr, r.note) << "frame " << r.frame;
        EXPECT_NE(host.childClip("always"), nullptr);
    }
}

TEST_F(Children, WhilePlayingAChildAppearsOnItsFirstFrameAndLeavesAfterItsLast) {
    rt::Clip& host = put("Host");
    host.play();
    std::vector<int> present;
    // The host starts on frame 1, so the first advance lands on 2. Going on to 8 passes both ends
    // of mid's span, 3 to 5.
    for (int f = 2; f <= 8; ++f) {
        stage.advance();
        ASSERT_EQ(host.currentFrame(), f);
        if (host.childClip("mid") != nullptr) present.push_back(f);
    }
    EXPECT_EQ(present, (std::vector<int>{3, 4, 5}));
}

TEST_F(Children, AChildPresentOnBothFramesKeepsItsPlayheadAndWhatCodeSet) {
    rt::Clip& host = put("Host");
    rt::Clip* always = host.childClip("always");
    ASSERT_NE(always, nullptr);
    always->gotoAndStop(3);
    always->setAlpha(0.25);
    // Jumping to 9 and back to 2 never leaves the span of always, which has no frame limits, so
    // nothing may reset its stopped playhead or its alpha.
    host.gotoAndStop(9);
    host.gotoAndStop(2);
    EXPECT_EQ(host.childClip("always"), always);
    EXPECT_EQ(always->currentFrame(), 3);
    EXPECT_FALSE(always->isPlaying());
    EXPECT_DOUBLE_EQ(always->alpha(), 0.25);
}

TEST_F(Children, AChildThatEntersItsSpanAgainStartsAfreshAsTheSameObject) {
    rt::Clip& host = put("Host");
    host.gotoAndStop(4);
    rt::Clip* mid = host.childClip("mid");
    rt::ClipText* note = host.childText("note");
    ASSERT_NE(mid, nullptr);
    ASSERT_NE(note, nullptr);
    // These three changes differ from the art, so the checks after the return can tell a fresh
    // start from a kept state.
    mid->gotoAndStop(4);
    mid->setAlpha(1);
    note->setText("changed");
    host.gotoAndStop(4);  // no frame change: nothing happens
    EXPECT_EQ(note->text(), "changed");
    host.gotoAndStop(8);
    // The child has left the list but is still read through the raw pointer, so the object has to
    // outlive its absence.
    EXPECT_EQ(mid->parent(), nullptr);
    host.gotoAndStop(4);
    ASSERT_EQ(host.childClip("mid"), mid);
    EXPECT_EQ(mid->currentFrame(), 1);
    EXPECT_TRUE(mid->isPlaying());
    // 0.5 is the alpha given in the art; the 1 set by code is gone.
    EXPECT_DOUBLE_EQ(mid->alpha(), 0.5);
    EXPECT_EQ(note->text(), "hello");
}

TEST_F(Children, KeysChangeOnlyWhatTheTimelineChangesBetweenTwoFrames) {
    rt::Clip& host = put("Host");
    rt::Clip* m = host.childClip("mover");
    ASSERT_NE(m, nullptr);
    EXPECT_DOUBLE_EQ(m->x(), 10);
    m->setY(99);  // the timeline keeps y at 0 until frame 7
    struct Row {
        int frame;
        double x;
        double y;
        bool visible;
    };
    // Going from 1 to 5 crosses the key at 4: x turns 40, while y is 0 on both frames, so the 99
    // set by code stays. Going from 6 to 9 crosses the key at 7, where y changes from 0 to 5 and
    // overwrites the 99. Jumping back to 2 undoes both keys, and 2 to 8 applies both in one step.
    for (const Row& r : {Row{5, 40, 99, true}, Row{6, 40, 99, true}, Row{9, 40, 5, false}, Row{2, 10, 0, true},
                         Row{8, 40, 5, false}}) {
        host.gotoAndStop(r.frame);
        EXPECT_DOUBLE_EQ(m->x(), r.x) << "frame " << r.frame;
        EXPECT_DOUBLE_EQ(m->y(), r.y) << "frame " << r.frame;
        EXPECT_EQ(m->visible(), r.visible) << "frame " << r.frame;
    }
}

// Two separate children share the name twin, one on frames 1 to 2 at x 1 and one on 6 to 10 at x
// 6. Their x tells which one the lookup found; on frame 4 neither is there.
TEST_F(Children, OneInstanceNameOnDisjointSpansNamesTheChildOfThatFrame) {
    rt::Clip& host = put("Host");
    ASSERT_NE(host.childClip("twin"), nullptr);
    EXPECT_DOUBLE_EQ(host.childClip("twin")->x(), 1);
    host.gotoAndStop(4);
    EXPECT_EQ(host.childClip("twin"), nullptr);
    host.gotoAndStop(7);
    ASSERT_NE(host.childClip("twin"), nullptr);
    EXPECT_DOUBLE_EQ(host.childClip("twin")->x(), 6);
}

TEST_F(Children, SizeIsTheCurrentFramesBoundsWithTheChildrenScaled) {
    rt::Clip& s = put("Sized");
    // Frame 1: own 60 x 100, knob reaches to 80 x 105.
    EXPECT_DOUBLE_EQ(s.width(), 80);
    EXPECT_DOUBLE_EQ(s.height(), 105);
    EXPECT_DOUBLE_EQ(s.ownBounds().width, 60);
    s.gotoAndStop(3);  // own -10..70 x 50, knob to 80 x 105
    // The union runs from the frame's own left edge at -10 to the knob's right edge at 80, which
    // makes 90.
    EXPECT_DOUBLE_EQ(s.width(), 90);
    s.setScaleX(0.5);
    EXPECT_DOUBLE_EQ(s.width(), 45);
    // Setting a width works back to a scale from the unscaled 90, not from the current 45: 180 /
    // 90 = 2.
    s.setWidth(180);
    EXPECT_DOUBLE_EQ(s.scaleX(), 2);
    s.childClip("knob")->setVisible(false);  // hidden children still count, as in the classic list
    EXPECT_DOUBLE_EQ(s.width(), 180);
}

TEST_F(Children, PathsReachNestedChildrenByDotsOrSlashes) {
    rt::Clip& d = put("Deep");
    rt::Clip* b = d.findClip("a.b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(d.findClip("a/b"), b);
    EXPECT_EQ(b->path(), "Deep/a/b");
    EXPECT_NE(d.findText("label"), nullptr);
    EXPECT_EQ(d.findClip("label"), nullptr);  // a text field, not a clip
    // Empty parts are refused wherever they stand, and so is a path that goes on below a clip
    // without children (a.b.c) or below a text (label.x).
    for (const char* bad : {"", "a..b", "a.", ".a", "nope", "a.b.c", "label.x", "a.nope"}) {
        EXPECT_EQ(d.find(bad), nullptr) << bad;
    }
}

TEST_F(Children, CodeAddsChildrenOnTopAndTakesThemOff) {
    rt::Clip& d = put("Deep");
    auto extra = std::make_unique<rt::Clip>("extra");
    rt::Clip* raw = extra.get();
    // Ownership moves into the list here, so the raw pointer taken beforehand is what the later
    // checks use. Deep already has a and label, which puts the new child at index 2.
    d.add(std::move(extra));
    ASSERT_EQ(d.numChildren(), 3u);
    EXPECT_EQ(d.getChildAt(2), raw);
    EXPECT_EQ(raw->parent(), &d);
    d.addChildAt(std::make_unique<rt::ClipText>("under"), 0);
    EXPECT_EQ(d.getChildAt(0)->name(), "under");

    // The returned pointer keeps the clip alive for the checks that follow. A second removal finds
    // it is no longer a child and gives null.
    auto back = d.removeChild(raw);
    EXPECT_EQ(back.get(), raw);
    EXPECT_EQ(raw->parent(), nullptr);
    EXPECT_EQ(d.removeChild(raw), nullptr);

    // A timeline child taken off by code stays off.
    rt::Clip* a = d.childClip("a");
    auto taken = d.removeChild(a);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(d.childClip("a"), nullptr);
}

TEST_F(Children, AnAbsentTimelineChildCannotBeTakenOff) {
    rt::Clip& host = put("Host");
    host.gotoAndStop(4);
    rt::Clip* mid = host.childClip("mid");
    host.gotoAndStop(9);
    // Removal fails while the child is outside its span and must not count as taking it off for
    // good: unlike a child removed while present, mid comes back on frame 4.
    EXPECT_EQ(host.removeChild(mid), nullptr);
    host.gotoAndStop(4);
    EXPECT_EQ(host.childClip("mid"), mid);
}

}  // namespace
