#pragma once
#include <functional>

namespace app {

class ShopItem;
struct StoreProduct;

// The purchase controller as the lobby uses it: the receipt queue, the store's product
// details and the purchase under way.
class ShopController {
public:
    virtual ~ShopController() = default;

    // Sends again the oldest queued receipt when no purchase is under way and the last store
    // success is more than 60 s old.
    virtual void checkUploadReceipt() = 0;
    // Asks the store for the details of the catalogue's products; the callback may be empty.
    virtual void getItemsInfo(std::function<void()> callback) = 0;
    // A paid wheel spin is being bought or awaits the server's confirmation.
    virtual bool isViewBuyProcess() const = 0;
    // The catalogue item and the store product of the last purchase started, or null.
    virtual const ShopItem* getLastShopItem() const = 0;
    virtual const StoreProduct* getLastShopProduct() const = 0;
};

}  // namespace app
