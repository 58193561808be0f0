#pragma once
#include <vector>

#include "runtime/core/Events.h"
#include "runtime/display/Rect.h"

namespace rt {

// How a list places its entries. Given every entry's size (an entry that no renderer has
// measured yet stands in with the typical size) and the view's size, it gives each entry's
// rectangle in the content and the content's size. A layout raises "change" when one of its
// settings changes, so its lists lay out again.
class ListLayout : public EventDispatcher {
public:
    struct Size {
        double width = 0;
        double height = 0;
    };
    struct Result {
        std::vector<Rect> rects;
        double contentWidth = 0;
        double contentHeight = 0;
    };

    ~ListLayout() override = default;

    // The width (height) every renderer is given before it measures itself, or less than 0 when
    // renderers keep their own.
    virtual double itemWidthFor(double viewWidth) const {
        (void)viewWidth;
        return -1;
    }
    virtual double itemHeightFor(double viewHeight) const {
        (void)viewHeight;
        return -1;
    }
    virtual Result arrange(const std::vector<Size>& sizes, double viewWidth, double viewHeight) const = 0;
    // Whether the content is a row of pages as wide as the view.
    virtual bool pagesHorizontally() const { return false; }

protected:
    void changed();
};

}  // namespace rt
