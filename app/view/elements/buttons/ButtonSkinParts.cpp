/*
 * Builds the parts that the coloured buttons pass to their base constructor: state pictures, a
 * label format and a text rectangle. Each call makes new objects, because a display object can
 * stand in one place only.
 */
#include "app/view/elements/buttons/ButtonSkinParts.h"

#include <numbers>

#include "app/Assets.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/GlowFilter.h"

namespace app {

std::shared_ptr<rt::Image> ButtonSkinParts::image(const rt::TexturePtr& texture) {
    auto i = std::make_shared<rt::Image>(texture);
    i->setName("state");
    return i;
}

std::shared_ptr<rt::Scale3Image> ButtonSkinParts::wideState(const rt::TexturePtr& texture, double width,
                                                            double height) {
    auto s = std::make_shared<rt::Scale3Image>(texture, BIG_FIXED, 1);
    s->setName("state");
    s->setSize(width, height);
    return s;
}

ButtonLabelFormat ButtonSkinParts::label(int32_t size, uint32_t colour, uint32_t glowColour, double glowBlur,
                                         double glowStrength, std::optional<uint32_t> shadowColour) {
    ButtonLabelFormat::Filters filters{
        std::make_shared<rt::GlowFilter>(glowColour, 1, glowBlur, glowBlur, glowStrength)};
    // The shadow follows the glow in the list; the angle of pi / 2 points straight down, since y
    // grows downwards.
    if (shadowColour)
        filters.push_back(std::make_shared<rt::DropShadowFilter>(1, std::numbers::pi / 2, *shadowColour, 1, 2, 2, 1));
    return ButtonLabelFormat(Assets::getInstance().getVectorFontSegoeBoldName(), true, size, colour, filters);
}

rt::Rect ButtonSkinParts::bounds(const rt::TexturePtr& up, double x, double y, double dw, double dh) {
    // A 200 by 80 picture with (2, -4, 4, 4) gives (2, -4, 196, 76); a missing one counts as 0 by
    // 0, leaving negative sizes.
    const double w = up ? up->width() : 0, h = up ? up->height() : 0;
    return {x, y, w - dw, h - dh};
}

}  // namespace app
