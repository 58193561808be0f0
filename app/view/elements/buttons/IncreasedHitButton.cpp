/*
 * Works out the enlarged touch box once, from the up picture, and answers hit tests from that box
 * alone.
 */
#include "app/view/elements/buttons/IncreasedHitButton.h"

namespace app {

IncreasedHitButton::IncreasedHitButton(rt::TexturePtr upState, std::string text, rt::TexturePtr downState,
                                       double hitFactor)
    : rt::ImageButton(upState, std::move(text), std::move(downState)) {
    const double w = upState ? upState->width() : 0, h = upState ? upState->height() : 0;
    // A picture 40 wide with factor 1.5 gives x -10 and width 60, so 10 more on each side; without
    // a picture the box has no size.
    mHitArea = rt::Rect(w * (1 - hitFactor) / 2, h * (1 - hitFactor) / 2, w * hitFactor, h * hitFactor);
}

rt::DisplayObject* IncreasedHitButton::hitTestSelf(const rt::Point& local) {
    return mHitArea.contains(local) ? this : nullptr;
}

}  // namespace app
