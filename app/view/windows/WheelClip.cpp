/*
 * Turns a wheel of sectors and brings it to rest on a given index. startRotate speeds it up with a
 * tween while onFrame measures the speed; once that tween ends, onFrame turns the wheel itself at
 * the measured speed. setStopIndex only stores the answer, and stopTest starts the slow-down when
 * that sector comes by or has just been passed. The stop callback gets the index at the end, or -1
 * when no answer came in time. States are static objects compared by address. The labels on the
 * sectors fade and change separately from the rotation.
 */
#include "app/view/windows/WheelClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "app/Assets.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/Image.h"

namespace app {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2 * kPi;

// The angle as a turn from 0 to 2 pi.
double positive(double angle) { return angle < 0 ? angle + kTurn : angle; }

// Both functions hold a plain pointer, so the tweens that use them are given the token of mLife,
// which the destructor ends.
rt::TweenProperty rotationOf(rt::DisplayObject* object) {
    return {[object] { return object->rotation(); }, [object](double v) { object->setRotation(v); }};
}

rt::TweenProperty alphaOf(rt::DisplayObject* object) {
    return {[object] { return object->alpha(); }, [object](double v) { object->setAlpha(v); }};
}

// Starts from rest and is steepest at the end, so the wheel is at its fastest when the constant
// phase takes over. Half of the time gives about 0.29 of the way.
double sineIn(double t) { return 1.0 - std::cos(t * kPi / 2.0); }

}  // namespace

const BackOutWheel BackOutWheel::ease{};

double BackOutWheel::getRatio(double t) const {
    // Gives 0 at t = 0 and 1 at t = 1, but goes past 1 before it comes back. With an overshoot of
    // 1, t = 0.75 gives 1.03125.
    const double u = t - 1, s = mOvershoot;
    return u * u * ((s + 1) * u + s) + 1;
}

// ---- WheelValue ----------------------------------------------------------------------------

void WheelValue::setValue(int32_t value) {
    // Characters beyond MAX_CHARS are cut from the end, and a minus sign counts as one.
    const std::string text = std::to_string(value).substr(0, MAX_CHARS);
    for (size_t p = 0; p < text.size(); ++p) {
        if (p >= mTextFields.size()) {
            // Fields are made when first needed and reused afterwards. The size falls by 4 for
            // each character (50, 46, 42), because the label runs from the rim towards the hub,
            // where the sector is narrower.
            auto field =
                std::make_shared<rt::TextField>(200, 200, "", Assets::getInstance().getBitmapAGAalenBoldDigitsFont(),
                                                50.0 - 4.0 * static_cast<double>(p), WindowParts::WHITE);
            field->setHAlign(rt::HAlign::Center);
            field->setVAlign(rt::VAlign::Center);
            field->setTouchable(false);
            field->setName("char" + std::to_string(p));
            // Each box of 200 by 200 is centred on x 0, with its middle at y 50, 100, 150 and so
            // on, so the characters stand under one another.
            field->setPosition(-100, -50 + 50.0 * static_cast<double>(p));
            addChild(field);
            mTextFields.push_back(field);
        }
        mTextFields[p]->setText(std::string(1, text[p]));
        mTextFields[p]->setVisible(true);
    }
    // A shorter value hides the fields left over from a longer one; shownValue skips these, though
    // they keep their old text.
    for (size_t p = text.size(); p < mTextFields.size(); ++p) mTextFields[p]->setVisible(false);
}

std::string WheelValue::shownValue() const {
    std::string out;
    for (const auto& f : mTextFields)
        if (f->visible()) out += f->text();
    return out;
}

// ---- WheelClip -----------------------------------------------------------------------------

WheelClip::WheelClip(int32_t initIndex, const rt::Clock& clock) : mInitRotationIndex(initIndex), mClock(clock) {
    auto sectors = WindowParts::image(Assets::getInstance().getWheelSectorsBackground(), "sectors");
    // Puts the picture's middle on the clip's origin, so that rotation turns it about the hub.
    sectors->setPosition(-sectors->width() / 2, -sectors->height() / 2);
    addChild(sectors);
    mTextSprite = std::make_shared<rt::Sprite>();
    mTextSprite->setName("values");
    mTextSprite->setTouchable(false);
    addChild(mTextSprite);
    setRotation(index2rotation(initIndex));
}

WheelClip::~WheelClip() {
    // Ends the token first, then removes the tweens and the frame listener.
    mLife.end();
    clear();
}

double WheelClip::index2rotation(int32_t index) {
    // Turns the wheel back by the sector's own angle. With ten sectors, index 3 gives -108
    // degrees, and index 7 gives -252, which becomes 108. One added turn is enough for indices
    // from 0 to SECTOR_COUNT - 1.
    double angle = -kTurn * static_cast<double>(index) / SECTOR_COUNT;
    if (angle < -kPi) angle += kTurn;
    return angle;
}

