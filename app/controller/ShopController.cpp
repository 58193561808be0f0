/*
 * Takes a coin pack or wheel spin from the buy request to the server's answer. makePurchase
 * records the product and the window that asked, then calls the store, whose events return through
 * the listeners set up at construction. A success puts the receipt in a stored queue for the user
 * and uploads it; cbPurchase settles it and informs the window. Receipts without a settling answer
 * stay queued, and checkUploadReceipt sends them again, oldest first. Product details are loaded
 * separately and cached under a hash of the catalogue.
 */
#include "app/controller/ShopController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/controller/IAttributionTracker.h"
#include "app/controller/IDataChangedView.h"
#include "app/domain/ShopData.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/localisation/LanguageManager.h"
#include "app/purchase/PurchaseEvent.h"
#include "app/server/ServerReplyDecoder.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "runtime/core/Trace.h"
#include "runtime/crypto/Base64.h"
#include "runtime/crypto/Digest.h"

namespace app {

namespace {

constexpr std::string_view kShopTrace = "shop";

using Kind = IPurchaseOrigin::Kind;

// A catalogue price as the attribution service takes it: the shortest decimal that reads back.
std::string priceText(double price) {
    // to_chars would write "nan" or "inf" for these, which is no price. A normal 4.99 comes out as
    // "4.99".
    if (!std::isfinite(price)) return "0";
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, price);
    return ec == std::errc() ? std::string(buf, ptr) : "0";
}

// The product of a receipt: Base64 of the JSON text for a fresh purchase, the text itself for
// a lost one.
std::string productOfReceipt(const std::string& receipt) {
    auto json = rt::Value::fromJsonText(receipt);
    if (!json) {
        const auto decoded = rt::Base64::decodeText(receipt);
        if (decoded) json = rt::Value::fromJsonText(*decoded);
    }
    // An empty result matches no catalogue item in findItem, so such a purchase is settled as
    // usual but no price is reported for it.
    if (!json || !json->isMap()) return {};
    const rt::Value& id = json->get("product_id");
    return id.isString() ? *id.stringPtr() : std::string();
}

std::string clockField(int64_t n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

const ILanguageTexts& texts() {
    LanguageManager& m = LanguageManager::getInstance();
    // The texts may be asked for before a language was chosen; init runs first so that there is an
    // object to refer to.
    if (!m.getTexts()) m.init(std::nullopt);
    return *m.getTexts();
}

}  // namespace

ShopController::ShopController(IShopGameController& controller, IDataChangedView& view, IPurchaseApi* purchaseApi,
                               IAttributionTracker* attribution, const rt::Clock& clock)
    : mController(controller), mView(view), mPurchaseApi(purchaseApi), mAttribution(attribution), mClock(clock) {
    if (mPurchaseApi) listen();
}

ShopController::~ShopController() = default;

void ShopController::listen() {
    // The text is taken from a PurchaseEvent if the event is one, otherwise from a plain string
    // payload. An event with neither gives none, and the handlers treat that as a missing receipt
    // or message.
    auto text = [](rt::Event& e) -> std::optional<std::string> {
        const auto* p = dynamic_cast<const PurchaseEvent*>(&e);
        if (p != nullptr) return p->getTextData();
        const auto* s = e.dataAs<std::string>();
        return s ? std::optional<std::string>(*s) : std::nullopt;
    };
    auto on = [this](const char* type, std::function<void(rt::Event&)> handler) {
        mListeners.push_back(rt::listen(*mPurchaseApi.get(), type, std::move(handler)));
    };
    on(PurchaseEvent::PURCHASE_SUCCEEDED, [this, text](rt::Event& e) { onPurchaseSuccess(text(e), false); });
    on(PurchaseEvent::LOST_PURCHASE_CONSUMED, [this, text](rt::Event& e) { onPurchaseSuccess(text(e), true); });
    on(PurchaseEvent::PURCHASE_CANCELLED, [this](rt::Event&) { onCancelled(); });
    on(PurchaseEvent::PURCHASE_FAILED, [this, text](rt::Event& e) { onFailed(text(e)); });
    on(PurchaseEvent::PRODUCT_DETAILS_LOADED, [this](rt::Event&) { onDetailsLoaded(); });
    on(PurchaseEvent::PRODUCT_DETAILS_FAILED, [this](rt::Event&) {
        // Windows that wait keep waiting: the pending callback stays.
        mProducts.reset();
        // With the products gone, the next getItemsInfo takes its waiting branch even for an
        // unchanged catalogue.
        mProductsHash.clear();
    });
    on(PurchaseEvent::TRANSACTION_RESTORE_FAILED, [this, text](rt::Event& e) { showPurchaseError(text(e)); });
    on(PurchaseEvent::TRANSACTIONS_RESTORED, [](rt::Event&) {});
}

const ShopData* ShopController::getShopData() const { return mController.getShopData(); }

int32_t ShopController::getOfferCoins() const { return mController.getOffersValue(); }
bool ShopController::hasOffers() const { return mController.hasOffers(); }
void ShopController::showShopOfferVideo() { mController.showShopOfferVideo(); }
void ShopController::showMiniShopOfferVideo() { mController.showMiniShopOfferVideo(); }

void ShopController::sendClick(const char* name) { GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, name); }

