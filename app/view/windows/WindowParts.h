#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Image.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/TextField.h"
#include "runtime/display/Texture.h"

namespace rt {
class Juggler;
}

namespace app {

class CrossButton;
class ILanguageTexts;

// The parts every window is made of, named so that automation paths read like the windows.
struct WindowParts {
    static constexpr uint32_t WHITE = 0xFFFFFF;

    // The texture's image; a missing texture gives an empty 1 by 1 picture, never a crash.
    static std::shared_ptr<rt::Image> image(const rt::TexturePtr& texture, const std::string& name);
    // A text box in a bitmap font, centred both ways, shrinking to fit.
    static std::shared_ptr<rt::TextField> text(const std::string& name, double width, double height,
                                               const std::string& text, bool bold, double size,
                                               uint32_t colour = WHITE);
    // Puts a text box at top and shrinks its box (never grows it) to end by bottom.
    static void fitBetween(rt::TextField& field, double top, double bottom);
    // The text with the first occurrence of what replaced (the texts' placeholders).
    static std::string replaceFirst(std::string text, const std::string& what, const std::string& with);
    // The chosen text set (English when none was chosen yet).
    static const ILanguageTexts& texts();
    // Puts the object's left edge so that it is centred across width.
    static void centreX(rt::DisplayObject& object, double width);
    // The close cross ("cross") at the upper right corner of a window that wide.
    static std::shared_ptr<CrossButton> cross(double windowWidth);
    // The loading animation, looping at 12 frames a second on the GPU layer's animation clock
    // (the owner takes it off again).
    static std::shared_ptr<rt::MovieClip> loading(const std::string& name);
    // Stops and hides it and takes it off the animation clock.
    static void stopLoading(rt::MovieClip& clip);
    // The GPU layer's animation clock, none before the layer is made.
    static rt::Juggler* juggler();
};

}  // namespace app
