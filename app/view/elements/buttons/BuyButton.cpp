/*
 * Adds a product id and a sale flag to a text button and derives its text area when none is given:
 * a 200 by 80 skin gives (2, -4, 196, 76).
 */
#include "app/view/elements/buttons/BuyButton.h"

#include <utility>

namespace app {

std::optional<rt::Rect> BuyButton::boundsOf(const rt::DisplayObjectPtr& upState, std::optional<rt::Rect> given) {
    if (given || !upState) return given;
    return rt::Rect{2, -4, upState->width() - 4, upState->height() - 4};
}

// upState is copied, not moved, as boundsOf() reads it in the same argument list.
BuyButton::BuyButton(std::string buyId, bool isSale, rt::DisplayObjectPtr upState, ButtonLabelFormat format,
                     const std::string& label, rt::DisplayObjectPtr downState, std::optional<rt::Rect> textBounds)
    : DefaultTextButton(upState, std::move(format), label, std::move(downState), boundsOf(upState, textBounds)),
      mBuyId(std::move(buyId)),
      mIsSale(isSale) {}

}  // namespace app
