/*
 * Lays out an icon and a label cell that overlap by half the icon's width, and draws both into one
 * flattened skin for DefaultTextButton. The three rectangle functions are pure geometry on the
 * picture sizes, so the skin, the label's box and the reported size all follow from the same
 * numbers. The examples below use an icon of 80 by 80 and a cell of 200 by 60.
 */
#include "app/view/elements/buttons/MenuRoundButton.h"

#include "app/Assets.h"
#include "app/view/elements/buttons/ButtonSkinParts.h"
#include "runtime/display/Image.h"
#include "runtime/display/Sprite.h"

namespace app {

namespace {
// A missing texture counts as size 0, so the layout can still be computed without it.
double w(const rt::TexturePtr& t) { return t ? t->width() : 0; }
double h(const rt::TexturePtr& t) { return t ? t->height() : 0; }

rt::DisplayObjectPtr roundSkin(MenuRoundButtonType type, const rt::TexturePtr& icon, const rt::TexturePtr& cell) {
    auto skin = std::make_shared<rt::Sprite>();
    skin->setName("state");
    const rt::Rect c = MenuRoundButton::cellRect(type, w(icon), h(icon), w(cell), h(cell));
    const rt::Rect i = MenuRoundButton::iconRect(type, w(icon), h(icon), w(cell), h(cell));
    if (cell) {
        auto ci = std::make_shared<rt::Image>(cell);
        ci->setName("cell");
        ci->setPosition(c.x, c.y);
        skin->addChild(ci);
    }
    // The icon is added after the cell so that it covers the overlapping half.
    if (icon) {
        auto ii = std::make_shared<rt::Image>(icon);
        ii->setName("icon");
        ii->setPosition(i.x, i.y);
        skin->addChild(ii);
    }
    skin->flatten();
    return skin;
}
}  // namespace

rt::Rect MenuRoundButton::cellRect(MenuRoundButtonType type, double iconW, double iconH, double cellW, double cellH) {
    // Centres the cell on the icon's height: (80 - 60) / 2 = 10. A cell taller than the icon gets
    // a negative y.
    const double y = (iconH - cellH) / 2;
    return {type == MenuRoundButtonType::LEFT ? iconW / 2 : 0, y, cellW, cellH};
}

rt::Rect MenuRoundButton::iconRect(MenuRoundButtonType type, double iconW, double iconH, double cellW, double) {
    // For RIGHT the icon starts at 200 - 40 = 160, over the cell's last 40 units; for LEFT it
    // stands at 0 and the cell starts at 40.
    return {type == MenuRoundButtonType::LEFT ? 0 : cellW - iconW / 2, 0, iconW, iconH};
}

rt::Rect MenuRoundButton::textRect(MenuRoundButtonType type, double iconW, double iconH, double cellW, double cellH) {
    const rt::Rect c = cellRect(type, iconW, iconH, cellW, cellH);
    // Keeps the text off the icon and 10 inside the cell's outer edges. LEFT runs from 80 to 230
    // in a cell ending at 240; RIGHT runs from 10 to 160, where the icon begins.
    return {type == MenuRoundButtonType::LEFT ? iconW : c.x + 10, c.y + 10, cellW - iconW / 2 - 10, cellH - 20};
}

MenuRoundButton::MenuRoundButton(MenuRoundButtonType type, const rt::TexturePtr& icon, const std::string& label)
    : MenuRoundButton(type, icon, Assets::getInstance().getRoundButtonCellTexture(), label) {}

MenuRoundButton::MenuRoundButton(MenuRoundButtonType type, const rt::TexturePtr& icon, const rt::TexturePtr& cell,
                                 const std::string& label)
    : DefaultTextButton(roundSkin(type, icon, cell),
                        ButtonSkinParts::label(24, 0xDEF4FFu, 0x000066u, 4, 3, std::nullopt), label, nullptr,
                        textRect(type, w(icon), h(icon), w(cell), h(cell))),
      mW(w(cell) + w(icon) / 2),
      mH(h(icon)) {}

}  // namespace app
