/*
 * Keeps a button's look in step with its touches. onTouch() follows one touch by id and calls
 * setState(), which swaps the skin and then reports the change; refreshSkin() places the skin and
 * has the label refitted to it. While a press is held, a frame listener tests for a long press,
 * and its result decides whether the release still triggers.
 */
#include "runtime/kit/Button.h"

#include <cmath>

#include "runtime/display/DisplayEvents.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/kit/ExclusiveTouch.h"

namespace rt {

Button::Button() {
    addEventListener(DisplayEvents::TOUCH, [this](Event& e) { onTouch(e); });
}

double Button::now() {
    GpuRuntime* r = GpuRuntime::current();
    return r ? r->timeSeconds() : 0;
}

void Button::setSkin(DisplayObjectPtr& slot, DisplayObjectPtr skin) {
    if (slot == skin) return;
    slot = std::move(skin);
    refreshSkin();
}

void Button::setDefaultSkin(DisplayObjectPtr skin) { setSkin(defaultSkin_, std::move(skin)); }
void Button::setUpSkin(DisplayObjectPtr skin) { setSkin(upSkin_, std::move(skin)); }
void Button::setDownSkin(DisplayObjectPtr skin) { setSkin(downSkin_, std::move(skin)); }
void Button::setHoverSkin(DisplayObjectPtr skin) { setSkin(hoverSkin_, std::move(skin)); }
void Button::setDisabledSkin(DisplayObjectPtr skin) { setSkin(disabledSkin_, std::move(skin)); }

DisplayObjectPtr Button::skinForState(ButtonState state) const {
    const DisplayObjectPtr* own = nullptr;
    switch (state) {
        case ButtonState::Up: own = &upSkin_; break;
        case ButtonState::Down: own = &downSkin_; break;
        case ButtonState::Hover: own = &hoverSkin_; break;
        case ButtonState::Disabled: own = &disabledSkin_; break;
    }
    return *own ? *own : defaultSkin_;
}

void Button::refreshSkin() {
    if (isDisposed()) return;
    DisplayObjectPtr want = skinForState(state_);
    if (want != shown_) {
        // The old skin may have been given to another parent since; then it is left there.
        if (shown_ && shown_->parent() == this) removeChild(shown_.get());
        shown_ = std::move(want);
    }
    if (shown_) {
        if (shown_->parent() != this) {
            addChildAt(shown_, 0);
        } else if (getChildIndex(shown_.get()) != 0) {
            setChildIndex(shown_.get(), 0);
        }
        // An explicit size stretches the skin; otherwise the skin keeps its own size and measure()
        // reports it for the button.
        if (hasExplicitWidth()) shown_->setWidth(actualWidth());
        if (hasExplicitHeight()) shown_->setHeight(actualHeight());
    }
    refreshLabel();
}

void Button::sizeChanged() { refreshSkin(); }

void Button::measure(double& width, double& height) const {
    width = height = 0;
    if (shown_) {
        width = shown_->width();
        height = shown_->height();
    } else if (labelField_) {
        // Without a skin the size reaches to the right and bottom edges of the text, so an offset
        // of the text counts too.
        const Rect r = labelField_->textBounds();
        width = r.right();
        height = r.bottom();
    }
}

void Button::setLabel(const std::string& label) {
    if (label == label_) return;
    label_ = label;
    refreshLabel();
}

void Button::setLabelFormat(const std::string& fontName, double fontSize, uint32_t color) {
    labelFont_ = fontName;
    labelSize_ = fontSize;
    labelColor_ = color;
    refreshLabel();
}

void Button::refreshLabel() {
    if (label_.empty() || labelFont_.empty()) {
        if (labelField_) {
            labelField_->removeFromParent(true);
            labelField_.reset();
        }
        return;
    }
    const double w = shown_ ? shown_->width() : 0, h = shown_ ? shown_->height() : 0;
    if (!labelField_) {
        labelField_ = std::make_shared<TextField>(w, h);
        labelField_->setName("label");
        labelField_->setTouchable(false);
        addChild(labelField_);
    }
    labelField_->setText(label_);
    labelField_->setFontName(labelFont_);
    labelField_->setFontSize(labelSize_);
    labelField_->setColor(labelColor_);
    if (w > 0 && h > 0) labelField_->setSize(w, h);
    // Moved to the end so that it is drawn over the skin and other children.
    if (labelField_->parent() == this) setChildIndex(labelField_.get(), numChildren() - 1);
}

void Button::setIsEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled_) {
        // Drops the press, so lifting the finger later raises no trigger, even if the button is
        // enabled again by then.
        touchId_ = -1;
        stopFrameTest();
        setState(ButtonState::Disabled);
    } else {
        setState(ButtonState::Up);
    }
}

