#pragma once
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"
#include "app/view/elements/buttons/MenuRoundButtonType.h"
#include "runtime/display/Texture.h"

namespace app {

// A round icon of the menu with a label cell beside it, half under the icon. Cell and icon are
// one flattened skin (no down look); it reports the size of cell and icon together, whatever its
// label does.
class MenuRoundButton : public DefaultTextButton {
public:
    MenuRoundButton(MenuRoundButtonType type, const rt::TexturePtr& icon, const std::string& label);
    const char* kind() const override { return "MenuRoundButton"; }

    double width() const override { return mW; }
    double height() const override { return mH; }

    // Where the cell and the icon stand inside the skin, and the label's box.
    static rt::Rect cellRect(MenuRoundButtonType type, double iconW, double iconH, double cellW, double cellH);
    static rt::Rect iconRect(MenuRoundButtonType type, double iconW, double iconH, double cellW, double cellH);
    static rt::Rect textRect(MenuRoundButtonType type, double iconW, double iconH, double cellW, double cellH);

private:
    MenuRoundButton(MenuRoundButtonType type, const rt::TexturePtr& icon, const rt::TexturePtr& cell,
                    const std::string& label);
    double mW;
    double mH;
};

}  // namespace app
