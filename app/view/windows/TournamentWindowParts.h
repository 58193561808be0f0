#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/view/elements/SimpleStaticTextField.h"
#include "app/view/elements/StaticTextField.h"
#include "app/view/elements/buttons/DefaultTextButton.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Texture.h"

namespace app {

class CrossButton;

// What the tournament windows are made of: texts drawn once into textures in the outline fonts
// (with room for their glows), the green page title, the three-sliced text buttons and a slot's
// banner in its frame.
struct TournamentWindowParts {
    static constexpr uint32_t WHITE = 0xFFFFFF;
    static constexpr uint32_t DARK_BLUE_GLOW = 0x0B1F6B;
    static constexpr uint32_t DARK_GREEN_GLOW = 0x174D06;
    static constexpr uint32_t BLUE_GLOW = 0x1F56C8;
    static constexpr double GLOW_ROOM = 6;
    // The height of the large background's title band.
    static constexpr double TITLE_BAND = 78;

    // One or more lines as large as the text, in the bold (or regular) outline font with a glow.
    static std::shared_ptr<SimpleStaticTextField> glowText(const std::string& name, const std::string& text,
                                                           double size, uint32_t colour, uint32_t glow,
                                                           const std::string& align = "center", bool bold = true,
                                                           double leading = 0);
    // A text wrapped to width (as high as its lines), in the bold outline font with a glow.
    static std::shared_ptr<StaticTextField> wrappedText(const std::string& name, const std::string& text, double width,
                                                        double size, uint32_t colour, uint32_t glow,
                                                        const std::string& align = "left", double leading = -2);
    // A page's title: large and green, lit from above, with a dark rim and a soft shadow.
    static std::shared_ptr<SimpleStaticTextField> pageTitle(const std::string& name, const std::string& text,
                                                            double size = 42);
    // A button of a three-sliced picture (fixed ends, stretched middle) stretched to width by
    // height, its label in white with a glow; pressed it shows the same picture darker.
    static std::shared_ptr<DefaultTextButton> sliceButton(const std::string& name, const rt::TexturePtr& texture,
                                                          const std::string& label, double width, double height,
                                                          int32_t labelSize, uint32_t glow);
    // The slot's banner scaled by scale inside the stretched slot frame; none when the registry
    // has no banner for the slot.
    static std::shared_ptr<rt::Sprite> framedBanner(const std::string& name, int32_t slotId, double scale = 1);

    // The windows' close cross at the top right corner of a background of that width.
    static std::shared_ptr<CrossButton> cross(double windowWidth);

    // Puts the object's left edge so that it is centred across width from left.
    static void centreX(rt::DisplayObject& object, double left, double width);
};

}  // namespace app
