#pragma once
#include "app/controller/ShopController.h"

namespace app {

// The lobby's purchase controller until the shop exists: it starts no purchase, so it has no
// receipt of its own to send, no purchase under way and no last item; product details are not
// asked for. It never reports a purchase it did not make.
class MinimalShopController : public ShopController {
public:
    void checkUploadReceipt() override {}
    // The callback is not called: no details were given.
    void getItemsInfo(std::function<void()> callback) override;
    bool isViewBuyProcess() const override { return false; }
    const ShopItem* getLastShopItem() const override { return nullptr; }
    const StoreProduct* getLastShopProduct() const override { return nullptr; }

    int itemsInfoRequests() const { return mItemsInfoRequests; }

private:
    int mItemsInfoRequests = 0;
};

}  // namespace app
