#pragma once
#include "runtime/kit/Button.h"

namespace rt {

// A button that can be selected. While selected it shows its selected skins (the default
// selected skin where a state has none of its own, the plain skins where that is missing too).
// A toggle flips the selection on every trigger; each change of isSelected raises "change".
class ToggleButton : public Button {
public:
    ToggleButton() = default;
    const char* kind() const override { return "ToggleButton"; }

    bool isToggle() const { return toggle_; }
    void setIsToggle(bool v) { toggle_ = v; }
    bool isSelected() const { return selected_; }
    void setIsSelected(bool selected);

    void setDefaultSelectedSkin(DisplayObjectPtr skin) { setSelectedSkin(defaultSelected_, std::move(skin)); }
    void setSelectedUpSkin(DisplayObjectPtr skin) { setSelectedSkin(selectedUp_, std::move(skin)); }
    void setSelectedDownSkin(DisplayObjectPtr skin) { setSelectedSkin(selectedDown_, std::move(skin)); }
    void setSelectedHoverSkin(DisplayObjectPtr skin) { setSelectedSkin(selectedHover_, std::move(skin)); }
    void setSelectedDisabledSkin(DisplayObjectPtr skin) { setSelectedSkin(selectedDisabled_, std::move(skin)); }
    const DisplayObjectPtr& defaultSelectedSkin() const { return defaultSelected_; }

protected:
    DisplayObjectPtr skinForState(ButtonState state) const override;
    void onTriggered() override;
    void onDispose() override;

private:
    void setSelectedSkin(DisplayObjectPtr& slot, DisplayObjectPtr skin);

    bool toggle_ = true;
    bool selected_ = false;
    DisplayObjectPtr defaultSelected_, selectedUp_, selectedDown_, selectedHover_, selectedDisabled_;
};

}  // namespace rt
