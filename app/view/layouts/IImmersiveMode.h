#pragma once

namespace app {

// The device's immersive full-screen facility (system bars hidden), as the layouts and the
// loading object need it. Where the platform has none, isSupported() is false.
class IImmersiveMode {
public:
    virtual ~IImmersiveMode() = default;
    virtual bool isSupported() const = 0;
    virtual bool isImmersiveSupported() const = 0;
    // The screen's size with the bars hidden, in device pixels (0 while unknown).
    virtual int getImmersiveWidth() const = 0;
    virtual int getImmersiveHeight() const = 0;
    // Whether the bars are hidden now, and hiding them.
    virtual bool isImmersiveModeOn() const = 0;
    virtual void setImmersiveModeOn() = 0;
};

}  // namespace app
