/*
 * Hands the shared text button two unstretched blue pictures and a shadowed label; the text area
 * is measured from the up picture, 4 smaller each way and raised by 4.
 */
#include "app/view/elements/buttons/BlueButton.h"

#include "app/Assets.h"
#include "app/view/elements/buttons/ButtonSkinParts.h"

namespace app {

BlueButton::BlueButton(const std::string& label)
    : DefaultTextButton(ButtonSkinParts::image(Assets::getInstance().getBlueButtonUp()),
                        ButtonSkinParts::label(36, 0xFFF0DDu, 0x003D5Du, 2, 20, 0xE9F8FFu), label,
                        ButtonSkinParts::image(Assets::getInstance().getBlueButtonDown()),
                        ButtonSkinParts::bounds(Assets::getInstance().getBlueButtonUp(), 2, -4, 4, 4)) {}

}  // namespace app
