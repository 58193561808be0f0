#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/purchase/StoreProduct.h"
#include "runtime/core/Events.h"

namespace app {

// The store purchase interface: asks the store and raises a PurchaseEvent for each outcome.
class IPurchaseApi : public rt::EventDispatcher {
public:
    // Buys one product.
    virtual void purchaseProduct(const std::string& productId) = 0;
    // Asks for the details of these products; answered by PRODUCT_DETAILS_LOADED or
    // PRODUCT_DETAILS_FAILED.
    virtual void loadProductDetails(const std::vector<std::string>& productIds) = 0;
    // The details of the last answer, or none.
    virtual std::optional<std::vector<StoreProduct>> getValidProducts() const = 0;
};

}  // namespace app
