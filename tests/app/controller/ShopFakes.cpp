/*
 * Records what the shop and wheel code asks of its surroundings and lets a test decide when and
 * how they answer. Calls land in public lists and counters, while questions are answered from
 * public fields the test has set. An upload's callbacks are parked in FakeHost::sent until the
 * test runs them, and store events start from FakeStore::raise. The free functions at the end
 * build input: catalogue feeds shopOf, whose result goes into FakeHost::shop.
 */
#include "tests/app/controller/ShopFakes.h"

namespace shoptest {

void FakeHost::sendPurchase(const std::string& receipt, PaymentReply onReply, std::function<void()> onNoReply,
                            bool isRetry) {
    // The braces follow the member order of Sent, which puts the retry flag before the callbacks,
    // unlike the parameter list. Nothing is called here, so the purchase stays pending.
    sent.push_back({receipt, isRetry, std::move(onReply), std::move(onNoReply)});
}

void FakeHost::failedPurchase(const std::string& text) { failures.push_back(text); }

void FakeHost::successPurchase() { ++successes; }

bool FakeHost::isGameState() const { return inGame; }

// Points into the host's own optional, so the pointer is good only while shop holds a value.
const app::ShopData* FakeHost::getShopData() const { return shop ? &*shop : nullptr; }

std::string FakeHost::getUserId() const { return userId; }

void FakeHost::refreshWheelData() { ++wheelRefreshes; }

bool FakeHost::hasOffers() const { return offers; }

int32_t FakeHost::getOffersValue() const { return offerCoins; }

void FakeHost::showShopOfferVideo() { ++offerVideos; }

void FakeHost::showMiniShopOfferVideo() { ++miniShopVideos; }

void FakeHost::reply(size_t index, const std::string& text) {
    auto parsed = rt::Value::fromJsonText(text);
    // An answered entry stays in the list, so indexes never shift. An index past the end throws
    // from at(), and text that does not parse reaches the callback as a null value.
    sent.at(index).onReply(parsed ? *parsed : rt::Value());
}

void FakeStore::purchaseProduct(const std::string& id) { purchases.push_back(id); }

void FakeStore::loadProductDetails(const std::vector<std::string>& ids) { detailRequests.push_back(ids); }

std::optional<std::vector<app::StoreProduct>> FakeStore::getValidProducts() const { return products; }

void FakeStore::raise(const char* type, std::optional<std::string> text) {
    PurchaseEvent e(type, std::move(text));
    dispatchEvent(e);
}

FakeOrigin::FakeOrigin(Kind kind) : mKind(kind) {}

FakeOrigin::Kind FakeOrigin::getPurchaseOriginKind() const { return mKind; }

std::weak_ptr<bool> FakeOrigin::getPurchaseOriginLife() const { return mLife; }

void FakeOrigin::closePurchaseOrigin() { calls.push_back("close"); }

void FakeOrigin::stopWheelAndRefreshData(bool first, bool purchase) {
    calls.push_back(std::string("stop ") + (first ? "1" : "0") + (purchase ? "1" : "0"));
}

void FakeOrigin::onBuyConfirm() { calls.push_back("confirm"); }

void FakeOrigin::startAfterBuyProcess() { calls.push_back("start"); }

json catalogue() {
    // The three coin items differ on purpose in what they carry: c1 has no bonus and its total
    // equals its count, c2's 30000 plus 20 percent gives 36000, and c3 has a total without a count
    // and is the default.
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

app::ShopData shopOf(const json& shop) {
    // The detour through text turns test JSON into the runtime's own value type.
    auto v = rt::Value::fromJsonText(shop.dump());
    return app::ShopData::createFromResponse(*v);
}

std::string receiptOf(const std::string& productId, const std::string& order) {
    // Order "7" gives the token "t-7", so the order tells receipts apart.
    const json r = {{"order_id", order}, {"product_id", productId}, {"token", "t-" + order}};
    return rt::Base64::encode(r.dump());
}

}  // namespace shoptest
