/*
 * Differs from LongOrangeButton only in its pictures and in the first colour of the label format;
 * the text box is again measured on the up picture and DefaultTextButton builds the skins.
 */
#include "app/view/elements/buttons/OrangeButton.h"

#include "app/Assets.h"
#include "app/view/elements/buttons/ButtonSkinParts.h"

namespace app {

OrangeButton::OrangeButton(const std::string& label)
    : DefaultTextButton(ButtonSkinParts::image(Assets::getInstance().getOrangeButtonUp()),
                        ButtonSkinParts::label(36, 0xFFEFD8u, 0x812B00u, 2, 20, 0xFFEFDBu), label,
                        ButtonSkinParts::image(Assets::getInstance().getOrangeButtonDown()),
                        ButtonSkinParts::bounds(Assets::getInstance().getOrangeButtonUp(), 2, -4, 4, 4)) {}

}  // namespace app
