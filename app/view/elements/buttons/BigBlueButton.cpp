/*
 * Hands the shared text button two blue state pictures stretched to the asked width and a white,
 * glowing label without a shadow; a width of 392 leaves the text 377 by 99.
 */
#include "app/view/elements/buttons/BigBlueButton.h"

#include "app/Assets.h"
#include "app/view/elements/buttons/ButtonSkinParts.h"

namespace app {

BigBlueButton::BigBlueButton(const std::string& label, double width)
    : DefaultTextButton(
          ButtonSkinParts::wideState(Assets::getInstance().getBlueBigButtonUp(), width, ButtonSkinParts::BIG_HEIGHT),
          ButtonSkinParts::label(38, 0xFFFFFFu, 0x111A5Bu, 5, 5, std::nullopt), label,
          ButtonSkinParts::wideState(Assets::getInstance().getBlueBigButtonDown(), width, ButtonSkinParts::BIG_HEIGHT),
          rt::Rect(2, 0, width - 15, ButtonSkinParts::BIG_HEIGHT - 4)) {}

}  // namespace app
