#pragma once
#include <cstdint>
#include <vector>

#include "app/purchase/ShopItem.h"
#include "runtime/value/Value.h"

namespace app {

// The coin-shop catalogue of an init reply and the seconds left of a running sale.
class ShopData {
public:
    ShopData() = default;

    // From the reply's "shop" object; never fails: null gives an empty catalogue without sale.
    static ShopData createFromResponse(const rt::Value& shop);

    std::vector<ShopItem> coinsItems;  // the coin packs, in server order
    std::vector<ShopItem> wheelItems;  // the paid wheel spins, in server order
    int32_t saleTimeLeft = 0;          // 0 without a sale
};

}  // namespace app
