/*
 * Checks the path of a touch from raw input to the listeners of display nodes. Input calls only
 * queue; advancing the processor finds the node under the point and sends an event that bubbles
 * from it up to the stage. The tests log what each node heard as short strings and compare the
 * whole sequence, so order counts as much as content. Much of the rest concerns lifetime:
 * listeners here remove, dispose and release the nodes through which the event is still
 * travelling.
 */
#include <gtest/gtest.h>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/TapTrigger.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/display/TouchProcessor.h"
#include "tests/runtime/display/DisplayTestSupport.h"
#include "tests/support/TraceCapture.h"

namespace {

using displaytest::quad;
using displaytest::sprite;

// A failed cast, or a null target, gives "?" instead of a crash, so a wrong target shows up in the
// compared strings.
std::string nameOf(rt::EventDispatcher* d) {
    auto* o = dynamic_cast<rt::DisplayObject*>(d);
    return o ? o->name() : "?";
}

// The processor refers to the stage, so the stage is declared first and destroyed after it. The
// fixture's own pointers keep nodes alive, which is why the lifetime tests must reset them before
// expecting anything to expire.
struct TouchFixture : ::testing::Test {
    rt::DisplayStage stage{960, 640};
    rt::TouchProcessor touches{stage};
    std::shared_ptr<rt::Sprite> window = sprite("window");
    std::shared_ptr<rt::Sprite> button = sprite("button");
    std::shared_ptr<rt::Quad> face = quad("face", 100, 50);
    std::shared_ptr<rt::Quad> below = quad("below", 960, 640);
    std::vector<std::string> heard;

