/*
 * Hands the shared text button two orange state pictures stretched to the asked width and a label
 * with glow and drop shadow; at width 392 the text area runs from 2 to 379 across.
 */
#include "app/view/elements/buttons/BigOrangeButton.h"

#include "app/Assets.h"
#include "app/view/elements/buttons/ButtonSkinParts.h"

namespace app {

BigOrangeButton::BigOrangeButton(const std::string& label, double width)
    : DefaultTextButton(
          ButtonSkinParts::wideState(Assets::getInstance().getOrangeBigButtonUp(), width, ButtonSkinParts::BIG_HEIGHT),
          ButtonSkinParts::label(38, 0xFFF0DDu, 0x812B00u, 2, 20, 0xFFEFDBu), label,
          ButtonSkinParts::wideState(Assets::getInstance().getOrangeBigButtonDown(), width,
                                     ButtonSkinParts::BIG_HEIGHT),
          rt::Rect(2, 0, width - 15, ButtonSkinParts::BIG_HEIGHT - 4)) {}

}  // namespace app
