#pragma once
#include <string>

#include "runtime/display/Rect.h"
#include "runtime/kit/ImageButton.h"

namespace app {

// An image button that takes touches in its picture's box scaled by a factor about its centre
// (the top panel's small buttons are hard to hit otherwise). The button itself is always the
// target, never one of its children.
class IncreasedHitButton : public rt::ImageButton {
public:
    IncreasedHitButton(rt::TexturePtr upState, std::string text, rt::TexturePtr downState, double hitFactor);
    const char* kind() const override { return "IncreasedHitButton"; }

    const rt::Rect& getHitArea() const { return mHitArea; }

protected:
    rt::DisplayObject* hitTestSelf(const rt::Point& local) override;

private:
    rt::Rect mHitArea;
};

}  // namespace app
