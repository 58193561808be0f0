/*
 * Builds a pop-up, hands it to PopUpManager and keeps it beside an origin object until something
 * closes it. Changes to content, skins, gaps or padding lead to layout(), which works in the
 * callout's own coordinates; positionRelativeToOrigin() picks a side, lays out again and then
 * moves the whole box. Two subscriptions, one on the origin and one on the stage, lead to close(),
 * which drops both. arrowPosition_ is shared by all of this: it decides which arrow is shown and
 * how much room measure() adds, so it has to be set before sizes are read.
 */
#include "runtime/kit/Callout.h"

#include <algorithm>

#include "runtime/display/DisplayEvents.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/kit/PopUpManager.h"

namespace rt {

namespace {
// Top, Bottom, Left and Right become 0 to 3, the slots of arrows_ and gaps_. layout() casts the
// other way, so the enum, both arrays and its loop have to change together.
size_t sideIndex(Callout::ArrowPosition side) { return static_cast<size_t>(side); }
}  // namespace

Callout::Callout() = default;

std::shared_ptr<Callout> Callout::show(DisplayObjectPtr content, DisplayObject& origin, Direction direction,
                                       bool isModal, const std::function<std::shared_ptr<Callout>()>& factory) {
    DisplayStage* stage = origin.stage();
    if (!stage) return nullptr;
    // A factory may be absent or return null; a plain Callout is made in both cases.
    std::shared_ptr<Callout> c = factory ? factory() : nullptr;
    if (!c) c = std::make_shared<Callout>();
    c->setContent(std::move(content));
    c->setDirection(direction);
    c->setOrigin(&origin);
    // Adding comes before placing and listening: positionRelativeToOrigin() returns early unless
    // the parent is a stage, and listenToStage() returns early without one.
    PopUpManager::addPopUp(c, *stage, isModal, false);
    c->open_ = true;
    c->positionRelativeToOrigin();
    c->listenToStage();
    return c;
}

void Callout::setContent(DisplayObjectPtr content) {
    // Setting the same object again returns before layout(), so content that has merely changed
    // size is not laid out again this way.
    if (content_ == content) return;
    if (content_ && content_->parent() == this) removeChild(content_.get());
    content_ = std::move(content);
    if (content_) addChild(content_);
    layout();
}

DisplayObject* Callout::origin() const { return origin_.get(); }

void Callout::setOrigin(DisplayObject* origin) {
    // The subscription to the former origin goes first, so that its removal from the stage can no
    // longer close this callout. With a null origin no new one is made, and later positioning
    // leaves the box where it is.
    originListener_.reset();
    origin_ = Weak<DisplayObject>(origin);
    if (origin) {
        originListener_ = listen(*origin, DisplayEvents::REMOVED_FROM_STAGE, [this](Event&) {
            if (open_) close(disposeOnSelfClose);
        });
    }
}

void Callout::setBackgroundSkin(DisplayObjectPtr skin) {
    if (background_ && background_->parent() == this) removeChild(background_.get());
    background_ = std::move(skin);
    // Index 0 puts the skin behind the content and the arrow.
    if (background_) addChildAt(background_, 0);
    layout();
}

DisplayObjectPtr& Callout::arrowSkin(ArrowPosition side) { return arrows_[sideIndex(side)]; }

void Callout::setArrowSkin(ArrowPosition side, DisplayObjectPtr skin) {
    DisplayObjectPtr& slot = arrowSkin(side);
    if (slot && slot->parent() == this) removeChild(slot.get());
    slot = std::move(skin);
    // The new skin has no parent here yet; layout() adds it if its side is the current one and
    // otherwise leaves it off the display.
    layout();
}

double Callout::arrowGap(ArrowPosition side) const { return gaps_[sideIndex(side)]; }

void Callout::setArrowGap(ArrowPosition side, double gap) {
    // Negative gaps are kept, as they let the arrow overlap the background; NaN and infinity
    // become 0.
    gaps_[sideIndex(side)] = std::isfinite(gap) ? gap : 0;
    layout();
}

void Callout::setPadding(double v) {
    padding_ = v > 0 ? v : 0;
    layout();
}

// Gives room to the current side only, so measure() and layout() can add up opposite sides without
// asking which is in use. A top arrow 20 high with a gap of -5 takes 15; with a gap of -30 the sum
// is -10 and the room is 0.
double Callout::arrowRoom(ArrowPosition side) const {
    if (side != arrowPosition_) return 0;
    const DisplayObjectPtr& a = arrows_[sideIndex(side)];
    if (!a) return 0;
    const bool vertical = side == ArrowPosition::Top || side == ArrowPosition::Bottom;
    return std::max(0.0, (vertical ? a->height() : a->width()) + arrowGap(side));
}

// Content of 100 by 40 with a padding of 10 and 15 of room for a top arrow measures 120 by 75.
void Callout::measure(double& width, double& height) const {
    const double cw = content_ ? content_->width() : 0, ch = content_ ? content_->height() : 0;
    width = cw + 2 * padding_ + arrowRoom(ArrowPosition::Left) + arrowRoom(ArrowPosition::Right);
    height = ch + 2 * padding_ + arrowRoom(ArrowPosition::Top) + arrowRoom(ArrowPosition::Bottom);
}

void Callout::layout() {
    if (isDisposed()) return;
    const double cw = content_ ? content_->width() : 0, ch = content_ ? content_->height() : 0;
    const double bx = arrowRoom(ArrowPosition::Left), by = arrowRoom(ArrowPosition::Top);
    const double bw = cw + 2 * padding_, bh = ch + 2 * padding_;
    if (background_) {
        background_->setPosition(bx, by);
        background_->setWidth(bw);
        background_->setHeight(bh);
    }
    if (content_) {
        // The content's drawing may not start at its own 0,0, so the scaled offset is taken out.
        // With bx 0, padding 10, b.x -5 and scale 2 the position is 20, which puts the visible
        // left edge at 10.
        const Rect b = content_->getBounds(content_.get());
        content_->setPosition(bx + padding_ - b.x * content_->scaleX(), by + padding_ - b.y * content_->scaleY());
    }
    // Keeps at most one of the four arrows as a child, whichever side was shown before.
    for (size_t i = 0; i < 4; ++i) {
        DisplayObjectPtr& a = arrows_[i];
        if (!a) continue;
        const bool shown = static_cast<ArrowPosition>(i) == arrowPosition_;
        if (shown && a->parent() != this) addChild(a);
        if (!shown && a->parent() == this) removeChild(a.get());
    }
    DisplayObjectPtr& a = arrows_[sideIndex(arrowPosition_)];
    if (a) {
        const double gap = arrowGap(arrowPosition_);
        // Sets only the coordinate that moves the arrow away from the background. The one along
        // the side depends on the origin and is set in positionRelativeToOrigin().
        switch (arrowPosition_) {
            case ArrowPosition::Top: a->setY(0); break;
            case ArrowPosition::Bottom: a->setY(by + bh + gap); break;
            case ArrowPosition::Left: a->setX(0); break;
            case ArrowPosition::Right: a->setX(bx + bw + gap); break;
        }
    }
}

void Callout::positionRelativeToOrigin() {
    DisplayObject* o = origin();
    const auto* stage = dynamic_cast<const DisplayStage*>(parent());
    if (!o || !stage) return;
    const Rect ob = o->getBounds(nullptr);
    const double sw = stage->stageWidth(), sh = stage->stageHeight();
    Direction d = direction_;
    if (d == Direction::Any) {
        // Below when it fits, else above, else on the side with the most room.
        arrowPosition_ = ArrowPosition::Top;
        layout();
        const double h = actualHeight(), w = actualWidth();
        const double below = sh - ob.bottom(), above = ob.top(), right = sw - ob.right(), left = ob.left();
        // On a stage 600 high, with the origin's bottom at 500 and h at 100, there is 100 below
        // but 116 is needed, so the space above is tried next.
        if (below >= h + STAGE_PADDING) {
            d = Direction::Down;
        } else if (above >= h + STAGE_PADDING) {
            d = Direction::Up;
        } else if (right >= w + STAGE_PADDING || left >= w + STAGE_PADDING) {
            // One side with enough room is sufficient, because the roomier side is taken and must
            // then fit too. A tie goes right.
            d = right >= left ? Direction::Right : Direction::Left;
        } else {
            d = below >= above ? Direction::Down : Direction::Up;
        }
    }
    // The arrow stands on the side that faces the origin, opposite to the direction of the
    // callout. The layout after it is needed before w and h are read, since the arrow's room may
    // have moved from the height to the width.
    arrowPosition_ = d == Direction::Down    ? ArrowPosition::Top
                     : d == Direction::Up    ? ArrowPosition::Bottom
                     : d == Direction::Right ? ArrowPosition::Left
                                             : ArrowPosition::Right;
    layout();
    const double w = actualWidth(), h = actualHeight();
    const Point c = ob.center();
    // The outer max wins when the box is too large for both margins. On a stage 400 wide, a box of
    // 100 may start from 16 to 284; for a box of 390 the upper limit is -6 and x becomes 16.
    auto clampX = [&](double x) { return std::max(STAGE_PADDING, std::min(x, sw - STAGE_PADDING - w)); };
    auto clampY = [&](double y) { return std::max(STAGE_PADDING, std::min(y, sh - STAGE_PADDING - h)); };
    double x = 0, y = 0;
    switch (d) {
        case Direction::Down:
            x = clampX(c.x - w / 2);
            y = ob.bottom();
            break;
        case Direction::Up:
            x = clampX(c.x - w / 2);
            y = ob.top() - h;
            break;
        case Direction::Right:
            x = ob.right();
            y = clampY(c.y - h / 2);
            break;
        case Direction::Left:
        // Any has been replaced by a real direction before this switch; its label only completes
        // the enum.
        case Direction::Any:
            x = ob.left() - w;
            y = clampY(c.y - h / 2);
            break;
    }
    setPosition(x, y);
    // The arrow points at the origin's centre, within the background's side.
    DisplayObjectPtr& a = arrows_[sideIndex(arrowPosition_)];
    if (a) {
        const double bx = arrowRoom(ArrowPosition::Left), by = arrowRoom(ArrowPosition::Top);
        const double cw = content_ ? content_->width() : 0, ch = content_ ? content_->height() : 0;
        const double bw = cw + 2 * padding_, bh = ch + 2 * padding_;
        // Subtracting x or y turns the origin's centre into callout coordinates: centre 50, box at
        // 16 and an arrow 20 wide give 24. The inner max keeps the upper limit from falling below
        // the lower one when the arrow is larger than the background, which std::clamp requires.
        if (arrowPosition_ == ArrowPosition::Top || arrowPosition_ == ArrowPosition::Bottom) {
            a->setX(std::clamp(c.x - x - a->width() / 2, bx, std::max(bx, bx + bw - a->width())));
        } else {
            a->setY(std::clamp(c.y - y - a->height() / 2, by, std::max(by, by + bh - a->height())));
        }
    }
}

void Callout::listenToStage() {
    stageListener_.reset();
    DisplayStage* s = stage();
    if (!s) return;
    stageListener_ = listen(*s, DisplayEvents::TOUCH, [this](Event& e) {
        TouchEvent* te = TouchEvent::from(e);
        if (!te || !open_) return;
        for (const Touch& t : te->touches()) {
            const bool began = t.phase == TouchPhase::Began && closeOnTouchBeganOutside;
            const bool ended = t.phase == TouchPhase::Ended && closeOnTouchEndedOutside;
            if (!began && !ended) continue;
            DisplayObject* target = t.target();
            // The callout and its descendants count as inside. A touch without a target counts as
            // outside.
            if (target == this || (target && contains(target))) continue;
            close(disposeOnSelfClose);
            // Stops at once, since close() may have disposed the callout.
            return;
        }
    });
}

void Callout::unlisten() {
    stageListener_.reset();
    originListener_.reset();
}

void Callout::close(bool dispose) {
    // Taking it off the display may drop the last handle to it.
    const auto self = handle();
    const bool wasOpen = open_;
    // Cleared before the removal and the event, so a nested close(), from the origin's listener or
    // a CLOSE handler, does not raise CLOSE a second time.
    open_ = false;
    unlisten();
    // When the manager answers false, the callout is taken from whatever parent it has.
    if (!PopUpManager::removePopUp(this, false)) removeFromParent();
    if (wasOpen) dispatchEventWith(KitEvents::CLOSE);
    if (dispose) {
        // Content that must outlive the callout is detached and its handle dropped first, so
        // disposing the callout does not reach it.
        if (!disposeContent && content_) {
            if (content_->parent() == this) removeChild(content_.get());
            content_.reset();
        }
        this->dispose();
    }
}

void Callout::onDispose() {
    unlisten();
    open_ = false;
    // Repeats the detaching in close() for a callout that is disposed directly.
    if (!disposeContent && content_ && content_->parent() == this) removeChild(content_.get());
    content_.reset();
    background_.reset();
    // Arrows of the sides not in use are not children, so a walk over the children would miss
    // them; each is disposed here.
    for (auto& a : arrows_) {
        if (a) a->dispose();
        a.reset();
    }
    Control::onDispose();
}

}  // namespace rt