// The result points into the shop data, so it must not be kept beyond the life of that data. Coin
// packs are searched before wheel items, and an empty id matches nothing.
const ShopItem* ShopController::findItem(const std::string& productId, bool coinsOnly) const {
    const ShopData* shop = getShopData();
    if (shop == nullptr || productId.empty()) return nullptr;
    for (const auto& item : shop->coinsItems)
        if (item.getId() == productId) return &item;
    if (coinsOnly) return nullptr;
    for (const auto& item : shop->wheelItems)
        if (item.getId() == productId) return &item;
    return nullptr;
}

// ---- starting a purchase and the store's answers -----------------------------------------

void ShopController::makePurchase(const std::string& productId, IPurchaseOrigin* origin, bool isSale) {
    // One purchase is in the store at a time: further requests are dropped until a success, cancel
    // or failure clears the flag.
    if (mIsStartPurchase) return;
    mView.showSynchronizationWindow(SynchronizationWindowType::PURCHASE);
    mIsStartPurchase = true;
    // The window is held weakly and its kind is copied beside it, so the answer can still be
    // handled by kind after the window has closed.
    mLastShopWindows.reset();
    if (origin != nullptr)
        mLastShopWindows =
            Origin{rt::Weak<IPurchaseOrigin>(origin, origin->getPurchaseOriginLife()), origin->getPurchaseOriginKind()};
    // The coin pack is what the success window shows; a wheel spin has none of its own.
    const ShopItem* coins = findItem(productId, true);
    // Reset first, so that a wheel spin does not keep the coin pack of the purchase before it. The
    // pack is stored as a copy, independent of the shop data.
    mLastShopItem.reset();
    if (coins != nullptr) mLastShopItem = *coins;
    mLastShopProduct.reset();
    if (mProducts) {
        for (const auto& p : *mProducts) {
            if (p.productId == productId) {
                mLastShopProduct = p;
                break;
            }
        }
    }
    mLastProductId = productId;
    mIsSale = isSale;
    if (!mPurchaseApi) {
        // No store on this device: the purchase fails as a store failure would.
        onFailed(std::nullopt);
        return;
    }
    // What the answer handlers read is set before this call, so they find it ready even if the
    // store answers from inside it.
    mPurchaseApi->purchaseProduct(productId);
}

