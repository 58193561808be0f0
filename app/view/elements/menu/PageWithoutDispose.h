#pragma once
#include "app/view/elements/menu/Page.h"

namespace app {

// The content of a tournament's slot callout, kept across openings.
class PageWithoutDispose : public Page {
public:
    using Page::Page;
    const char* kind() const override { return "PageWithoutDispose"; }
};

}  // namespace app
