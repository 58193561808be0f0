/*
 * Sends the feature requests of the game and opens windows with the data they need. The news,
 * avatars, tournaments, friends bonus and start windows come from the records that
 * readInitRecords() fills, so the methods using them do nothing until a reply has brought such
 * data. Shop and offer calls likewise pass quietly when their controller or manager is absent. The
 * wheel and rating requests keep state between request and reply, so the order of steps matters
 * there.
 */
#include "app/controller/GameController.h"

#include <algorithm>
#include <utility>

#include "app/LocalDataManager.h"
#include "app/controller/AdvertiseZone.h"
#include "app/controller/IDataChangedView.h"
#include "app/controller/IOfferVideo.h"
#include "app/controller/IWindowsManager.h"
#include "app/domain/ResponseValues.h"
#include "app/localisation/HelpText.h"
#include "app/purchase/ShopItem.h"
#include "app/purchase/StoreProduct.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/native/rating/Achievement.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

using RV = ResponseValues;

}  // namespace

// ---------------------------------------------------------------- feature requests

void GameController::sendPurchase(const std::string& receipt, ReplyCallback callback, bool isRetry) {
    // This overload adds mVendorId and passes the callback on directly; the other one sends no
    // such id and has separate callbacks for a reply and for none.
    mNetworkController->sendPurchase(receipt, mVendorId, std::move(callback), isRetry);
}

void GameController::sendPurchase(const std::string& receipt, PaymentReply onReply, std::function<void()> onNoReply,
                                  bool isRetry) {
    // The callbacks are captured by copy, because they run after this call has returned.
    mNetworkController->sendPurchase(receipt,
                                     guard("payment reply", [onReply](const rt::Value& reply) { onReply(reply); }),
                                     guard("payment without reply", [onNoReply] { onNoReply(); }), isRetry);
}

void GameController::successPurchase() { mDataChangeView.showInfoWindow(InfoWindowType::PURCHASE_SUCCESS_TYPE); }

void GameController::failedPurchase(const std::string& text) {
    // Stored before the window is requested, so the text is in place when the window opens.
    mPurChaseErrorText = text;
    mDataChangeView.showInfoWindow(InfoWindowType::PURCHASE_ERROR_TYPE);
}

int32_t GameController::getLastProductValue() const {
    const ShopItem* item = mShopController ? mShopController->getLastShopItem() : nullptr;
    if (item == nullptr) return 0;
    const uint32_t total = item->getCoinsTotal();
    // Clamped because a larger unsigned total would not fit the signed result: 3000000000 gives
    // 2147483647.
    return total > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(total);
}

std::string GameController::getLastProductPrice() const {
    const StoreProduct* product = mShopController ? mShopController->getLastShopProduct() : nullptr;
    return product != nullptr ? product->localizedPrice : std::string();
}

bool GameController::isBuyProcess() const { return mShopController && mShopController->isViewBuyProcess(); }

// A slot id of -1 from the view means that no slot is open.
bool GameController::isGameState() const { return mDataChangeView.getSlotId() != -1; }

void GameController::getWheelData(WheelCallback callback) {
    // One callback is held at a time; a second call before the reply replaces the first.
    mCbWheelData = std::move(callback);
    mNetworkController->getWheelData(guard("wheel reply", [this](const rt::Value& reply) { onWheelReply(reply); }));
}

void GameController::onWheelReply(const rt::Value& reply) {
    // A reply without a wheel drops it; the caller keeps waiting for one that has it.
    const WheelData* wheel = readWheel(reply);
    // A wheel that arrives with nobody waiting has still been stored by readWheel().
    if (wheel == nullptr || !mCbWheelData) return;
    // Moved out and cleared before the call, so a callback that asks for the wheel again keeps its
    // new registration. The explicit null is needed because a moved-from std::function has an
    // unspecified state.
    WheelCallback cb = std::move(mCbWheelData);
    mCbWheelData = nullptr;
    // mWheelData stays the owner, and a later reply without a wheel destroys the object, so the
    // reference must not be kept beyond that.
    cb(*wheel);
}

void GameController::getWheelSpinResult(ReplyCallback callback) {
    mNetworkController->getSpinWheelResult(std::move(callback));
}

void GameController::createWheelWindow(IWindowsManager& windowsManager, IDataChangedView& view) {
    if (mShopController) windowsManager.createWheelWindow(*mShopController, view);
}