int32_t WheelClip::indexAt(double angle) {
    const auto i = static_cast<int32_t>(std::floor(positive(angle) / (kTurn / SECTOR_COUNT)));
    // A tiny negative angle can round to a full turn when 2 pi is added, which would give
    // SECTOR_COUNT; the clamp keeps it in the last sector.
    return std::clamp(i, 0, SECTOR_COUNT - 1);
}

int32_t WheelClip::soundIndexAt(double angle) {
    const auto k = static_cast<int32_t>(std::floor(positive(angle) / (kPi / SECTOR_COUNT)));
    // Counts in half sectors, so the sound changes in the middle of a sector of indexAt. With ten
    // sectors, angles below 18 degrees give 0, from 18 to 54 give 1, and from 342 give 10.
    return k > 0 && k < 2 * SECTOR_COUNT ? (k + 1) / 2 : 0;
}

void WheelClip::frameHandler(bool on) {
    if (!on) {
        mFrameListener.reset();
        return;
    }
    // A second call must not replace a running listener.
    if (mFrameListener.active()) return;
    if (rt::GpuRuntime* gpu = rt::GpuRuntime::current())
        mFrameListener = rt::listen(*gpu, rt::GpuRuntime::ENTER_FRAME, [this](rt::Event&) { onFrame(); });
}

void WheelClip::startRotate() {
    // A wheel that is still turning ignores a new start. The values below are cleared because the
    // last turn may have left its stop index and speed behind.
    if (mStateRotation != &StateRotation::DONE) return;
    mLastRotation = 0;
    mRotateSpeed = 0;
    mLastStopDelaPosition = 0;
    mStopIndex = -1;
    mStartRotationTime.reset();
    // No sound index is -1, so the first frame plays a sound.
    mCurrentSoundIndex = -1;
    mPlayIndex = 1;
    mStateRotation = &StateRotation::SPEED_UP;
    frameHandler(true);
    rt::Juggler* j = WindowParts::juggler();
    if (j == nullptr) return;
    const double from = rotation();
    auto tween = j->tween(this, SPEED_UP_SECONDS, sineIn);
    tween->animateFromTo("rotation", rotationOf(this), from, from + 2 * kTurn);
    tween->setOwnerToken(mLife.token());
    tween->onComplete([this] {
        // The constant phase, and the answer's time-out with it (not when the slow-down began in
        // this very frame).
        if (mStateRotation != &StateRotation::SPEED_UP) return;
        mStartRotationTime = nowMs();
        mStateRotation = &StateRotation::SPEED_CONSTANT;
    });
}

void WheelClip::setStopIndex(int32_t index) {
    // The first answer counts: later ones, negative ones and those that come while the wheel is at
    // rest are dropped.
    if (mStateRotation == &StateRotation::DONE || index <= -1 || mStopIndex != -1) return;
    mStopIndex = index;
}

// Breaks off a turn and puts the wheel back at its resting index without calling the stop
// callback.
void WheelClip::stopWheel() {
    mStateRotation = &StateRotation::DONE;
    setRotation(index2rotation(mInitRotationIndex));
    frameHandler(false);
    if (rt::Juggler* j = WindowParts::juggler()) j->removeTweens(this);
    mStopIndex = -1;
    mStartRotationTime.reset();
}

void WheelClip::clear() {
    frameHandler(false);
    if (rt::Juggler* j = WindowParts::juggler()) {
        j->removeTweens(this);
        if (mTextSprite) {
            j->removeTweens(mTextSprite.get());
            j->removeDelayedCalls(mTextSprite.get());
        }
    }
}

// Runs on each frame while the listener is on. The speed is in radians per millisecond, and the
// last good sample from the speed-up drives the constant phase: 0.006 over a frame of 16 ms turns
// the wheel by 0.096, so the pace does not depend on the frame rate. The stop test follows the
// turn and so sees the new angle.
void WheelClip::onFrame() {
    const double now = nowMs();
    const double r = rotation();
    if (mStateRotation == &StateRotation::SPEED_CONSTANT) {
        if (mLastRotationTime > 0) setRotation(rotation() + mRotateSpeed * (now - mLastRotationTime));
        mLastRotationTime = now;
        stopTest(now);
    } else if (mStateRotation == &StateRotation::SPEED_UP) {
        // Sampled only on frames that turn inside the positive half without crossing its end.
        if (mLastRotation > 0 && mLastRotationTime > 0 && r - mLastRotation > 0 && now > mLastRotationTime)
            mRotateSpeed = (r - mLastRotation) / (now - mLastRotationTime);
        stopTest(now);
    }
    mLastRotation = r;
    mLastRotationTime = now;
    const int32_t sound = getCurrentSoundIndex();
    if (sound != mCurrentSoundIndex) {
        mCurrentSoundIndex = sound;
        // The sounds go round from 1 to 4. This also runs during the slow-down, since the listener
        // stays on until that ends.
        if (mPlayIndex > 4 || mPlayIndex <= 0) mPlayIndex = 1;
        Assets::getInstance().playWheelMoveSound(mPlayIndex);
        ++mPlayIndex;
        ++mTickCount;
    }
}

