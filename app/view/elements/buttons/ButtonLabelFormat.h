/*
 * Carries the font, colour, filters and layout of a button label from the skin helpers to the text
 * button, which reads them each time it bakes a label.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/FragmentFilter.h"
#include "runtime/display/Rect.h"

namespace app {

// The format of a text button's baked label. Immutable.
class ButtonLabelFormat {
public:
    using Filters = std::vector<std::shared_ptr<rt::FragmentFilter>>;

    // The defaults give centred text with no filters, leading or extra room.
    ButtonLabelFormat(std::string fontName, bool isBold, int32_t fontSize, uint32_t color,
                      std::optional<Filters> filters = std::nullopt, std::string align = "center", double leading = 0,
                      std::optional<rt::Rect> addSize = std::nullopt)
        : mFontName(std::move(fontName)),
          mIsBold(isBold),
          mFontSize(fontSize),
          mColor(color),
          mFilters(std::move(filters)),
          mAlign(std::move(align)),
          mLeading(leading),
          mAddSize(addSize) {}

    const std::string& getFontName() const { return mFontName; }
    bool getIsBold() const { return mIsBold; }
    // The largest size used: the text button steps down from here when a label does not fit.
    int32_t getFontSize() const { return mFontSize; }
    uint32_t getColor() const { return mColor; }
    // Copies of a format share the filter objects, so changing one filter would reach them all. An
    // absent list is read by the text button as an empty one.
    const std::optional<Filters>& getFilters() const { return mFilters; }
    const std::string& getAlign() const { return mAlign; }
    double getLeading() const { return mLeading; }
    // The extra room of the label's static text field.
    const std::optional<rt::Rect>& getAddSize() const { return mAddSize; }

private:
    std::string mFontName;
    bool mIsBold;
    int32_t mFontSize;
    uint32_t mColor;
    std::optional<Filters> mFilters;
    std::string mAlign;
    double mLeading;
    std::optional<rt::Rect> mAddSize;
};

}  // namespace app
