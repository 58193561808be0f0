#pragma once
#include <cstdint>
#include <string>

#include "runtime/core/Events.h"
#include "runtime/core/FramePulse.h"

namespace rt {

// The stage model: what the device's window is. Raises "resize", "orientationChange",
// "displayStateChange" and "frameRateChange" when a value changes.
struct KeyPress {
    uint32_t keyCode = 0;
};

class Stage : public EventDispatcher {
public:
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ORIENTATION_CHANGE = "orientationChange";
    static constexpr const char* DISPLAY_STATE_CHANGE = "displayStateChange";
    static constexpr const char* FRAME_RATE_CHANGE = "frameRateChange";
    // A key press; the payload is a KeyPress. Listeners with a higher priority hear it first and
    // may prevent its default (the platform's own handling of the key).
    static constexpr const char* KEY_DOWN = "keyDown";
    // Key codes as the platform numbers them; the device's back key has its own.
    static constexpr uint32_t KEY_BACK = 0x01000016;
    static constexpr uint32_t KEY_ESCAPE = 27;
    static constexpr uint32_t KEY_BACKSPACE = 8;

    enum class Orientation { Default, RotatedLeft, RotatedRight, UpsideDown };
    enum class DisplayState { Normal, FullScreen, FullScreenInteractive };
    // Which shapes the stage may take as the device turns.
    enum class AspectRatio { Any, Portrait, Landscape };

    explicit Stage(FramePulse& pulse, int width = 960, int height = 640);

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    void setSize(int width, int height);
    int fullScreenWidth() const { return fullWidth_; }
    int fullScreenHeight() const { return fullHeight_; }
    void setFullScreenSize(int width, int height);
    bool isLandscape() const { return width_ >= height_; }

    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation o);
    // How the device is held, as its sensors say (the stage's own orientation may differ).
    Orientation deviceOrientation() const { return deviceOrientation_; }
    void setDeviceOrientation(Orientation o) { deviceOrientation_ = o; }
    AspectRatio aspectRatio() const { return aspectRatio_; }
    void setAspectRatio(AspectRatio a) { aspectRatio_ = a; }
    // Whether the stage turns with the device.
    bool autoOrients() const { return autoOrients_; }
    void setAutoOrients(bool on) { autoOrients_ = on; }
    DisplayState displayState() const { return displayState_; }
    void setDisplayState(DisplayState s);

    // How much of the application's own content has arrived (the desktop has it all at
    // once); loading is complete when both are equal.
    uint64_t contentBytesLoaded() const { return contentLoaded_; }
    uint64_t contentBytesTotal() const { return contentTotal_; }
    void setContentProgress(uint64_t loaded, uint64_t total) {
        contentLoaded_ = loaded;
        contentTotal_ = total;
    }
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { color_ = rgb & 0xFFFFFFu; }

    double frameRate() const { return pulse_.frameRate(); }
    void setFrameRate(double fps);
    FramePulse& pulse() { return pulse_; }

    // Raises "keyDown" for the key; false when a listener prevented the default.
    bool pressKey(uint32_t keyCode);

private:
    FramePulse& pulse_;
    int width_;
    int height_;
    int fullWidth_;
    int fullHeight_;
    Orientation orientation_ = Orientation::Default;
    Orientation deviceOrientation_ = Orientation::Default;
    AspectRatio aspectRatio_ = AspectRatio::Any;
    bool autoOrients_ = true;
    DisplayState displayState_ = DisplayState::Normal;
    uint64_t contentLoaded_ = 1;
    uint64_t contentTotal_ = 1;
    uint32_t color_ = 0x000000;
};

}  // namespace rt
