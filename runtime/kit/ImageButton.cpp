/*
 * Shows a texture with optional text as a button and raises TRIGGERED when a press is let go over
 * it. Setters and touch handling change plain fields and then call refresh(), which brings the
 * image, scale, alpha and text in line with them. touchId_ is the finger being followed, -1 for
 * none, and down_state_ tells whether the button is drawn pressed. Size and hit area come from the
 * up texture alone, so they stay put while the contents shrink or another texture shows.
 */
#include "runtime/kit/ImageButton.h"

#include "runtime/display/DisplayEvents.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/kit/ExclusiveTouch.h"

namespace rt {

ImageButton::ImageButton(TexturePtr upState, std::string text, TexturePtr downState)
    : up_(std::move(upState)), down_(std::move(downState)), text_(std::move(text)) {
    contents_ = std::make_shared<Sprite>();
    contents_->setName("contents");
    image_ = std::make_shared<Image>(up_);
    image_->setName("image");
    contents_->addChild(image_);
    addChild(contents_);
    addEventListener(DisplayEvents::TOUCH, [this](Event& e) { onTouch(e); });
    refresh();
}

void ImageButton::setUpState(TexturePtr texture) {
    up_ = std::move(texture);
    refresh();
}

void ImageButton::setDownState(TexturePtr texture) {
    down_ = std::move(texture);
    refresh();
}

void ImageButton::setText(const std::string& text) {
    text_ = text;
    refresh();
}

void ImageButton::setTextFormat(const std::string& fontName, double fontSize, uint32_t color) {
    font_ = fontName;
    fontSize_ = fontSize;
    fontColor_ = color;
    refresh();
}

void ImageButton::setEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    // Disabling forgets the press in progress, so letting go afterwards triggers nothing.
    if (!v) {
        touchId_ = -1;
        down_state_ = false;
    }
    refresh();
}

double ImageButton::width() const { return (up_ ? up_->width() : 0) * scaleX(); }
double ImageButton::height() const { return (up_ ? up_->height() : 0) * scaleY(); }

Rect ImageButton::getBounds(const DisplayObject* targetSpace) const {
    return boundsOf(Rect(0, 0, up_ ? up_->width() : 0, up_ ? up_->height() : 0), targetSpace);
}

void ImageButton::refresh() {
    // onDispose() drops image_ and contents_, which are used below without a null test, so a late
    // setter has to stop here.
    if (isDisposed()) return;
    const double w = up_ ? up_->width() : 0, h = up_ ? up_->height() : 0;
    const TexturePtr& shown = down_state_ && down_ ? down_ : up_;
    image_->setTexture(shown);
    if (shown) image_->setSize(shown->width(), shown->height());
    // The contents shrink only when no down texture can show the press. Half of the lost size
    // becomes the offset, which keeps them centred: at a scale of 0.9 a width of 100 gives an x of
    // 5.
    const bool shrink = down_state_ && !down_;
    contents_->setScale(shrink ? SCALE_WHEN_DOWN : 1);
    contents_->setPosition(shrink ? w * (1 - SCALE_WHEN_DOWN) / 2 : 0, shrink ? h * (1 - SCALE_WHEN_DOWN) / 2 : 0);
    setAlpha(enabled_ ? 1 : ALPHA_WHEN_DISABLED);
    // Text needs both a string and a font name. If either is missing the field is disposed, and a
    // later refresh makes a new one.
    if (text_.empty() || font_.empty()) {
        if (field_) {
            field_->removeFromParent(true);
            field_.reset();
        }
        return;
    }
    if (!field_) {
        field_ = std::make_shared<TextField>(w, h);
        field_->setName("text");
        field_->setTouchable(false);
        // The field sits inside contents_ so that it shrinks together with the image.
        contents_->addChild(field_);
    }
    field_->setSize(w, h);
    field_->setText(text_);
    field_->setFontName(font_);
    field_->setFontSize(fontSize_);
    field_->setColor(fontColor_);
}

void ImageButton::onTouch(Event& e) {
    TouchEvent* te = TouchEvent::from(e);
    if (!te || !enabled_ || isDisposed()) return;
    // One finger is followed at a time; others that begin on the button are ignored until it is
    // done.
    if (touchId_ < 0) {
        if (const Touch* t = te->getTouch(this, TouchPhase::Began)) {
            touchId_ = t->id;
            down_state_ = true;
            refresh();
        }
        return;
    }
    const Touch* t = te->getTouch(this, std::nullopt, touchId_);
    if (!t) return;
    const bool over = Rect(0, 0, up_ ? up_->width() : 0, up_ ? up_->height() : 0).contains(t->getLocation(*this));
    // Tested before the phase, so a touch claimed by a scroller ends the press without a trigger
    // even if this event is its release.
    if (ExclusiveTouch::claimedByOther(touchId_, this)) {
        touchId_ = -1;
        down_state_ = false;
        refresh();
        return;
    }
    if (t->phase == TouchPhase::Moved) {
        // Refreshes only when the finger crosses the edge; sliding back in presses the button
        // again.
        if (over != down_state_) {
            down_state_ = over;
            refresh();
        }
    } else if (t->phase == TouchPhase::Ended) {
        // The button is back at rest before the event goes out, and nothing is touched after it,
        // so a handler may disable or dispose the button.
        touchId_ = -1;
        down_state_ = false;
        refresh();
        if (over) dispatchEventWith(DisplayEvents::TRIGGERED, true);
    }
}

// Answers with the button itself instead of a child, over the whole up texture's rectangle;
// without an up texture that rectangle has no size.
DisplayObject* ImageButton::hitTestSelf(const Point& local) {
    return Rect(0, 0, up_ ? up_->width() : 0, up_ ? up_->height() : 0).contains(local) ? this : nullptr;
}

void ImageButton::onDispose() {
    // The textures are shared (atlas regions): whoever owns them disposes them.
    up_.reset();
    down_.reset();
    image_.reset();
    field_.reset();
    contents_.reset();
    Sprite::onDispose();
}

}  // namespace rt
