/*
 * Lets tests drive the shop and wheel controllers without a lobby, store or window. A test fills
 * the public fields that serve as answers, hands the fakes to the controller, acts, and then
 * compares the recorded lists and counters. Replies and store events do not come by themselves:
 * the test triggers them with FakeHost::reply and FakeStore::raise.
 */
#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/IPurchaseOrigin.h"
#include "app/controller/IShopGameController.h"
#include "app/domain/ShopData.h"
#include "app/purchase/IPurchaseApi.h"
#include "app/purchase/PurchaseEvent.h"
#include "runtime/crypto/Base64.h"
#include "runtime/value/Value.h"

// The shop controller's neighbours as tests play them: the lobby controller, the store's
// purchase interface and an origin window, each recording what it was asked.
namespace shoptest {

using app::IPurchaseOrigin;
using app::PurchaseEvent;
using nlohmann::json;

class FakeHost : public app::IShopGameController {
public:
    // One upload with both of its outcomes; a test can call onNoReply directly to play a lost
    // answer.
    struct Sent {
        std::string receipt;
        bool retry = false;
        PaymentReply onReply;
        std::function<void()> onNoReply;
    };
    std::vector<Sent> sent;
    std::vector<std::string> failures;
    int successes = 0;
    int wheelRefreshes = 0;
    // Empty makes getShopData return null, as if no shop had been loaded.
    std::optional<app::ShopData> shop;
    std::string userId = "u1";
    bool inGame = false;

    void sendPurchase(const std::string& receipt, PaymentReply onReply, std::function<void()> onNoReply,
                      bool isRetry) override;
    void failedPurchase(const std::string& text) override;
    void successPurchase() override;
    bool isGameState() const override;
    const app::ShopData* getShopData() const override;
    std::string getUserId() const override;
    void refreshWheelData() override;
    bool offers = false;
    int32_t offerCoins = 0;
    int offerVideos = 0;
    int miniShopVideos = 0;
    bool hasOffers() const override;
    int32_t getOffersValue() const override;
    void showShopOfferVideo() override;
    void showMiniShopOfferVideo() override;

    // Answers the oldest unanswered upload with a reply text (not JSON: null).
    void reply(size_t index, const std::string& text);
};

class FakeStore : public app::IPurchaseApi {
public:
    std::vector<std::string> purchases;
    std::vector<std::vector<std::string>> detailRequests;
    // Absent and empty are different answers: no value means the store has no list to give, an
    // empty vector means a list without products.
    std::optional<std::vector<app::StoreProduct>> products;

    void purchaseProduct(const std::string& id) override;
    void loadProductDetails(const std::vector<std::string>& ids) override;
    std::optional<std::vector<app::StoreProduct>> getValidProducts() const override;
    // Set products first when the event should announce them, since listeners may read the list
    // while handling it.
    void raise(const char* type, std::optional<std::string> text = std::nullopt);
};

class FakeOrigin : public IPurchaseOrigin {
public:
    explicit FakeOrigin(Kind kind);
    // Window calls in order, flags written as digits: "stop 10" is first true, purchase false.
    std::vector<std::string> calls;
    Kind getPurchaseOriginKind() const override;
    std::weak_ptr<bool> getPurchaseOriginLife() const override;
    void closePurchaseOrigin() override;
    void stopWheelAndRefreshData(bool first, bool purchase) override;
    void onBuyConfirm() override;
    void startAfterBuyProcess() override;

private:
    Kind mKind;
    // Handed out as a weak pointer, it expires with the window, which lets a holder notice that
    // the window has gone.
    std::shared_ptr<bool> mLife = std::make_shared<bool>(true);
};

json catalogue();

// Takes the shop JSON in the shape catalogue returns, so a test can alter a copy before converting
// it.
app::ShopData shopOf(const json& shop);

// Base64 text of a JSON object holding the order, the product and a token made from the order.
std::string receiptOf(const std::string& productId, const std::string& order);

}  // namespace shoptest
