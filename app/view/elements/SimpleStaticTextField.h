#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/view/elements/StaticTextField.h"
#include "runtime/display/FragmentFilter.h"

namespace app {

// A static text field made from a text and its format: multi-line without word wrap, as large as
// its text (the longest line wide, all lines high, inside the text field's gutter). The extra room,
// when given, moves the text right and down by its x and y and enlarges the bitmap by its width and
// height (room for glows and shadows). It never changes its text: to show another, make a new one.
class SimpleStaticTextField : public StaticTextField {
public:
    using Filters = std::vector<std::shared_ptr<rt::FragmentFilter>>;

    SimpleStaticTextField(const std::string& text, const std::string& fontName, bool bold, double size, uint32_t colour,
                          Filters filters = {}, const std::string& align = "left", double leading = 0,
                          std::optional<rt::Rect> extraRoom = std::nullopt);

    // The vector text field such a field draws.
    static std::shared_ptr<rt::VectorTextField> makeTextField(const std::string& text, const std::string& fontName,
                                                              bool bold, double size, uint32_t colour, Filters filters,
                                                              const std::string& align, double leading);
    static rt::Rect drawingRect(const rt::VectorTextField& field, const std::optional<rt::Rect>& extraRoom);

private:
    SimpleStaticTextField(const std::shared_ptr<rt::VectorTextField>& field, const std::optional<rt::Rect>& extraRoom);
};

}  // namespace app