void ShopController::onCancelled() {
    // The flag must be cleared before the next call, which otherwise returns early and leaves the
    // busy window open.
    mIsStartPurchase = false;
    closeSynchronizationIfIdle();
    std::optional<Origin> origin = std::move(mLastShopWindows);
    mLastShopWindows.reset();  // a lost purchase that arrives later has no origin
    if (origin && origin->kind == Kind::WHEEL) {
        // The wheel was waiting for this purchase and has to be stopped. The return also keeps a
        // cancelled spin out of the cancel clicks below.
        if (auto* w = origin->window.get()) w->stopWheelAndRefreshData(false, true);
        return;
    }
    sendClick(GoogleAnalytics::BUY_CANCEL_BTN_CLICK);
    if (mIsSale) sendClick(GoogleAnalytics::BUY_SALE_CANCEL_BTN_CLICK);
}

void ShopController::onFailed(const std::optional<std::string>& text) {
    mIsStartPurchase = false;
    closeSynchronizationIfIdle();
    std::optional<Origin> origin = std::move(mLastShopWindows);
    // Moving from an optional leaves it engaged, so the reset is what really empties it.
    mLastShopWindows.reset();
    showPurchaseError(text);
    if (origin && origin->kind == Kind::WHEEL)
        if (auto* w = origin->window.get()) w->stopWheelAndRefreshData(false, true);
}

void ShopController::showPurchaseError(const std::optional<std::string>& text) {
    mController.failedPurchase(text && !text->empty() ? *text : texts().getDefaultErrorPurchaseText());
}

void ShopController::closeSynchronizationIfIdle() {
    // The busy window belongs to the purchase in the store and to fresh uploads of a window.
    if (mIsStartPurchase) return;
    for (const auto& u : mUploads)
        if (u.origin) return;
    mView.closeSynchronizationWindow();
}

void ShopController::onPurchaseSuccess(const std::optional<std::string>& receipt, bool isRetry) {
    std::optional<Origin> origin;
    if (!isRetry) {
        // The answer to the purchase in the store; a lost purchase is no answer to it.
        mIsStartPurchase = false;
        origin = std::move(mLastShopWindows);
        mLastShopWindows.reset();
    }
    const std::string userId = mController.getUserId();
    if (receipt && !receipt->empty() && !userId.empty()) {
        // The receipt is stored before it is sent, so it is still there for a resend if the app
        // closes or the answer is lost.
        appendToQueue(userId, *receipt);
        // Starts the waiting time that checkUploadReceipt measures before it resends anything.
        mLastTime = static_cast<int32_t>(std::trunc(nowSeconds()));
        Upload upload;
        upload.id = mNextUpload++;
        upload.userId = userId;
        upload.receipt = *receipt;
        upload.productId = productOfReceipt(*receipt);
        upload.origin = origin;
        mUploads.push_back(upload);
        // The callbacks carry the id and not a pointer, because mUploads moves its elements as it
        // grows and shrinks.
        const uint64_t id = upload.id;
        mController.sendPurchase(*receipt, mLife.bind([this, id](const rt::Value& reply) { cbPurchase(id, reply); }),
                                 mLife.bind([this, id] { onUploadUnanswered(id); }), isRetry);
        if (origin && origin->kind == Kind::WHEEL)
            if (auto* w = origin->window.get()) w->onBuyConfirm();
    } else if (!isRetry) {
        // Only a fresh purchase gets an error message here; the player is not waiting for a lost
        // one, so it passes without a window.
        rt::traceWarning(kShopTrace, "a store purchase came back without a receipt or logged-in user");
        closeSynchronizationIfIdle();
        showPurchaseError(std::nullopt);
    }
    sendClick(GoogleAnalytics::BUY_CONFIRM_BTN_CLICK);
    // mIsSale describes the last makePurchase, which says nothing about a lost purchase, hence the
    // isRetry test.
    if (mIsSale && !isRetry) sendClick(GoogleAnalytics::BUY_SALE_CONFIRM_BTN_CLICK);
    sendClick(mController.isGameState() ? GoogleAnalytics::PURCHASE_IN_SLOT : GoogleAnalytics::PURCHASE_IN_MENU);
}

// ---- uploads -------------------------------------------------------------------------------

