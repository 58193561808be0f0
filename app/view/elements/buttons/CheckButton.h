#pragma once
#include "app/view/elements/buttons/DispatchButton.h"
#include "runtime/display/Texture.h"

namespace app {

// A check box. While checked it shows the on box, and the off box while pressed (what a tap will
// give); unchecked the other way round. A tap toggles it and its trigger then bubbles on to the
// owner, which reads isChecked(); setChecked() raises nothing. With a label object each state
// also covers the label's area with an invisible rectangle (the box and the label together are one
// tap target); the owner places the label itself.
class CheckButton : public DispatchButton {
public:
    CheckButton(rt::TexturePtr offTexture, rt::TexturePtr onTexture, bool checked = false,
                rt::DisplayObjectPtr label = nullptr);
    const char* kind() const override { return "CheckButton"; }

    bool isChecked() const { return mIsSelected; }
    void setChecked(bool flag);

    const rt::DisplayObjectPtr& getOffState() const { return mOffState; }
    const rt::DisplayObjectPtr& getOnState() const { return mOnState; }

protected:
    void onTriggered() override;
    void onDispose() override;

private:
    void refreshStates();
    static rt::DisplayObjectPtr makeState(const rt::TexturePtr& box, const rt::TexturePtr& onTexture,
                                          const rt::DisplayObjectPtr& label);

    bool mIsSelected;
    rt::DisplayObjectPtr mOffState;
    rt::DisplayObjectPtr mOnState;
};

}  // namespace app
