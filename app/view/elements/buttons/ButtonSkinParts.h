#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "app/view/elements/buttons/ButtonLabelFormat.h"
#include "runtime/display/Image.h"
#include "runtime/display/Scale3Image.h"

namespace app {

// What the coloured text buttons are made of: their state pictures and their glowing labels in
// the registry's bold outline font.
class ButtonSkinParts {
public:
    static std::shared_ptr<rt::Image> image(const rt::TexturePtr& texture);
    // A state stretched to width by height: 18 units keep their size, the next one stretches.
    static std::shared_ptr<rt::Scale3Image> wideState(const rt::TexturePtr& texture, double width, double height);
    // Bold, a glow of alpha 1 and, with a shadow colour, a drop shadow 1 below (alpha 1, blur 2).
    static ButtonLabelFormat label(int32_t size, uint32_t colour, uint32_t glowColour, double glowBlur,
                                   double glowStrength, std::optional<uint32_t> shadowColour);
    // (x, y, texture width − dw, texture height − dh).
    static rt::Rect bounds(const rt::TexturePtr& up, double x, double y, double dw, double dh);

    static constexpr double BIG_HEIGHT = 103;
    static constexpr double BIG_FIXED = 18;
};

}  // namespace app