    void SetUp() override {
        // Added first, this full-size quad lies under everything and catches touches that miss the
        // window.
        stage.addChild(below);
        stage.addChild(window);
        window->addChild(button);
        button->addChild(face);
        // The two offsets add up, so the face covers x 110 to 210 and y 110 to 160 on the stage.
        // The coordinates in the tests are chosen against that box.
        window->setPosition(100, 100);
        button->setPosition(10, 10);
    }
    // An entry reads listener<target:phase. The touch is looked up relative to the listening node,
    // so "none" means the event carries no touch inside that node. The node is captured by
    // reference and must be alive whenever its listener runs.
    void record(rt::DisplayObject& node) {
        node.addEventListener(rt::DisplayEvents::TOUCH, [this, &node](rt::Event& e) {
            auto* te = rt::TouchEvent::from(e);
            const rt::Touch* t = te ? te->getTouch(&node) : nullptr;
            heard.push_back(node.name() + "<" + nameOf(e.target) + ":" + (t ? rt::touchPhaseName(t->phase) : "none"));
        });
    }
    // Press and release are both queued before the single advance, so one step has to deliver the
    // two in order.
    void tapAt(double x, double y) {
        touches.touchDown(1, x, y);
        touches.touchUp(1, x, y);
        touches.advanceTime(0.016);
    }
};

TEST_F(TouchFixture, TouchEventsBubbleFromTheTargetWithTheirPhases) {
    for (rt::DisplayObject* n :
         std::initializer_list<rt::DisplayObject*>{face.get(), button.get(), window.get(), &stage})
        record(*n);
    bool sawCurrentTarget = false;
    button->addEventListener(rt::DisplayEvents::TOUCH, [&](rt::Event& e) {
        // Overwritten by every event, so the final value speaks for the last one, the release.
        sawCurrentTarget =
            e.currentTarget == button.get() && e.target == face.get() && e.phase == rt::EventPhase::Bubbling;
        // Asking for the began phase gives null for the later moved and ended events, hence the
        // check. For the press, (115, 116) less the offset of (110, 110) is (5, 6); the face sits
        // at the button's origin, so both give the same point.
        const rt::Touch* t = rt::TouchEvent::from(e)->getTouch(button.get(), rt::TouchPhase::Began);
        if (t) {
            EXPECT_EQ(t->getLocation(*button), rt::Point(5, 6));
            EXPECT_EQ(t->getLocation(*face), rt::Point(5, 6));
        }
    });
    touches.touchDown(1, 115, 116);
    touches.touchMove(1, 500, 500);  // off the button: the touch keeps its target
    touches.touchUp(1, 500, 500);
    touches.advanceTime(0.016);
    EXPECT_TRUE(sawCurrentTarget);
    // Each phase climbs the complete chain before the next one starts.
    EXPECT_EQ(heard, (std::vector<std::string>{"face<face:began", "button<face:began", "window<face:began",
                                               "stage<face:began", "face<face:moved", "button<face:moved",
                                               "window<face:moved", "stage<face:moved", "face<face:ended",
                                               "button<face:ended", "window<face:ended", "stage<face:ended"}));
    EXPECT_TRUE(touches.touches().empty());
}

TEST_F(TouchFixture, StoppingPropagationKeepsAncestorsFromHearing) {
    record(*window);
    record(*button);
    // The button's own recording still happens; only the window above it goes without.
    button->addEventListener(rt::DisplayEvents::TOUCH, [](rt::Event& e) { e.stopPropagation(); });
    tapAt(120, 120);
    EXPECT_EQ(heard, (std::vector<std::string>{"button<face:began", "button<face:ended"}));
}

TEST_F(TouchFixture, HiddenUntouchableAndGroupedNodes) {
    record(*below);
    record(*face);
    record(*button);
    // Turning off the button also takes its child out of the search, and the touch falls through
    // to the quad beneath instead of stopping at the window.
    button->setTouchable(false);
    tapAt(120, 120);
    EXPECT_EQ(heard, (std::vector<std::string>{"below<below:began", "below<below:ended"}));
    heard.clear();
    button->setTouchable(true);
    window->setVisible(false);
    tapAt(120, 120);
    EXPECT_EQ(heard.front(), "below<below:began");
    heard.clear();
    window->setVisible(true);
    button->setTouchGroup(true);
    tapAt(120, 120);
    EXPECT_EQ(heard.front(), "button<button:began");  // the face is no target of its own
    heard.clear();
    below->removeFromParent();
    tapAt(900, 600);  // nothing there: the stage itself
    // Registered after the first tap, so the two entries are the press and release of the second
    // one.
    stage.addEventListener(rt::DisplayEvents::TOUCH, [&](rt::Event& e) { heard.push_back(nameOf(e.target)); });
    tapAt(900, 600);
    EXPECT_EQ(heard, (std::vector<std::string>{"stage", "stage"}));
}

TEST_F(TouchFixture, AReplacedHitTestWidensTheAreaAndKeepsChildrenOut) {
    // A 40 x 40 picture whose touch area is 1.5 times its box about the centre.
    auto icon = sprite("icon");
    auto picture = quad("picture", 40, 40);
    icon->addChild(picture);
    icon->setPosition(300, 300);
    stage.addChild(icon);
    // The override works in the icon's own coordinates. Half as much again of 40 is 60, which
    // leaves a margin of 10 on each side. It returns the icon even over the picture, so the child
    // is never picked.
    icon->setHitTestOverride([](rt::DisplayObject& self, const rt::Point& p) -> rt::DisplayObject* {
        return rt::Rect(-10, -10, 60, 60).contains(p) ? &self : nullptr;
    });
    EXPECT_EQ(icon->hitTest({-9, -9}), icon.get());
    EXPECT_EQ(icon->hitTest({-11, 20}), nullptr);
    EXPECT_EQ(icon->hitTest({20, 20}), icon.get());
    // With the icon at (300, 300), stage point (291, 291) becomes (-9, -9), just inside; (289,
    // 320) becomes (-11, 20), just outside.
    EXPECT_EQ(stage.hitTest({291, 291}), icon.get());
    EXPECT_EQ(stage.hitTest({289, 320}), below.get());
    // Visibility and touchability are decided before the override has a say.
    icon->setVisible(false);
    EXPECT_EQ(icon->hitTest({20, 20}), nullptr);
    icon->setVisible(true);
    icon->setTouchable(false);
    EXPECT_EQ(stage.hitTest({291, 291}), below.get());
}

TEST_F(TouchFixture, AHandlerMayRemoveTheWindowItsNodeBelongsTo) {
    record(*window);
    std::weak_ptr<rt::Sprite> watch = window;
    face->addEventListener(rt::DisplayEvents::TOUCH, [this](rt::Event&) {
        // The listener runs again for the later move and release, when the pointer is already
        // empty.
        if (!window) return;
        window->removeFromParent();
        window.reset();  // the stage held the last reference
    });
    touches.touchDown(1, 120, 120);
    touches.advanceTime(0.016);
    // The chain was fixed when the dispatch began: the window still heard it, and lived until
    // the dispatch ended.
    EXPECT_EQ(heard, (std::vector<std::string>{"window<face:began"}));
    EXPECT_TRUE(watch.expired());
    // The rest of the touch still reaches the face (held here), no longer the window.
    touches.touchMove(1, 130, 130);
    touches.touchUp(1, 130, 130);
    touches.advanceTime(0.016);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_TRUE(touches.touches().empty());
}

TEST_F(TouchFixture, DisposalDuringADispatchWaitsForItsEnd) {
    record(*window);
    record(stage);
    std::weak_ptr<rt::Sprite> watchWindow = window;
    std::weak_ptr<rt::Quad> watchFace = face;
    bool pendingDuring = false, stillNamed = false;
    face->addEventListener(rt::DisplayEvents::TOUCH, [&](rt::Event&) {
        // Passing true asks for disposal as well, but inside a dispatch that request only becomes
        // pending. The flags are sampled here because they would read differently once the
        // dispatch is over.
        window->removeFromParent(true);  // close the window, parts and all
        face->dispose();
        pendingDuring = window->isDisposePending() && !window->isDisposed();
        stillNamed = face->name() == "face";  // the node that handles the event is still whole
        // With the fixture's references gone, only the running dispatch keeps these nodes alive
        // until the event has finished climbing.
        window.reset();
        button.reset();
        face.reset();
    });
    touches.touchDown(1, 120, 120);
    touches.advanceTime(0.016);
    EXPECT_TRUE(pendingDuring);
    EXPECT_TRUE(stillNamed);
    // The stage still hears the bubbling event, but the face is no longer inside it.
    EXPECT_EQ(heard, (std::vector<std::string>{"window<face:began", "stage<face:none"}));
    EXPECT_TRUE(watchWindow.expired());
    EXPECT_TRUE(watchFace.expired());
    EXPECT_EQ(rt::DisplayObject::dispatchDepth(), 0);
    // The touch outlived its target, so the release has nobody to go to and must add no entry.
    touches.touchUp(1, 120, 120);
    touches.advanceTime(0.016);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(TouchFixture, ClosingAWindowFromTheRemovedNoticeOfItsOwnPart) {
    auto bg = quad("bg", 10, 10);
    // Put at index 0, it is the first part the loop below takes out, so its notice closes the
    // window while the loop is still busy with it.
    window->addChildAt(bg, 0);
    int closes = 0;
    bg->addEventListener(rt::DisplayEvents::REMOVED, [&](rt::Event&) {
        ++closes;
        if (window) window->removeFromParent(true);
    });
    std::weak_ptr<rt::Sprite> watch = window;
    // Taking the parts out one by one, as a window's own clean-up does.
    while (window && window->numChildren() > 0) window->removeChildAt(0, true);
    window.reset();
    button.reset();
    face.reset();
    // Closing the window from inside the notice must not announce the same removal a second time.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(bg->isDisposed());
}

TEST_F(TouchFixture, HoverTellsTheNodeItLeft) {
    record(*face);
    record(*below);
    touches.hover(120, 120);
    touches.hover(121, 121);
    touches.hover(700, 600);
    touches.advanceTime(0.016);
    // Leaving is told to the old node by an event without a touch in it, and this comes before the
    // new node hears of the pointer.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"face<face:hover", "face<face:hover", "face<face:none", "below<below:hover"}));
    heard.clear();
    // Pressing produces no leaving notice for the quad hovered before: the log holds just the
    // press and the release.
    touches.touchDown(0, 120, 120);  // the mouse presses where it hovers
    touches.hover(300, 300);         // no hovering while pressed
    touches.touchUp(0, 120, 120);
    touches.advanceTime(0.016);
    EXPECT_EQ(heard, (std::vector<std::string>{"face<face:began", "face<face:ended"}));
}

TEST_F(TouchFixture, TapsCountWhenQuickAndClose) {
    std::vector<int> counts;
    face->addEventListener(rt::DisplayEvents::TOUCH, [&](rt::Event& e) {
        if (const rt::Touch* t = rt::TouchEvent::from(e)->getTouch(face.get(), rt::TouchPhase::Began)) {
            counts.push_back(t->tapCount);
        }
    });
    // The second tap is 2 and 1 units away and one step later, so it counts as 2. A second's pause
    // starts over at 1, and so does a tap 60 units to the side.
    tapAt(120, 120);
    tapAt(122, 121);
    touches.advanceTime(1);
    tapAt(120, 120);
    tapAt(180, 140);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1}));
}

