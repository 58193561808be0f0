/*
 * Builds two state objects once and swaps them between the default and down skins whenever the
 * checked flag changes. Both a tap and setChecked() go through refreshStates(), so the flag and
 * the skins stay in step.
 */
#include "app/view/elements/buttons/CheckButton.h"

#include <algorithm>

#include "app/view/elements/ViewUtils.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Sprite.h"

namespace app {

rt::DisplayObjectPtr CheckButton::makeState(const rt::TexturePtr& box, const rt::TexturePtr& onTexture,
                                            const rt::DisplayObjectPtr& label) {
    auto image = std::make_shared<rt::Image>(box);
    image->setName("box");
    if (!label) return image;
    auto state = std::make_shared<rt::Sprite>();
    // Both states measure the on box, so the tap area keeps its size when toggled: a 40 by 40 box
    // and a 120 by 30 label give 160 by 40.
    const double w = (onTexture ? onTexture->width() : 0) + label->width();
    const double h = std::max(onTexture ? onTexture->height() : 0, label->height());
    auto area = std::make_shared<rt::Quad>(std::max(w, 1.0), std::max(h, 1.0), 0x000000);
    area->setName("area");
    area->setAlpha(0);
    state->addChild(area);
    state->addChild(image);
    return state;
}

CheckButton::CheckButton(rt::TexturePtr offTexture, rt::TexturePtr onTexture, bool checked, rt::DisplayObjectPtr label)
    : mIsSelected(checked),
      mOffState(makeState(offTexture, onTexture, label)),
      mOnState(makeState(onTexture, onTexture, label)) {
    mOffState->setName("off");
    mOnState->setName("on");
    refreshStates();
}

void CheckButton::refreshStates() {
    setDefaultSkin(mIsSelected ? mOnState : mOffState);
    setDownSkin(mIsSelected ? mOffState : mOnState);
}

void CheckButton::setChecked(bool flag) {
    mIsSelected = flag;
    refreshStates();
}

void CheckButton::onTriggered() {
    mIsSelected = !mIsSelected;
    refreshStates();
    // Last, so that the owner hearing the trigger reads the new value.
    DispatchButton::onTriggered();
}

void CheckButton::onDispose() {
    // Disposed by hand, before the base lets go of the skins.
    ViewUtils::disposeElement(mOffState.get());
    ViewUtils::disposeElement(mOnState.get());
    DispatchButton::onDispose();
}

}  // namespace app