std::optional<ShopController::Upload> ShopController::takeUpload(uint64_t uploadId) {
    auto it = std::find_if(mUploads.begin(), mUploads.end(), [&](const Upload& u) { return u.id == uploadId; });
    if (it == mUploads.end()) return std::nullopt;
    Upload upload = std::move(*it);
    mUploads.erase(it);
    return upload;
}

void ShopController::cbPurchase(uint64_t uploadId, const rt::Value& reply) {
    // Taking the upload out makes a second answer for the same id harmless, and it must be gone
    // before closeSynchronizationIfIdle looks through the list.
    auto upload = takeUpload(uploadId);
    if (!upload) return;
    closeSynchronizationIfIdle();
    // Settled only by a reply that confirms or refuses it; anything else keeps it for a resend.
    const bool settled = reply.isMap() && reply.has("complete");
    if (settled) {
        // Searches from the end, where the fresh receipt was appended, so an older equal entry
        // keeps its place.
        removeFromQueue(upload->userId, upload->receipt, true);
        // Zero switches the resend check off until another upload sets the time again.
        mLastTime = 0;
    }
    // A reply of {"complete": false} is settled but not confirmed: the receipt leaves the queue
    // and the player sees the error. A reply without "complete" shows the same error but keeps the
    // receipt.
    const bool confirmed = settled && ServerReplyDecoder::isTrue(reply.get("complete")) && reply.has("user") &&
                           !reply.get("user").isNull();
    const Origin* origin = upload->origin ? &*upload->origin : nullptr;
    IPurchaseOrigin* window = origin ? origin->window.get() : nullptr;
    if (confirmed) {
        // Each purchase reports its own product's price, a wheel spin's too.
        if (const ShopItem* item = findItem(upload->productId, false); item && mAttribution)
            mAttribution->trackEvent(ATTRIBUTION_PURCHASE, priceText(item->getPrice()));
        const rt::Value& wheel = reply.get("user").get("wheel");
        // A wheel purchase with no window behind it has nothing to spin, so the wheel data is
        // refreshed instead.
        if (origin == nullptr && wheel.isBool() && wheel.asBool()) mController.refreshWheelData();
        if (origin && (origin->kind == Kind::COIN_SHOP || origin->kind == Kind::LOW_CREDIT)) {
            // Success is shown even if the shop window has closed meanwhile; only closing the
            // window needs it alive.
            mController.successPurchase();
            if (window) window->closePurchaseOrigin();
            if (origin->kind == Kind::LOW_CREDIT) sendClick(GoogleAnalytics::PURCHASE_IN_NO_MONEY_WIN);
        } else if (origin && origin->kind == Kind::WHEEL && window) {
            window->startAfterBuyProcess();
        }
        return;
    }
    if (origin && origin->kind == Kind::WHEEL && window) window->stopWheelAndRefreshData(false, true);
    std::string text = texts().getPurchaseErrorServerText();
    const std::string userId = mController.getUserId();
    // The search resumes behind the inserted id, so an id that itself contained "%id" could not
    // loop forever. With user 42, "User %id" is replaced at 5 and the search goes on from 7.
    for (size_t at = text.find("%id"); at != std::string::npos; at = text.find("%id", at + userId.size()))
        text.replace(at, 3, userId);
    mController.failedPurchase(text);
}

void ShopController::onUploadUnanswered(uint64_t uploadId) {
    auto upload = takeUpload(uploadId);
    if (!upload) return;
    // The receipt stays queued for a resend; the purchase itself is over for the window.
    closeSynchronizationIfIdle();
    // No error is shown, since the purchase may yet be confirmed by a resend; only a wheel has to
    // be stopped.
    if (upload->origin && upload->origin->kind == Kind::WHEEL)
        if (auto* w = upload->origin->window.get()) w->stopWheelAndRefreshData(false, true);
}

