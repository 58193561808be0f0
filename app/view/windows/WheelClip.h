#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/TextField.h"

namespace app {

// The wheel's motion states, compared by identity; each id is its name.
class StateRotation {
public:
    static const StateRotation SPEED_UP;
    static const StateRotation SPEED_CONSTANT;
    static const StateRotation SPEED_DOWN;
    static const StateRotation DONE;

    const char* getId() const { return mId; }
    bool operator==(const StateRotation& other) const { return this == &other; }

private:
    constexpr explicit StateRotation(const char* id) : mId(id) {}
    const char* mId;
};

inline constexpr StateRotation StateRotation::SPEED_UP{"SPEED_UP"};
inline constexpr StateRotation StateRotation::SPEED_CONSTANT{"SPEED_CONSTANT"};
inline constexpr StateRotation StateRotation::SPEED_DOWN{"SPEED_DOWN"};
inline constexpr StateRotation StateRotation::DONE{"DONE"};

// The slow-down's easing: a back-out curve that passes its end at t = 5/11 and swings back
// onto it from about 5 % beyond.
class BackOutWheel {
public:
    static const BackOutWheel ease;

    double getRatio(double t) const;

private:
    double mOvershoot = 1.2;
};

// The value of one sector: one text field per character (at most five), each 50 units nearer
// the wheel's centre and smaller than the one before. The label's downward axis points at the
// centre.
class WheelValue : public rt::Sprite {
public:
    static constexpr size_t MAX_CHARS = 5;

    void setValue(int32_t value);
    const std::vector<std::shared_ptr<rt::TextField>>& getTextFields() const { return mTextFields; }
    // The characters shown, outermost first.
    std::string shownValue() const;

private:
    std::vector<std::shared_ptr<rt::TextField>> mTextFields;
};

// The turning wheel of ten sectors: it speeds up over 3 s, turns at constant speed until it
// is told where to stop, then slows down with an overshoot onto that sector, ticking as the
// sectors pass. Its origin is the wheel's centre; angle 0, to the right, is the reading
// position. The owner hears the stop sector, or -1 when no stop sector came within 60 s of
// reaching constant speed (the wheel then keeps turning until the owner stops it).
class WheelClip : public rt::Sprite {
public:
    static constexpr int32_t SECTOR_COUNT = 10;
    static constexpr double MAX_TIME_ROTATION = 60000;
    static constexpr double SPEED_UP_SECONDS = 3;
    static constexpr double SPEED_DOWN_SECONDS = 10;
    static constexpr double LABEL_RADIUS = 390;
    static constexpr double LABEL_FADE_SECONDS = 1;
    static constexpr double LABEL_HOLD_SECONDS = 1;

    using StopFunction = std::function<void(int32_t sector)>;

    WheelClip(int32_t initIndex, const rt::Clock& clock);
    ~WheelClip() override;

    static int32_t getSectorCount() { return SECTOR_COUNT; }
    // The angle at which sector i stands at the reading position, within -pi to pi.
    static double index2rotation(int32_t index);
    // The sector at the reading position, and the tick sound's index, for an angle.
    static int32_t indexAt(double angle);
    static int32_t soundIndexAt(double angle);

    void startRotate();
    void setStopIndex(int32_t index);
    void stopWheel();
    void clear();
    void setValues(const std::vector<int32_t>& values, bool fastSet);
    void setOnStopFunction(StopFunction callback) { mOnStopFunction = std::move(callback); }
    const StateRotation& getStateRotation() const { return *mStateRotation; }
    int32_t getCurrentIndex() const { return indexAt(rotation()); }
    int32_t getCurrentSoundIndex() const { return soundIndexAt(rotation()); }

    // ---- for tests and the window
    int32_t getStopIndex() const { return mStopIndex; }
    int32_t getInitRotationIndex() const { return mInitRotationIndex; }
    double getRotateSpeed() const { return mRotateSpeed; }
    bool isTimeOutArmed() const { return mStartRotationTime.has_value(); }
    bool isFrameHandlerOn() const { return mFrameListener.active(); }
    const std::vector<std::shared_ptr<WheelValue>>& getValueViews() const { return mValueViews; }
    const std::shared_ptr<rt::Sprite>& getTextSprite() const { return mTextSprite; }
    // Ticks played since the clip was made.
    int32_t getTickCount() const { return mTickCount; }

private:
    void onFrame();
    void stopTest(double now);
    void startSlowDown();
    void onSlowDownComplete();
    void applyValues(const std::vector<int32_t>& values);
    void frameHandler(bool on);
    double nowMs() const { return mClock.monotonicMs(); }

    std::shared_ptr<rt::Sprite> mTextSprite;
    std::vector<std::shared_ptr<WheelValue>> mValueViews;
    double mRotateSpeed = 0;
    const StateRotation* mStateRotation = &StateRotation::DONE;
    double mLastRotation = 0;
    int32_t mStopIndex = -1;
    int32_t mLastStopDelaPosition = 0;
    StopFunction mOnStopFunction;
    std::optional<double> mStartRotationTime;
    int32_t mInitRotationIndex = 0;
    double mLastRotationTime = 0;
    int32_t mPlayIndex = 1;
    int32_t mCurrentSoundIndex = -1;

    const rt::Clock& mClock;
    rt::Subscription mFrameListener;
    int32_t mTickCount = 0;
    rt::Life mLife;
};

}  // namespace app