void GameController::createShopWindow(IWindowsManager& windowsManager) {
    if (mShopController) windowsManager.createShopWindow(*mShopController);
}

void GameController::createLowCreditWindow(IWindowsManager* windowsManager) {
    if (mShopController && windowsManager != nullptr) windowsManager->createLowCreditWindow(*mShopController);
}

void GameController::reopensBuyWindows(IWindowsManager& windowsManager) {
    if (mShopController) windowsManager.reopensBuyWindows(*mShopController);
}

void GameController::createSettingWindow(IWindowsManager& windowsManager) {
    windowsManager.createSettingWindow(*mNetworkController, *mNotificationController);
}

void GameController::createFriendBonusWindow(IWindowsManager& windowsManager) {
    // The window gets a plain pointer while mFriendsBonus keeps ownership. When a refresh drops
    // the bonus, readRefresh() has the window closed.
    if (mFriendsBonus)
        windowsManager.createFriendBonusWindow(*mSocialController, *mNetworkController, mFriendsBonus.get());
}

bool GameController::hasOffers() const { return mOfferManager && mOfferManager->hasOffers(); }

int32_t GameController::getOffersValue() const { return mOfferManager ? mOfferManager->getOfferCoinsValue() : 0; }

// Nothing happens unless there is a manager and it has an offer for this zone; the shop and
// low-money variants work the same way.
void GameController::showMenuOfferVideo() {
    if (mOfferManager)
        if (IOfferVideo* v = mOfferManager->getOffer(AdvertiseZone::MENU)) v->showVideo(AdvertiseZone::MENU);
}

void GameController::showShopOfferVideo() {
    if (mOfferManager)
        if (IOfferVideo* v = mOfferManager->getOffer(AdvertiseZone::SHOP)) v->showVideo(AdvertiseZone::SHOP);
}

void GameController::showMiniShopOfferVideo() {
    if (mOfferManager)
        if (IOfferVideo* v = mOfferManager->getOffer(AdvertiseZone::NO_MONEY)) v->showVideo(AdvertiseZone::NO_MONEY);
}

void GameController::showWindows() {
    if (mStartShowWindows) mDataChangeView.showStartWindow(*mStartShowWindows);
    if (mFlashTournaments) mDataChangeView.showTournamentWindows(*mFlashTournaments);
}

// Shows the news whose ids are not in the stored list, then replaces that list with the ids of the
// current news.
void GameController::showNews() {
    if (!mVectorNews || mVectorNews->empty()) return;
    std::vector<std::string> shown;
    const rt::Value stored = LocalDataManager::load(LocalDataManager::SHOWED_NEWS);
    // The list is stored as JSON text inside a string; any other stored value counts as nothing
    // shown yet.
    if (stored.isString()) {
        const auto list = rt::Value::fromJsonText(*stored.stringPtr());
        if (!list) rt::traceWarning(kChannel, "news: the list of shown news cannot be read; every news counts as new");
        else if (const rt::Value::List* ids = list->list()) {
            // Ids are compared as text with getId(), so a stored number 7 becomes "7".
            for (const auto& id : *ids) shown.push_back(id.isString() ? id.asString() : id.toJsonText().value_or(""));
        }
    }
    std::vector<News> toShow;
    rt::Value current = rt::Value::makeList();
    // The new list holds the current ids only, not a merge. With "1" and "2" stored and news "2"
    // and "3" at hand, "3" is shown and "2", "3" are saved; should "1" return, it counts as new.
    for (const auto& news : *mVectorNews) {
        if (std::find(shown.begin(), shown.end(), news.getId()) == shown.end()) toShow.push_back(news);
        current.push(news.getId());
    }
    mDataChangeView.createNewsWindows(toShow, mShopController.get());
    // Dropped once handed over, so another call does nothing until an init reply brings news
    // again.
    mVectorNews.reset();
    LocalDataManager::save(LocalDataManager::SHOWED_NEWS, rt::Value(current.toJsonText().value_or("[]")));
}

void GameController::onClickHelpText(const HelpText& helpText, IWindowsManager* windowsManager, int32_t hostSlotId) {
    if (!helpText.getAction()) return;
    helpText.getAction()->moveToLink(helpText.getValue(), windowsManager, mShopController.get(), &mDataChangeView,
                                     hostSlotId);
}