void ShopController::checkUploadReceipt() {
    // One resend runs at a time and none while the store is busy; a time of zero means no upload
    // is waiting for its answer.
    if (mResend || mIsStartPurchase || mLastTime <= 0) return;
    const std::string userId = mController.getUserId();
    if (userId.empty()) return;
    if (nowSeconds() - static_cast<double>(mLastTime) <= RESEND_AFTER_SECONDS) return;
    const auto queue = queueOf(userId);
    if (queue.empty()) return;
    // Set before sending because cbPurchaseReload ignores a reply without it. It keeps the user
    // and receipt, so the right entry is removed even if the login changes before the answer.
    mResend = Resend{userId, queue.front()};
    mController.sendPurchase(queue.front(), mLife.bind([this](const rt::Value& reply) { cbPurchaseReload(reply); }),
                             mLife.bind([this] { mResend.reset(); }),  // the chain ends; the receipt stays
                             true);
}

void ShopController::cbPurchaseReload(const rt::Value& reply) {
    if (!mResend) return;
    const Resend sent = std::move(*mResend);
    // Must be empty before checkUploadReceipt runs again below, or the chain would stop after one
    // receipt.
    mResend.reset();
    if (!reply.isMap() || !reply.has("complete")) return;  // kept; the chain ends here
    // The resend took the first entry, so the first match is removed.
    removeFromQueue(sent.userId, sent.receipt, false);
    // mLastTime is unchanged, so the next receipt needs no new wait: with A and B queued, A's
    // answer sends B, and B's answer finds the queue empty and ends the chain.
    checkUploadReceipt();
}

// ---- product details -----------------------------------------------------------------------

void ShopController::getItemsInfo(ProductsCallback callback) {
    const ShopData* shop = getShopData();
    // Both lists must have items; otherwise the caller is answered at once with no products and
    // the store is not asked.
    if (shop == nullptr || shop->coinsItems.empty() || shop->wheelItems.empty()) {
        if (callback) callback(std::nullopt);
        return;
    }
    std::vector<std::string> ids;
    rt::Value coins = rt::Value::makeList();
    rt::Value wheel = rt::Value::makeList();
    for (const auto& item : shop->coinsItems) {
        ids.push_back(item.getId());
        coins.push(rt::Value::makeMap({{"uniqueId", rt::Value(item.uniqueId)}}));
    }
    for (const auto& item : shop->wheelItems) {
        ids.push_back(item.getId());
        wheel.push(rt::Value::makeMap({{"uniqueId", rt::Value(item.uniqueId)}}));
    }
    // Coins and wheel items are hashed as two lists, so a changed order or an item moved from one
    // to the other also counts as a new catalogue.
    const std::string hash = rt::Digest::md5Hex(rt::Value::makeList({coins, wheel}).toJsonText().value_or(""));
    if (!mProducts || hash != mProductsHash) {
        mProductsHash = hash;
        mProducts.reset();
        // The caller waits for onDetailsLoaded. There is one slot, so a callback still waiting
        // from an earlier call is replaced.
        mCbInfoFunction = std::move(callback);
    } else if (callback) {
        callback(mProducts);
    }
    // The store is asked in both cases, so products answered from the cache are refreshed as well.
    if (mPurchaseApi) mPurchaseApi->loadProductDetails(ids);
}

void ShopController::onDetailsLoaded() {
    mProducts = mPurchaseApi->getValidProducts();
    if (mProducts && !mProducts->empty() && mAttribution) mAttribution->setCurrencyCode(ATTRIBUTION_CURRENCY);
    ProductsCallback callback = std::move(mCbInfoFunction);
    // Cleared before the call, because the callback may call getItemsInfo again and its new
    // callback must not be wiped out.
    mCbInfoFunction = nullptr;
    if (callback) callback(mProducts);
}

std::vector<ShopItem> ShopController::getMiniShopItems() const {
    const ShopData* shop = getShopData();
    if (shop == nullptr) return {};
    std::vector<ShopItem> items = shop->coinsItems;
    // The stable sort keeps packs with equal sort values in catalogue order; the shop data itself
    // is untouched because items is a copy.
    std::stable_sort(items.begin(), items.end(),
                     [](const ShopItem& a, const ShopItem& b) { return a.getMiniShopSort() < b.getMiniShopSort(); });
    return items;
}

