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
    std::optional<app::ShopData> shop;
    std::string userId = "u1";
    bool inGame = false;

    void sendPurchase(const std::string& receipt, PaymentReply onReply, std::function<void()> onNoReply,
                      bool isRetry) override {
        sent.push_back({receipt, isRetry, std::move(onReply), std::move(onNoReply)});
    }
    void failedPurchase(const std::string& text) override { failures.push_back(text); }
    void successPurchase() override { ++successes; }
    bool isGameState() const override { return inGame; }
    const app::ShopData* getShopData() const override { return shop ? &*shop : nullptr; }
    std::string getUserId() const override { return userId; }
    void refreshWheelData() override { ++wheelRefreshes; }
    bool offers = false;
    int32_t offerCoins = 0;
    int offerVideos = 0;
    int miniShopVideos = 0;
    bool hasOffers() const override { return offers; }
    int32_t getOffersValue() const override { return offerCoins; }
    void showShopOfferVideo() override { ++offerVideos; }
    void showMiniShopOfferVideo() override { ++miniShopVideos; }

    // Answers the oldest unanswered upload with a reply text (not JSON: null).
    void reply(size_t index, const std::string& text) {
        auto parsed = rt::Value::fromJsonText(text);
        sent.at(index).onReply(parsed ? *parsed : rt::Value());
    }
};

class FakeStore : public app::IPurchaseApi {
public:
    std::vector<std::string> purchases;
    std::vector<std::vector<std::string>> detailRequests;
    std::optional<std::vector<app::StoreProduct>> products;

    void purchaseProduct(const std::string& id) override { purchases.push_back(id); }
    void loadProductDetails(const std::vector<std::string>& ids) override { detailRequests.push_back(ids); }
    std::optional<std::vector<app::StoreProduct>> getValidProducts() const override { return products; }
    void raise(const char* type, std::optional<std::string> text = std::nullopt) {
        PurchaseEvent e(type, std::move(text));
        dispatchEvent(e);
    }
};

class FakeOrigin : public IPurchaseOrigin {
public:
    explicit FakeOrigin(Kind kind) : mKind(kind) {}
    std::vector<std::string> calls;
    Kind getPurchaseOriginKind() const override { return mKind; }
    std::weak_ptr<bool> getPurchaseOriginLife() const override { return mLife; }
    void closePurchaseOrigin() override { calls.push_back("close"); }
    void stopWheelAndRefreshData(bool first, bool purchase) override {
        calls.push_back(std::string("stop ") + (first ? "1" : "0") + (purchase ? "1" : "0"));
    }
    void onBuyConfirm() override { calls.push_back("confirm"); }
    void startAfterBuyProcess() override { calls.push_back("start"); }

private:
    Kind mKind;
    std::shared_ptr<bool> mLife = std::make_shared<bool>(true);
};

inline json catalogue() {
    return {{"items",
             {{"coins",
               {{{"id", "c1"},
                 {"default", false},
                 {"item_id", "1"},
                 {"name", "P1"},
                 {"price", 0.99},
                 {"type", "coins"},
                 {"coins_count", 5000},
                 {"coins_total", 5000},
                 {"mini_shop", 3}},
                {{"id", "c2"},
                 {"default", false},
                 {"item_id", "2"},
                 {"name", "P2"},
                 {"price", 4.99},
                 {"type", "coins"},
                 {"coins_count", 30000},
                 {"bonus", 20},
                 {"coins_total", 36000}},
                {{"id", "c3"},
                 {"default", true},
                 {"item_id", "3"},
                 {"name", "P3"},
                 {"price", 9.99},
                 {"type", "coins"},
                 {"coins_total", 98000},
                 {"mini_shop", 1}}}},
              {"wheel", {{{"id", "w1"}, {"item_id", "9"}, {"name", "Spin"}, {"price", 1.99}, {"type", "wheel"}}}}}}};
}

inline app::ShopData shopOf(const json& shop) {
    auto v = rt::Value::fromJsonText(shop.dump());
    return app::ShopData::createFromResponse(*v);
}

inline std::string receiptOf(const std::string& productId, const std::string& order) {
    const json r = {{"order_id", order}, {"product_id", productId}, {"token", "t-" + order}};
    return rt::Base64::encode(r.dump());
}

}  // namespace shoptest