void GameController::clearNotificationSchedule() { mNotificationController->clearScheduleData(); }

// The tournament stays owned by mFlashTournaments, so the pointer must not outlive that object.
// Null means there are no tournaments or none with this id.
const Tournament* GameController::getTournamentById(const std::string& id) const {
    if (!mFlashTournaments) return nullptr;
    for (const auto& t : mFlashTournaments->getTournaments())
        if (t && t->getId() == id) return t.get();
    return nullptr;
}

void GameController::setTournamentNotification(const std::string& id) {
    rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    // The stored value maps a user id to a list of tournament ids. Anything but a map is replaced
    // by an empty one.
    rt::Value map = stored.isMap() ? stored.clone() : rt::Value::makeMap();
    const auto& auth = getUserAuth();
    if (auth) {
        const std::string userId = auth->userId.value_or("");
        // Each user has a separate list: if "5" holds "a", adding "b" for that user gives "a", "b"
        // and leaves the other users' lists alone.
        rt::Value list = map.get(userId).isList() ? map.get(userId).clone() : rt::Value::makeList();
        list.push(rt::Value(id));
        map.set(userId, list);
    }
    LocalDataManager::save(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT, map);
}

void GameController::setUserAvatar(const std::optional<std::string>& url, ReplyCallback callback) {
    // Without a list of avatars nothing is sent and the callback is not called.
    if (!mCustomAvatars) return;
    int32_t iconId = -1;
    if (url) {
        for (const auto& a : *mCustomAvatars) {
            if (a.url == *url) {
                iconId = a.id;
                break;
            }
        }
    }
    // 0 goes out when no url is given, when the url matches no avatar, or when the matching id is
    // not positive.
    mNetworkController->setUserAvatar(iconId > 0 ? iconId : 0, std::move(callback));
}

// Reports the player id for ratings with at most one request awaited at a time, repeating itself
// when a newer value came in meanwhile.
void GameController::setRatingPlayerId(const std::optional<std::string>& playerId) {
    if (!mNetworkController) return;
    // A missing or empty id is sent as the text "false".
    const std::string value = playerId && !playerId->empty() ? *playerId : std::string("false");
    // Every credit push asks again; one request at a time, and none for what the server has.
    if (mRatingIdInFlight && nowMs() - mRatingIdSentMs < RATING_ID_REPLY_WAIT_MS) {
        // Only the latest value waits: with "a" on its way, "b" and then "c" leave just "c" to be
        // sent. Once RATING_ID_REPLY_WAIT_MS has passed, the pending request no longer blocks a
        // new one.
        mRatingIdNext = value;
        return;
    }
    // The user id is part of the key, so the same value is sent again after a change of user.
    const std::string report = getUserId() + "\n" + value;
    mRatingIdNext.reset();
    // The server has already answered this very report, so nothing is sent.
    if (mRatingIdReported == report) return;
    mRatingIdInFlight = report;
    mRatingIdSentMs = nowMs();
    mNetworkController->sendRatingPlayerId(value, guard("rating reply", [this, report](const rt::Value& reply) {
                                               // A late reply to an older request must not clear
                                               // the mark of a newer one.
                                               if (mRatingIdInFlight == report) mRatingIdInFlight.reset();
                                               // A null reply is not recorded as reported, so a
                                               // later call with the same value sends it again.
                                               if (!reply.isNull()) mRatingIdReported = report;
                                               onRatingReply(reply);
                                               // The waiting value is emptied before the nested
                                               // call, which then runs through the same checks and
                                               // sends nothing if the value was just reported.
                                               if (mRatingIdNext)
                                                   setRatingPlayerId(std::exchange(mRatingIdNext, std::nullopt));
                                           }));
}

void GameController::onRatingReply(const rt::Value& reply) {
    const rt::Value& history = reply.get("history");
    // A reply without a history list changes nothing in the view.
    if (!history.isList()) return;
    for (size_t i = 0; i < history.size(); ++i) {
        const rt::Value& entry = history.at(i);
        // An entry that is no map or has no name is skipped; the remaining ones still reach the
        // view.
        if (!entry.isMap() || !RV::isPresent(entry.get("name"))) continue;
        mDataChangeView.setSetAchievementHistory(Achievement::createAchievement(RV::toText(entry.get("name"))),
                                                 RV::toInt(entry.get("value")));
    }
}

}  // namespace app
