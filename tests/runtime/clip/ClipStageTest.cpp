/*
 * Exercises the stage: which clip a pointer position hits, which mouse events follow, how an
 * advance moves the playheads in the tree, and how the tree is dumped as JSON. The fixture puts
 * one Table on the stage, and pointer tests compare a log of heard events with the exact expected
 * order. Advance tests put further clips beside the table and read their frames, some also the
 * stage's count of tree walks. Several tests remove clips from inside listeners or frame scripts,
 * so afterwards they look clips up by name instead of using the old pointers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/runtime/clip/ClipWorld.h"
#include "tests/support/TraceCapture.h"

namespace {

using cliptest::ClipWorld;

// Positions are relative to the parent, so card1 covers x 100..150, y 100..170 on the stage and
// its glow x 120..130, y 120..130. The caption covers the whole card and comes after the glow, so
// it lies on top. Faces has a separate child named "face" on each of its four frames; only the
// Holder on frame 3 contains something that plays.
const char* kStageArt = R"({
  "symbols": [
    {"name": "Dot", "frames": 1, "shape": {"width": 10, "height": 10}},
    {"name": "Card", "frames": 1, "shape": {"width": 50, "height": 70},
     "children": [{"name": "glow", "symbol": "Dot", "x": 20, "y": 20},
                  {"name": "caption", "text": "A", "x": 0, "y": 0, "width": 50, "height": 70}]},
    {"name": "Window", "frames": 1, "mask": "hole",
     "children": [{"name": "big", "symbol": "Card"},
                  {"name": "hole", "symbol": "Dot", "scaleX": 2, "scaleY": 2}]},
    {"name": "Table", "frames": 1, "labels": {"main": 1},
     "children": [{"name": "card1", "symbol": "Card", "x": 100, "y": 100},
                  {"name": "card2", "symbol": "Card", "x": 200, "y": 100},
                  {"name": "window", "symbol": "Window", "x": 400, "y": 100}]},
    {"name": "Loop3", "frames": 3},
    {"name": "Parent", "frames": 3, "children": [{"name": "kid", "symbol": "Loop3", "frames": [2, 3]}]},
    {"name": "Holder", "frames": 1, "children": [{"name": "inner", "symbol": "Loop3"}]},
    {"name": "Shelf", "frames": 1, "children": [{"name": "holder", "symbol": "Holder"}, {"name": "still", "symbol": "Dot"}]},
    {"name": "Faces", "frames": 4, "stops": "all", "children": [
      {"name": "face", "symbol": "Card", "frames": 1},
      {"name": "face", "symbol": "Dot", "frames": 2},
      {"name": "face", "symbol": "Holder", "frames": 3},
      {"name": "face", "symbol": "Card", "frames": 4}]}
  ]
})";

struct StageFixture : ClipWorld {
    rt::Clip* table = nullptr;
    std::vector<std::string> log;

    // The table is the root's first child and stays there in all tests, so clips put later come
    // after it.
    StageFixture() {
        load(kStageArt);
        table = &put("Table", "table");
    }

    // Records type:target on the listened object for every pointer event it hears.
    void listen(rt::ClipNode& n) {
        for (const char* type : {rt::ClipNode::CLICK, rt::ClipNode::MOUSE_OVER, rt::ClipNode::MOUSE_OUT,
                                 rt::ClipNode::MOUSE_DOWN, rt::ClipNode::MOUSE_UP}) {
            // The handler keeps a reference to the node, so the node must outlive its listeners.
            // Each entry starts with the node that heard the event and ends with the target, which
            // differ when the event bubbled up from a child.
            n.addEventListener(type, [this, &n, type](rt::Event& e) {
                auto* t = dynamic_cast<rt::ClipNode*>(e.target);
                log.push_back(n.name() + " " + type + ":" + (t ? t->name() : "?"));
            });
        }
    }
};

TEST_F(StageFixture, ClickGoesToTheInnermostClipUnderThePointerAndBubbles) {
    rt::Clip* card1 = table->childClip("card1");
    listen(*card1);
    listen(*table);
    rt::ClipPointer at{};
    card1->addEventListener(rt::ClipNode::CLICK, [&](rt::Event& e) { at = *e.dataAs<rt::ClipPointer>(); });
    // Pressing with no earlier move first makes the card the pointer target, hence the mouseOver
    // before the mouseDown. Each event reaches the target before the table.
    stage.pointerDown(105, 105);
    stage.pointerUp(106, 107);
    EXPECT_EQ(log, (std::vector<std::string>{"card1 mouseOver:card1", "table mouseOver:card1", "card1 mouseDown:card1",
                                             "table mouseDown:card1", "card1 mouseUp:card1", "table mouseUp:card1",
                                             "card1 click:card1", "table click:card1"}));
    // The click carries the point of the release (106, 107), not that of the press.
    EXPECT_DOUBLE_EQ(at.stageX, 106);
    EXPECT_DOUBLE_EQ(at.stageY, 107);
}

TEST_F(StageFixture, ClickNeedsThePressAndTheReleaseOnOneClip) {
    listen(*table->childClip("card1"));
    listen(*table->childClip("card2"));
    stage.pointerDown(105, 105);
    // The release point lies on card2, so the pointer first leaves card1 and enters card2; card2
    // then hears the mouseUp, but neither card gets a click.
    stage.pointerUp(205, 105);
    EXPECT_EQ(log, (std::vector<std::string>{"card1 mouseOver:card1", "card1 mouseDown:card1", "card1 mouseOut:card1",
                                             "card2 mouseOver:card2", "card2 mouseUp:card2"}));
}

TEST_F(StageFixture, OverAndOutFollowTheTargetAsThePointerMoves) {
    rt::Clip* card1 = table->childClip("card1");
    listen(*card1);
    struct Step {
        double x, y;
        std::vector<std::string> heard;
    };
    // Steps build on each other, because each one starts from the target the previous one left.
    // Going between card1 and its glow changes the target although the pointer stays inside the
    // card, so card1 hears an out and an over each time.
    const std::vector<Step> steps = {
        {50, 50, {}},
        {110, 110, {"card1 mouseOver:card1"}},
        {112, 111, {}},
        {125, 125, {"card1 mouseOut:card1", "card1 mouseOver:glow"}},  // glow lies on top, inside
        {140, 160, {"card1 mouseOut:glow", "card1 mouseOver:card1"}},
        {500, 500, {"card1 mouseOut:card1"}},
    };
    for (const Step& s : steps) {
        log.clear();
        stage.pointerMove(s.x, s.y);
        EXPECT_EQ(log, s.heard) << s.x << "," << s.y;
    }
}

TEST_F(StageFixture, HitsPassOverHiddenClipsTextFieldsAndWhatAMaskCovers) {
    rt::Clip* card1 = table->childClip("card1");
    rt::Clip* glow = card1->childClip("glow");
    EXPECT_EQ(stage.hitTest(125, 125), glow);  // the caption text field above it takes no hit
    glow->setVisible(false);
    EXPECT_EQ(stage.hitTest(125, 125), card1);
    card1->setVisible(false);
    // The table has no shape of its own, so with card1 hidden nothing is left under the point.
    EXPECT_EQ(stage.hitTest(125, 125), nullptr);

    // Window at 400,100: its mask is a 20 x 20 hole at its corner.
    rt::Clip* big = table->findClip("window.big");
    // The hole is a later child than the card, yet the card is the hit: a mask limits the area and
    // takes no hit itself.
    EXPECT_EQ(stage.hitTest(405, 105), big);
    // x 430 is inside the card (400..450) but outside the hole (400..420).
    EXPECT_EQ(stage.hitTest(430, 105), nullptr);
    // This point is in the hole only because of its scale of 2; an unscaled 10 x 10 Dot would end
    // at 410, 110.
    EXPECT_EQ(stage.hitTest(418, 118), big);
}

TEST_F(StageFixture, MouseFlagsDecideWhichClipIsTheTarget) {
    rt::Clip* card1 = table->childClip("card1");
    rt::Clip* glow = card1->childClip("glow");
    glow->setMouseEnabled(false);  // its area still counts, for its parent
    EXPECT_EQ(stage.hitTest(125, 125), card1);
    glow->setMouseEnabled(true);
    // With its children switched off, the card takes hits on the glow itself, even though the glow
    // is enabled again.
    card1->setMouseChildren(false);
    EXPECT_EQ(stage.hitTest(125, 125), card1);
    card1->setMouseEnabled(false);  // the hit is still there, and goes up to the parent
    EXPECT_EQ(stage.hitTest(125, 125), table);
}

TEST_F(StageFixture, HitsFollowPositionAndScaleOfEveryAncestor) {
    // Position and scale combine as 10 + 2 x 100 = 210 and 20 + 0.5 x 100 = 70, and the 50 x 70
    // card becomes 100 x 35.
    table->setPosition(10, 20);
    table->setScaleX(2);
    table->setScaleY(0.5);
    rt::Clip* card1 = table->childClip("card1");
    // card1 spans x 210..310, y 70..105 on the stage now.
    EXPECT_EQ(stage.hitTest(215, 72), card1);
    EXPECT_EQ(stage.hitTest(205, 72), nullptr);
    EXPECT_EQ(stage.hitTest(215, 106), nullptr);
    const rt::ArtRect g = card1->globalBounds();
    EXPECT_DOUBLE_EQ(g.x, 210);
    EXPECT_DOUBLE_EQ(g.width, 100);
    EXPECT_DOUBLE_EQ(g.height, 35);
}

TEST_F(StageFixture, AListenerThatDestroysItsClipEndsThePointerSequenceSafely) {
    rt::Clip* card1 = table->childClip("card1");
    int clicks = 0;
    // The removal happens between mouseUp and click, so the click that would normally follow must
    // not be sent.
    card1->addEventListener(rt::ClipNode::MOUSE_UP, [&](rt::Event&) { (void)table->removeChild(card1); });
    card1->addEventListener(rt::ClipNode::CLICK, [&](rt::Event&) { ++clicks; });
    stage.pointerDown(105, 105);
    stage.pointerUp(105, 105);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(table->childClip("card1"), nullptr);
    stage.pointerMove(300, 300);  // the old target is gone: no mouseOut to it
    EXPECT_EQ(stage.pointerTarget(), nullptr);
}

TEST_F(StageFixture, AnOutListenerThatDestroysTheNextTargetIsSafe) {
    rt::Clip* card1 = table->childClip("card1");
    stage.pointerMove(105, 105);
    card1->addEventListener(rt::ClipNode::MOUSE_OUT,
                            [&](rt::Event&) { (void)table->removeChild(table->childClip("card2")); });
    // The move has already left card1 when its listener removes card2, the clip about to be
    // entered. The target has to end up null instead of pointing at the removed card.
    stage.pointerMove(205, 105);
    EXPECT_EQ(stage.pointerTarget(), nullptr);
}

TEST_F(StageFixture, ScriptsThatRemoveClipsDuringTheAdvanceAreSafe) {
    rt::Clip& a = put("Loop3", "a");
    rt::Clip& b = put("Loop3", "b");
    rt::Clip& c = put("Loop3", "c");
    rt::Clip* pb = &b;
    rt::Clip* pc = &c;
    // a removes b (not yet advanced this frame); c removes itself.
    a.addFrameScript(2, [&] { (void)stage.root().removeChild(pb); });
    c.addFrameScript(2, [&] { (void)stage.root().removeChild(pc); });
    // Clips advance in the order they were put, so a's script runs before b has had its turn,
    // while c removes itself in the middle of its own.
    stage.advance();
    EXPECT_EQ(a.currentFrame(), 2);
    EXPECT_EQ(stage.root().childClip("b"), nullptr);
    EXPECT_EQ(stage.root().childClip("c"), nullptr);
    stage.advance();
    // The removals must not disturb a, which goes on to its next frame as usual.
    EXPECT_EQ(a.currentFrame(), 3);
}

TEST_F(StageFixture, PlayheadsInsideClipsOfOneFrameAdvance) {
    rt::Clip& shelf = put("Shelf", "shelf");
    rt::Clip* inner = shelf.findClip("holder/inner");
    ASSERT_NE(inner, nullptr);
    // Shelf and Holder have one frame each, so only the innermost clip moves: 1, 2, 3 and back to
    // 1. The walk must not skip a branch because the clips above it have a single frame.
    stage.advance();
    stage.advance();
    EXPECT_EQ(inner->currentFrame(), 3);
    EXPECT_EQ(shelf.currentFrame(), 1);
    stage.advance();
    EXPECT_EQ(inner->currentFrame(), 1);
}

// A walk is needed only when the set of clips that can move may have changed. Swapping one
// motionless face for another leaves that set alone, so the walk count must not rise.
TEST_F(StageFixture, FacesWithNothingThatMovesComeAndGoWithoutANewWalk) {
    rt::Clip& faces = put("Faces", "faces");
    stage.advance();
    struct Case {
        int frame;
        bool walked;  // on the advance after the goto
        const char* what;
    };
    const Case cases[] = {
        {2, false, "a still face for a still one"},
        {3, true, "a face holding a playing clip comes"},
        {4, true, "and goes"},
        {1, false, "a still face again"},
        {1, false, "nothing changed"},
    };
    for (const Case& c : cases) {
        // The count runs on for the whole test, so each case compares with the value taken just
        // before its jump.
        const uint64_t walks = stage.walks();
        faces.gotoAndStop(c.frame);
        stage.advance();
        EXPECT_EQ(stage.walks() - walks, c.walked ? 1u : 0u) << c.what;
        if (c.frame == 3) {
            rt::Clip* inner = faces.findClip("face/inner");
            ASSERT_NE(inner, nullptr);
            EXPECT_EQ(inner->currentFrame(), 2) << "the clip that came moves on the next advance";
        }
    }
    // A still face whose clip code gave a playing child is no longer still: it is walked.
    faces.gotoAndStop(2);
    stage.advance();
    faces.gotoAndStop(1);
    rt::Clip& card = *faces.childClip("face");
    // The added Loop3 starts on frame 1 and moves to 2 on the next advance, which proves that the
    // stage noticed a child added by code to a clip it had treated as still.
    rt::Clip& spinner = card.add(library.create("Loop3", "spinner"));
    stage.advance();
    EXPECT_EQ(spinner.currentFrame(), 2);
    const uint64_t walks = stage.walks();
    faces.gotoAndStop(2);
    stage.advance();
    EXPECT_EQ(stage.walks(), walks + 1) << "the card with its playing child left";
    EXPECT_EQ(spinner.currentFrame(), 2) << "off the stage";
    // Frame 1 brings back the same card with its spinner, not a fresh one, so the playhead goes on
    // from 2 to 3.
    faces.gotoAndStop(1);
    stage.advance();
    EXPECT_EQ(stage.walks(), walks + 2);
    EXPECT_EQ(spinner.currentFrame(), 3) << "back with its card";
}

TEST_F(StageFixture, TheTreeIsWalkedAgainOnlyAfterItChanged) {
    rt::Clip& p = put("Parent", "p");  // kid comes on frame 2
    stage.advance();
    // Taken after the first advance, so the expected numbers below count only walks from here on.
    const uint64_t walks = stage.walks();
    EXPECT_EQ(p.currentFrame(), 2);
    rt::Clip* kid = p.childClip("kid");
    ASSERT_NE(kid, nullptr);
    stage.advance();  // kid entered on the last one: walked again, and it moves now
    EXPECT_EQ(stage.walks(), walks + 1);
    EXPECT_EQ(kid->currentFrame(), 2);
    // Stopping the parent does not stop the kid: it goes from 2 to 3 and wraps to 1 during the two
    // advances.
    p.stop();
    stage.advance();
    stage.advance();
    EXPECT_EQ(stage.walks(), walks + 1) << "playing, stopping and moving playheads change no tree";
    EXPECT_EQ(kid->currentFrame(), 1);

    auto more = library.create("Loop3", "more");
    rt::Clip& added = stage.root().add(std::move(more));
    stage.advance();
    EXPECT_EQ(stage.walks(), walks + 2);
    EXPECT_EQ(added.currentFrame(), 2);
    // Keeping the returned pointer keeps the clip alive, so the reference "added" can still be
    // read while it is off the stage.
    const rt::ClipNodePtr off = stage.root().removeChild(&added);
    stage.advance();
    EXPECT_EQ(stage.walks(), walks + 3);
    EXPECT_EQ(added.currentFrame(), 2) << "off the stage";

    // Put into a clip that is off the stage, then that clip onto it.
    auto box = std::make_shared<rt::Clip>("box");
    // Being put into a parent is not enough to move; the clip stays on 2 until that parent is on
    // the stage itself.
    box->addChild(off);
    stage.advance();
    EXPECT_EQ(added.currentFrame(), 2);
    stage.root().addChild(box);
    stage.advance();
    EXPECT_EQ(added.currentFrame(), 3);
}

TEST_F(StageFixture, AClipStartedByAScriptEarlierInTheAdvanceMovesInTheSameAdvance) {
    rt::Clip& a = put("Loop3", "a");
    rt::Clip& b = put("Loop3", "b");
    b.stop();
    // The order matters: a comes before b, so b is already playing when its own turn comes in the
    // same advance.
    a.addFrameScript(2, [&] { b.play(); });
    stage.advance();
    EXPECT_EQ(a.currentFrame(), 2);
    EXPECT_EQ(b.currentFrame(), 2);
}

TEST_F(StageFixture, AChildMayDestroyItsParentWhileTheParentEntersAFrame) {
    rt::Clip& p = put("Parent", "p");
    rt::Clip* pp = &p;
    p.gotoAndStop(2);
    rt::Clip* kid = p.childClip("kid");
    ASSERT_NE(kid, nullptr);
    // Runs when kid enters its span again, inside p's own frame change.
    kid->addFrameScript(1, [&] { (void)stage.root().removeChild(pp); });
    // Frame 1 lies outside the kid's span of 2 to 3, so the kid leaves. The next advance takes p
    // to 2, where the same kid comes back with its script and removes p.
    p.gotoAndPlay(1);
    EXPECT_EQ(p.childClip("kid"), nullptr);
    stage.advance();
    EXPECT_EQ(stage.root().childClip("p"), nullptr);
    // One more advance checks that the stage carries on after p was removed in the middle of its
    // frame change.
    stage.advance();
}

TEST_F(StageFixture, AChildMayDestroyItsParentDuringItsOwnAdvance) {
    rt::Clip& p = put("Parent", "p");
    rt::Clip* pp = &p;
    p.gotoAndPlay(2);
    // The kid's span includes frame 3, so it is still in place when p has moved there and its own
    // turn comes.
    p.childClip("kid")->addFrameScript(2, [&] { (void)stage.root().removeChild(pp); });
    stage.advance();  // p on 3 first, then kid on 2 destroys p and itself
    EXPECT_EQ(stage.root().childClip("p"), nullptr);
    stage.advance();
}

TEST_F(StageFixture, TapPressesAndReleasesTheObjectAtAPath) {
    rt::Clip* card2 = table->childClip("card2");
    listen(*card2);
    EXPECT_TRUE(stage.tap("table/card2"));
    // The exact list also shows that a tap sends no mouseOver first, unlike a press by stage
    // position.
    EXPECT_EQ(log, (std::vector<std::string>{"card2 mouseDown:card2", "card2 mouseUp:card2", "card2 click:card2"}));
    log.clear();
    EXPECT_TRUE(stage.tap("table/card2/glow"));
    EXPECT_EQ(log.back(), "card2 click:glow");
    log.clear();
    EXPECT_TRUE(stage.tap("table/card2/caption"));  // a text field: the clip under it takes the touch
    ASSERT_FALSE(log.empty());
    // The caption's centre is (25, 35) in the card, while the glow ends at y 30, so the card
    // itself is hit.
    EXPECT_EQ(log.back(), "card2 click:card2");  // the caption's centre lies beside the glow

    testsupport::TraceCapture trace;
    EXPECT_FALSE(stage.tap("table/nothing"));
    card2->setVisible(false);
    // A hidden clip is found by its path but refused, with a trace saying why.
    EXPECT_FALSE(stage.tap("table/card2"));
    EXPECT_TRUE(trace.contains("not shown"));
}

TEST_F(StageFixture, TreeDumpShowsNamesKindsPlacesFramesLabelsAndTexts) {
    table->childClip("card2")->setVisible(false);
    table->findText("card1.caption")->setText("Q");
    table->setPosition(3, 4);
    const nlohmann::json t = nlohmann::json::parse(*stage.tree().toJsonText());
    EXPECT_EQ(t["name"], "root");
    ASSERT_EQ(t["children"].size(), 1u);
    const auto& tab = t["children"][0];
    EXPECT_EQ(tab["name"], "table");
    EXPECT_EQ(tab["kind"], "clip");
    EXPECT_EQ(tab["label"], "main");
    EXPECT_EQ(tab["frame"], 1);
    EXPECT_EQ(tab["x"], 3.0);
    EXPECT_EQ(tab["y"], 4.0);
    ASSERT_EQ(tab["children"].size(), 3u);
    // A hidden clip stays in the dump, marked as not visible, so the child count above is still 3.
    EXPECT_EQ(tab["children"][1]["visible"], false);
    // Children keep the order of the art: the glow is at 0 and the caption at 1.
    const auto& caption = tab["children"][0]["children"][1];
    EXPECT_EQ(caption["kind"], "text");
    EXPECT_EQ(caption["text"], "Q");
    EXPECT_FALSE(caption.contains("children"));
    // A clip without labels still has the key, holding an empty string.
    EXPECT_EQ(tab["children"][0]["children"][0]["label"], "");
}

TEST_F(StageFixture, TreeDumpSurvivesTextsThatAreNotUtf8) {
    rt::ClipText* caption = table->findText("card1.caption");
    // C3 A9 is a valid two-byte character and must pass unchanged. FF can never occur in UTF-8,
    // and the second C3 starts a character that the space cuts short.
    caption->setText(std::string("ok \xC3\xA9 bad \xFF\xC3 end"));
    const std::string out = *stage.tree().toJsonText();
    // Each of the two bad bytes becomes its own replacement character (EF BF BD), and the text
    // around them is kept.
    EXPECT_NE(out.find("ok \xC3\xA9 bad \xEF\xBF\xBD\xEF\xBF\xBD end"), std::string::npos);
}

}  // namespace
