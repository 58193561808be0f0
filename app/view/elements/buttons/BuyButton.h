#pragma once
#include <optional>
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"

namespace app {

// The coin shop's buy button: a text button labelled with the store's price that carries the
// product it buys and whether that product is on sale.
class BuyButton : public DefaultTextButton {
public:
    // Without text bounds, the up skin's size less 4 each way, shifted 2 right and 4 up.
    BuyButton(std::string buyId, bool isSale, rt::DisplayObjectPtr upState, ButtonLabelFormat format,
              const std::string& label = "", rt::DisplayObjectPtr downState = nullptr,
              std::optional<rt::Rect> textBounds = std::nullopt);
    const char* kind() const override { return "BuyButton"; }

    const std::string& getBuyId() const { return mBuyId; }
    bool isSale() const { return mIsSale; }

private:
    static std::optional<rt::Rect> boundsOf(const rt::DisplayObjectPtr& upState, std::optional<rt::Rect> given);

    std::string mBuyId;
    bool mIsSale;
};

}  // namespace app
