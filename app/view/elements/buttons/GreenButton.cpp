/*
 * Hands the green up and down pictures, a label format and a text box measured on the up picture
 * to DefaultTextButton, which builds the skins; the label's size is the one setting a caller can
 * vary.
 */
#include "app/view/elements/buttons/GreenButton.h"

#include "app/Assets.h"
#include "app/view/elements/buttons/ButtonSkinParts.h"

namespace app {

GreenButton::GreenButton(const std::string& label, int32_t labelSize)
    : DefaultTextButton(ButtonSkinParts::image(Assets::getInstance().getGreenButtonUp()),
                        ButtonSkinParts::label(labelSize, 0xFFF0DDu, 0x618400u, 2, 20, 0xFAFFEDu), label,
                        ButtonSkinParts::image(Assets::getInstance().getGreenButtonDown()),
                        ButtonSkinParts::bounds(Assets::getInstance().getGreenButtonUp(), 10, -4, 20, 4)) {}

}  // namespace app
