#pragma once
#include "app/view/layouts/IImmersiveMode.h"

namespace testsupport {

// The device's immersive facility, as a test sets it up: supported or not, its size, and
// whether the bars are hidden.
class ScriptedImmersive final : public app::IImmersiveMode {
public:
    bool supported = true;
    int width = 0;
    int height = 0;
    bool on = false;
    bool isSupported() const override { return supported; }
    bool isImmersiveSupported() const override { return supported; }
    int getImmersiveWidth() const override { return width; }
    int getImmersiveHeight() const override { return height; }
    bool isImmersiveModeOn() const override { return on; }
    void setImmersiveModeOn() override { on = true; }
};

}  // namespace testsupport