TEST_F(TouchFixture, TapOnANodeTriggersAndTheTriggerBubbles) {
    rt::TapTrigger::attach(*button);
    std::vector<std::string> triggered;
    stage.addEventListener(rt::DisplayEvents::TRIGGERED, [&](rt::Event& e) { triggered.push_back(nameOf(e.target)); });
    // The tap is only queued, as a press and a release, which is why two inputs wait and nothing
    // has triggered yet. The touch lands on the face, but the trigger names the button it was
    // attached to.
    EXPECT_TRUE(touches.tap(*button));
    EXPECT_EQ(touches.queued(), 2u);
    touches.advanceTime(0.016);
    EXPECT_EQ(triggered, std::vector<std::string>{"button"});

    // Down on the button, up elsewhere: no trigger.
    touches.touchDown(2, 120, 120);
    touches.touchMove(2, 600, 600);
    touches.touchUp(2, 600, 600);
    touches.advanceTime(0.016);
    EXPECT_EQ(triggered.size(), 1u);

    auto offStage = sprite("off");
    EXPECT_FALSE(touches.tap(*offStage));
}

TEST_F(TouchFixture, ATriggerThatClosesItsWindowIsSafe) {
    rt::TapTrigger::attach(*button);
    // The trigger is raised while advanceTime is still working through the release, so the window
    // disappears beneath both the trigger and the touch that caused it. Only the background quad
    // should remain on the stage.
    window->addEventListener(rt::DisplayEvents::TRIGGERED, [this](rt::Event&) {
        window->removeFromParent(true);
        window.reset();
        button.reset();
        face.reset();
    });
    touches.tap(*button);
    touches.advanceTime(0.016);
    EXPECT_EQ(stage.numChildren(), 1);
}