bool ShopController::isViewBuyProcess() const {
    // A spin is in progress in two stages: while the store is asked, and later while its upload
    // awaits the server.
    if (mIsStartPurchase && mLastShopWindows && mLastShopWindows->kind == Kind::WHEEL) return true;
    return std::any_of(mUploads.begin(), mUploads.end(),
                       [](const Upload& u) { return u.origin && u.origin->kind == Kind::WHEEL; });
}

std::string ShopController::timeToString(int32_t seconds) {
    if (seconds <= 0) return "0:0:0";
    const int64_t s = seconds;
    // Days are split off and then counted back into the hours: 93784 seconds are 1 day, 2 hours, 3
    // minutes and 4 seconds, shown as "26:03:04".
    const int64_t days = s / 60 / 60 / 24;
    const int64_t hours = (s - days * 24 * 60 * 60) / 60 / 60;
    const int64_t minutes = (s - days * 24 * 60 * 60 - hours * 60 * 60) / 60;
    const int64_t rest = s - days * 24 * 60 * 60 - hours * 60 * 60 - minutes * 60;
    return clockField(days * 24 + hours) + ":" + clockField(minutes) + ":" + clockField(rest);
}

// ---- the queue -----------------------------------------------------------------------------

rt::Value ShopController::loadQueue() {
    // Written encrypted; a queue of an older build, stored plain, reads the same.
    const rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_PAYMENT_QUEUE);
    if (const auto* text = stored.stringPtr()) {
        auto parsed = rt::Value::fromJsonText(*text);
        if (parsed && parsed->isMap()) return *parsed;
        rt::traceWarning(kShopTrace, "the stored receipt queue is not a JSON object; it reads as empty");
    }
    return rt::Value::makeMap();
}

void ShopController::saveQueue(const rt::Value& queue) {
    const auto text = queue.toJsonText();
    // If the queue cannot be written as JSON, the stored one is left as it was.
    if (!text) return;
    LocalDataManager::save(LocalDataManager::KEY_PAYMENT_QUEUE, rt::Value(*text), true);
}

std::vector<std::string> ShopController::queueOf(const std::string& userId) {
    std::vector<std::string> out;
    if (userId.empty()) return out;
    const rt::Value queue = loadQueue();
    const rt::Value& list = queue.get(userId);
    if (!list.isList()) return out;
    for (const auto& r : *list.list())
        if (const auto* s = r.stringPtr()) out.push_back(*s);
    return out;
}

void ShopController::appendToQueue(const std::string& userId, const std::string& receipt) {
    rt::Value queue = loadQueue();
    rt::Value list = queue.get(userId);
    if (!list.isList()) {
        list = rt::Value::makeList();
        queue.set(userId, list);
    }
    // This relies on copies of a list value sharing one list: the push goes through the local
    // value, while the save writes queue. Equal receipts are not merged.
    list.push(rt::Value(receipt));
    saveQueue(queue);
}

bool ShopController::removeFromQueue(const std::string& userId, const std::string& receipt, bool last) {
    rt::Value queue = loadQueue();
    const rt::Value& list = queue.get(userId);
    if (!list.isList()) return false;
    auto& entries = *list.list();
    auto matches = [&](const rt::Value& v) { return v.stringPtr() && *v.stringPtr() == receipt; };
    // The end matters when a receipt is queued twice: removing A from A, B, A leaves A, B with
    // last set, and B, A without it.
    if (last) {
        auto it = std::find_if(entries.rbegin(), entries.rend(), matches);
        if (it == entries.rend()) return false;
        // The base of a reverse iterator lies one element behind the one it shows, so it is
        // advanced once to erase the match itself.
        entries.erase(std::next(it).base());
    } else {
        auto it = std::find_if(entries.begin(), entries.end(), matches);
        if (it == entries.end()) return false;
        entries.erase(it);
    }
    saveQueue(queue);
    return true;
}

}  // namespace app
