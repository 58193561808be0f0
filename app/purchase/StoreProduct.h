#pragma once
#include <string>
#include <utility>

namespace app {

// A product's details as the store gives them. Each field is empty when not given.
struct StoreProduct {
    StoreProduct() = default;
    StoreProduct(std::string productId_, std::string localizedPrice_ = {}, std::string price_ = {},
                 std::string currency_ = {})
        : productId(std::move(productId_)),
          localizedPrice(std::move(localizedPrice_)),
          price(std::move(price_)),
          currency(std::move(currency_)) {}

    std::string productId;       // the store product id, the catalogue item's id
    std::string localizedPrice;  // as the store formats it for the player, currency sign included
    std::string price;           // the amount in decimal, e.g. "0.99"
    std::string currency;        // the currency code, e.g. "USD"
};

}  // namespace app