void Button::setLongPressDuration(double seconds) {
    if (std::isfinite(seconds) && seconds >= 0) longPressDuration_ = seconds;
}

void Button::setState(ButtonState state) {
    // While disabled, any other state is overridden, so enabled_ must be set before a call that
    // should show Up.
    if (!enabled_) state = ButtonState::Disabled;
    if (state == state_) return;
    const ButtonState before = state_;
    state_ = state;
    // The skin changes before the event goes out, so listeners see the new look.
    refreshSkin();
    onStateChange(before, state);
}

void Button::onStateChange(ButtonState, ButtonState) { emit(KitEvents::STATE_CHANGE, false); }

void Button::onTriggered() { emit(DisplayEvents::TRIGGERED, false); }

bool Button::emit(const std::string& type, bool bubbles, std::any data) {
    return dispatchEventWith(type, bubbles, std::move(data));
}

void Button::checkLongPress(double nowSeconds) {
    // With 0.5 seconds and a press begun at 10.0, a frame at 10.4 returns and one at 10.5 raises
    // the event; the flag, set first, stops later frames.
    if (hasLongPressed_ || nowSeconds - touchBeganTime_ < longPressDuration_) return;
    hasLongPressed_ = true;
    emit(KitEvents::LONG_PRESS, false);
}

void Button::startFrameTest() {
    stopFrameTest();
    GpuRuntime* r = GpuRuntime::current();
    if (!r) return;
    frameTest_ = listen(*r, GpuRuntime::ENTER_FRAME, [this](Event&) {
        if (touchId_ >= 0 && longPressEnabled_) checkLongPress(now());
    });
}

void Button::stopFrameTest() { frameTest_.reset(); }

bool Button::isOver(const Touch& t) {
    const Point p = t.getLocation(*this);
    return Rect(0, 0, actualWidth(), actualHeight()).contains(p);
}

void Button::onTouch(Event& e) {
    TouchEvent* te = TouchEvent::from(e);
    if (!te || isDisposed()) return;
    if (!enabled_) {
        touchId_ = -1;
        return;
    }
    if (touchId_ >= 0) {
        // An event carries every current touch, so the pressing one is picked by id; a second
        // finger does not take over the press.
        const Touch* t = te->getTouch(this, std::nullopt, touchId_);
        if (!t) return;
        // The press ends without a trigger once something else claims the touch.
        if (ExclusiveTouch::claimedByOther(touchId_, this)) {
            touchId_ = -1;
            stopFrameTest();
            setState(ButtonState::Up);
            return;
        }
        if (t->phase == TouchPhase::Moved) {
            setState(keepDown_ || isOver(*t) ? ButtonState::Down : ButtonState::Up);
        } else if (t->phase == TouchPhase::Ended) {
            // Both answers are taken and the press is cleared before the state event, whose
            // listeners may resize the button or change its state.
            const bool over = isOver(*t);
            const bool longPressed = hasLongPressed_;
            touchId_ = -1;
            stopFrameTest();
            setState(ButtonState::Up);
            if (over && !longPressed) onTriggered();
        }
        return;
    }
    if (const Touch* t = te->getTouch(this, TouchPhase::Began)) {
        if (ExclusiveTouch::claimedByOther(t->id, this)) return;
        touchId_ = t->id;
        hasLongPressed_ = false;
        touchBeganTime_ = now();
        setState(ButtonState::Down);
        if (longPressEnabled_) startFrameTest();
        return;
    }
    if (te->getTouch(this, TouchPhase::Hover)) {
        setState(ButtonState::Hover);
        return;
    }
    // The event holds no hover for this button, as when the pointer has moved to another node, so
    // the hover look ends.
    if (state_ == ButtonState::Hover) setState(ButtonState::Up);
}

DisplayObject* Button::hitTestSelf(const Point& local) {
    // The whole rectangle counts, gaps in the skin included. Beyond it, whatever Control finds is
    // reported as the button itself.
    if (Rect(0, 0, actualWidth(), actualHeight()).contains(local)) return this;
    return Control::hitTestSelf(local) ? this : nullptr;
}

void Button::onDispose() {
    stopFrameTest();
    // Skins that are not on display need not be children of the button, so each slot is disposed
    // here rather than only the shown one.
    for (DisplayObjectPtr* s : {&defaultSkin_, &upSkin_, &downSkin_, &hoverSkin_, &disabledSkin_}) {
        if (*s) (*s)->dispose();
    }
    shown_.reset();
    labelField_.reset();
    Control::onDispose();
}

}  // namespace rt