void WheelClip::stopTest(double now) {
    if (mStateRotation != &StateRotation::SPEED_UP && mStateRotation != &StateRotation::SPEED_CONSTANT) return;
    const int32_t c = getCurrentIndex();
    if (mStopIndex != -1 && c == mStopIndex) {
        startSlowDown();
        return;
    }
    if (mStopIndex != -1) {
        // A stop sector passed between two frames changes the difference's sign.
        const int32_t delta = c - mStopIndex;
        // With stop index 5, index 4 on one frame and 6 on the next give -1 and 1, whose product
        // is negative. A stored 0 means that no earlier frame was compared; delta itself is not 0
        // here, as an equal index returned above.
        const bool passed = mLastStopDelaPosition != 0 && mLastStopDelaPosition * delta < 0;
        mLastStopDelaPosition = delta;
        if (passed) startSlowDown();
        return;
    }
    // Reached only while no answer is stored. The time is cleared so that -1 is reported once; the
    // wheel keeps turning until stopWheel is called or an answer comes.
    if (mStartRotationTime && now - *mStartRotationTime > MAX_TIME_ROTATION) {
        mStartRotationTime.reset();
        if (mOnStopFunction) mOnStopFunction(-1);
    }
}

void WheelClip::startSlowDown() {
    mStartRotationTime.reset();
    mStateRotation = &StateRotation::SPEED_DOWN;
    rt::Juggler* j = WindowParts::juggler();
    if (j == nullptr) {
        onSlowDownComplete();
        return;
    }
    auto tween = j->tween(this, SPEED_DOWN_SECONDS, [](double t) { return BackOutWheel::ease.getRatio(t); });
    // Ends exactly on the stop sector whatever the starting angle, with two turns added. With ten
    // sectors, index 3 aims at -108 + 720 = 612 degrees.
    tween->animate("rotation", rotationOf(this), index2rotation(mStopIndex) + 2 * kTurn);
    tween->setOwnerToken(mLife.token());
    tween->onComplete([this] { onSlowDownComplete(); });
}

void WheelClip::onSlowDownComplete() {
    frameHandler(false);
    // Set before the callback, so that the callback can start the wheel again.
    mStateRotation = &StateRotation::DONE;
    if (!mOnStopFunction) return;
    const int32_t stop = mStopIndex;
    // The index reached becomes the resting place that stopWheel returns to, and the angle is set
    // again without the two added turns.
    mInitRotationIndex = stop;
    setRotation(index2rotation(stop));
    mOnStopFunction(stop);
}

void WheelClip::setValues(const std::vector<int32_t>& values, bool fastSet) {
    // A list of another length is ignored and the old labels stay.
    if (values.size() != static_cast<size_t>(SECTOR_COUNT)) return;
    rt::Juggler* j = WindowParts::juggler();
    if (fastSet || j == nullptr) {
        applyValues(values);
        return;
    }
    // A later fade of the labels replaces this one, its pending steps included.
    rt::Sprite* layer = mTextSprite.get();
    j->removeTweens(layer);
    j->removeDelayedCalls(layer);
    auto out = j->tween(layer, LABEL_FADE_SECONDS, rt::Transitions::linear);
    out->animate("alpha", alphaOf(layer), 0);
    out->setOwnerToken(mLife.token());
    // The list is captured by copy, as the caller's may be gone by then. The labels change while
    // they are fully transparent, and fade in after a short hold.
    out->onComplete([this, layer, values] {
        applyValues(values);
        rt::Juggler* jj = WindowParts::juggler();
        if (jj == nullptr) return;
        auto in = jj->tween(layer, LABEL_FADE_SECONDS, rt::Transitions::linear);
        in->animate("alpha", alphaOf(layer), 1);
        in->setDelay(LABEL_HOLD_SECONDS);
        in->setOwnerToken(mLife.token());
    });
}

void WheelClip::applyValues(const std::vector<int32_t>& values) {
    for (const auto& view : mValueViews) view->setVisible(false);
    for (int32_t i = 0; i < SECTOR_COUNT; ++i) {
        const auto at = static_cast<size_t>(i);
        if (at >= mValueViews.size()) {
            auto view = std::make_shared<WheelValue>();
            view->setName("value" + std::to_string(i));
            view->setTouchable(false);
            // Steps of pi / 5, or 36 degrees, put ten labels on a full circle. The extra quarter
            // turn points each label's downward direction at the hub, so its first character is
            // the outermost.
            const double angle = static_cast<double>(i) * kPi / 5;
            view->setPosition(LABEL_RADIUS * std::cos(angle), LABEL_RADIUS * std::sin(angle));
            view->setRotation(angle + kPi / 2);
            mTextSprite->addChild(view);
            mValueViews.push_back(view);
        }
        mValueViews[at]->setValue(values[at]);
        mValueViews[at]->setVisible(true);
    }
}

}  // namespace app
