/*
 * Hands the long orange pictures, a size 36 label format and a text box measured on the up picture
 * to DefaultTextButton; no disabled state is given, so the up state's look serves there too.
 */
#include "app/view/elements/buttons/LongOrangeButton.h"

#include "app/Assets.h"
#include "app/view/elements/buttons/ButtonSkinParts.h"

namespace app {

LongOrangeButton::LongOrangeButton(const std::string& label)
    : DefaultTextButton(ButtonSkinParts::image(Assets::getInstance().getLongOrangeButtonUp()),
                        ButtonSkinParts::label(36, 0xFFF0DDu, 0x812B00u, 2, 20, 0xFFEFDBu), label,
                        ButtonSkinParts::image(Assets::getInstance().getLongOrangeButtonDown()),
                        ButtonSkinParts::bounds(Assets::getInstance().getLongOrangeButtonUp(), 2, -4, 4, 4)) {}

}  // namespace app
