/*
 * Uses the same label format and box offsets as LongOrangeButton on another pair of pictures; made
 * with an empty label it shows the bare pictures until setLabel builds the skins again with text.
 */
#include "app/view/elements/buttons/LongOrangeWithBlueButton.h"

#include "app/Assets.h"
#include "app/view/elements/buttons/ButtonSkinParts.h"

namespace app {

LongOrangeWithBlueButton::LongOrangeWithBlueButton(const std::string& label)
    : DefaultTextButton(
          ButtonSkinParts::image(Assets::getInstance().getLongOrangeWithBlueButtonUpTexture()),
          ButtonSkinParts::label(36, 0xFFF0DDu, 0x812B00u, 2, 20, 0xFFEFDBu), label,
          ButtonSkinParts::image(Assets::getInstance().getLongOrangeWithBlueButtonDownTexture()),
          ButtonSkinParts::bounds(Assets::getInstance().getLongOrangeWithBlueButtonUpTexture(), 2, -4, 4, 4)) {}

}  // namespace app