TEST(TouchProcessor, RunsInTheInputPhaseAndInputFromHandlersWaitsAFrame) {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    rt::DisplayStage stage(960, 640);
    rt::TouchProcessor touches(stage);
    touches.attach(pulse);
    auto target = quad("target", 100, 100);
    stage.addChild(target);
    std::vector<std::string> seen;
    pulse.add(rt::FramePulse::Phase::Frame, [&](double) { seen.push_back("frame"); });
    target->addEventListener(rt::DisplayEvents::TOUCH, [&](rt::Event& e) {
        const rt::Touch* t = rt::TouchEvent::from(e)->getTouch(target.get());
        seen.push_back(rt::touchPhaseName(t->phase));
        // Queued from inside a dispatch, this release must not be handled in the same pass;
        // "ended" appears only in the following frame.
        if (t->phase == rt::TouchPhase::Began) touches.touchUp(1, 10, 10);
    });
    touches.touchDown(1, 10, 10);
    EXPECT_TRUE(seen.empty());
    pulse.setFrameRate(60);
    loop.advance(1000.0 / 60);
    // "began" ahead of "frame" shows that input is handled before the frame callbacks of the same
    // pulse.
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "frame"}));
    loop.advance(1000.0 / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "frame", "ended", "frame"}));

    // Unknown touches and impossible coordinates are ignored.
    touches.touchMove(9, 10, 10);
    touches.touchUp(9, 10, 10);
    touches.touchDown(3, std::nan(""), 1);
    loop.advance(1000.0 / 60);
    // Just one more "frame" was added to the four entries, so none of the ignored input reached
    // the target.
    EXPECT_EQ(seen.size(), 5u);

    // Cancelling ends a touch that is down.
    touches.touchDown(4, 10, 10);
    loop.advance(1000.0 / 60);
    touches.cancelTouches();
    EXPECT_EQ(seen.back(), "ended");
    EXPECT_TRUE(touches.touches().empty());
}

}  // namespace
