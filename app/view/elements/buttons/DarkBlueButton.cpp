/*
 * Hands the shared text button two unstretched dark blue pictures and a white, glowing label
 * without a shadow; its text area is 4 smaller each way than the up picture.
 */
#include "app/view/elements/buttons/DarkBlueButton.h"

#include "app/Assets.h"
#include "app/view/elements/buttons/ButtonSkinParts.h"

namespace app {

DarkBlueButton::DarkBlueButton(const std::string& label)
    : DefaultTextButton(ButtonSkinParts::image(Assets::getInstance().getDarkBlueButtonUp()),
                        ButtonSkinParts::label(38, 0xFFFFFFu, 0x111A5Bu, 5, 5, std::nullopt), label,
                        ButtonSkinParts::image(Assets::getInstance().getDarkBlueButtonDown()),
                        ButtonSkinParts::bounds(Assets::getInstance().getDarkBlueButtonUp(), 2, -4, 4, 4)) {}

}  // namespace app
