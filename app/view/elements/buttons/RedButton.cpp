/*
 * Follows the pattern of the orange buttons with its own pictures and label colours; the text box
 * is measured on the up picture, and DefaultTextButton builds the skins from these parts.
 */
#include "app/view/elements/buttons/RedButton.h"

#include "app/Assets.h"
#include "app/view/elements/buttons/ButtonSkinParts.h"

namespace app {

RedButton::RedButton(const std::string& label)
    : DefaultTextButton(ButtonSkinParts::image(Assets::getInstance().getRedButtonUp()),
                        ButtonSkinParts::label(36, 0xFFF0DDu, 0xA91E00u, 2, 20, 0xFFD5C9u), label,
                        ButtonSkinParts::image(Assets::getInstance().getRedButtonDown()),
                        ButtonSkinParts::bounds(Assets::getInstance().getRedButtonUp(), 2, -4, 4, 4)) {}

}  // namespace app
