/*
 * Turns each send call into one analytics hit: getTracker picks a tracker, a build call makes the
 * hit, and send hands it to the service. The service and the tracking id sit in one process-wide
 * State, which the setters fill and getTracker reads anew for each hit. Nothing here queues hits,
 * so both setters must have run before a hit can reach the service.
 */
#include "app/GoogleAnalytics.h"

#include <optional>
#include <utility>

#include "app/MyTracker.h"

namespace app {

namespace {

// Shared by the static methods below. No lock guards it, so callers on several threads must order
// their own access.
struct State {
    std::string id;
    std::shared_ptr<rt::AnalyticsService> service;
};

State& state() {
    static State s;
    return s;
}

// The service's tracker for one tracking id: each chain builds one hit and sends it.
class ServiceTracker final : public ITracker {
public:
    // Keeps its own share of the service and its own copy of the id, so a later setService or
    // setId does not affect a tracker already handed out.
    ServiceTracker(std::shared_ptr<rt::AnalyticsService> service, std::string trackingId)
        : service_(std::move(service)), trackingId_(std::move(trackingId)) {}

    // A build call replaces any hit that was built but not yet sent.
    ITracker& buildView(const std::string& screenName) override {
        hit_ = rt::AnalyticsHit::screenView(screenName);
        return *this;
    }
    ITracker& buildEvent(const std::string& category, const std::string& action) override {
        hit_ = rt::AnalyticsHit::event(category, action);
        return *this;
    }
    ITracker& buildException(bool fatal) override {
        hit_ = rt::AnalyticsHit::exception(fatal);
        return *this;
    }
    ITracker& withDescription(const std::string& description) override {
        // Must follow a build call: with no hit yet the text is dropped, and a later build does
        // not bring it back.
        if (hit_) hit_->description = description;
        return *this;
    }
    void send() override {
        // Nothing built, or already sent: no hit goes out. The reset below keeps a second send
        // from repeating the hit.
        if (!hit_) return;
        service_->send(trackingId_, *hit_);
        hit_.reset();
    }
    std::string getTrackingId() const override { return trackingId_; }

private:
    std::shared_ptr<rt::AnalyticsService> service_;
    std::string trackingId_;
    std::optional<rt::AnalyticsHit> hit_;
};

}  // namespace

const std::array<const char*, GoogleAnalytics::NAME_COUNT>& GoogleAnalytics::names() {
    // Too many entries fail to compile, but too few leave null pointers at the end: with 87
    // entries, all[87] would be null.
    static const std::array<const char*, NAME_COUNT> all{
        MENU,
        SLOT,
        START_SLOT,
        MENU_LOGIN,
        CLICK_SHOP_FROM_SLOT,
        CLICK_SHOP_FROM_MENU,
        CLICK_SALE_SHOP,
        MENU_LOGOUT,
        CLIK_GAME_CENTER_FROM_SLOT,
        CLICK_GAME_CENTER_FROM_MENU,
        CLICK_MENU_WHEEL_BTN,
        CLICK_MENU_FRIEND_BONUS_BTN,
        CLICK_FOLLOW_US_BTN_FROM_TEXT_MENU,
        CLICK_SHOP_BTN_FROM_TEXT_MENU,
        CLICK_MENU_TEXT_ID_RUN_SLOT_BTN,
        CLICK_GAME_CENTER_BTN_MENU_TEXT,
        CLICK_RATE_US_BTN_FROM_TEXT_MENU,
        CLICK_LOGIN_BTN_MENU_TEXT_BTN,
        SHOW_MENU_TEXT_ID,
        BONUS_COLLECT,
        OPEN_OPTIONS,
        OPTIONS_SOUNDS_ON,
        OPTIONS_SOUNDS_OFF,
        OPTIONS_LOCAL_PUSH_ON,
        OPTIONS_LOCAL_PUSH_OFF,
        OPTIONS_RATE_US,
        OPTIONS_SUPPORT,
        OPTIONS_ABOUT_US,
        OPTIONS_LOGIN,
        OPTIONS_LOGOUT,
        WIN_SERVER_ERROR,
        WIN_NO_INTRERNET,
        WIN_LOGIN_FAIL,
        WIN_NO_EMAIL_CLIENT,
        WIN_RECONNECT,
        LOGOUT_CONFIRMATION,
        WIN_LOGIN_FAIL_RETRY,
        WIN_RECONNECT_ALL_CLEAR,
        WIN_LOWER_LIMIT,
        WIN_BACKUP_ACCOUNT,
        WIN_UPPER_LIMIT,
        WIN_LOWER_LIMIT_ALLL_CLEAR,
        WIN_BACKUP_ACCOUNT_ALL_CLEAR,
        WIN_UPPER_LIMIT_ALL_CLEAR,
        WIN_MESSAGE_AUTO_SHOW,
        WIN_MESSAGE_CANCEL_BTN,
        WIN_MESSAGE_BTN,
        WIN_PARALLEL_GAME,
        OPEN_SHOP,
        OPEN_SALE_SHOP,
        BUY_BTN_CLICK_IN_SHOP,
        BUY_SALE_BTN_CLICK_IN_SHOP,
        WIN_NO_MONEY,
        BUY_BTN_CLICK_IN_NO_MONEY_WIN,
        BUY_SALE_BTN_CLICK_IN_NO_MONEY_WIN,
        BUY_CONFIRM_BTN_CLICK,
        BUY_SALE_CONFIRM_BTN_CLICK,
        PURCHASE_IN_SLOT,
        PURCHASE_IN_MENU,
        BUY_CANCEL_BTN_CLICK,
        BUY_SALE_CANCEL_BTN_CLICK,
        PURCHASE_IN_NO_MONEY_WIN,
        WIN_RATE_US_AUTO,
        WIN_RATE_US_YES_BTN,
        WIN_RATE_US_NO_BTN,
        WIN_RATE_US_LATER_BTN,
        SHOW_OFFERVIDEO_CHARTBOOST,
        SHOW_OFFERVIDEO_ADCOLONY,
        SHOW_OFFERVIDEO_VUNGLE,
        NO_OFFERVIDEO_CHARTBOOST,
        NO_OFFERVIDEO_ADCOLONY,
        NO_OFFERVIDEO_VUNGLE,
        OFFERVIDEO_CHARTBOOST_FROM_MENU,
        OFFERVIDEO_ADCOLONY_FROM_MENU,
        OFFERVIDEO_VUNGLE_FROM_MENU,
        OFFERVIDEO_CHARTBOOST_FROM_NO_COINS_WIN,
        OFFERVIDEO_ADCOLONY_FROM_NO_COINS_WIN,
        OFFERVIDEO_VUNGLE_FROM_NO_COINS_WIN,
        OFFERVIDEO_CHARTBOOST_FROM_SHOP,
        OFFERVIDEO_ADCOLONY_FROM_SHOP,
        OFFERVIDEO_VUNGLE_FROM_SHOP,
        LOGIN_SOCIAL,
        CLICK_INVITE_BTN,
        CLICK_INVITE_IMAGE,
        CLICK_INVITE_SELECTED_FRIENDS_BTN,
        CLICK_SHOP_FROM_NO_MONEY_WIN,
        OPEN_GAME_CENTER,
        ENTER_GAME_CENTER_POPUP,
    };
    return all;
}

const std::string& GoogleAnalytics::getId() { return state().id; }

void GoogleAnalytics::setId(std::string id) { state().id = std::move(id); }

void GoogleAnalytics::setService(std::shared_ptr<rt::AnalyticsService> service) {
    state().service = std::move(service);
}

std::unique_ptr<ITracker> GoogleAnalytics::getTracker() {
    const auto& s = state();
    // The null test has to come first, because isSupported is called through the pointer.
    if (!s.service || !s.service->isSupported() || s.id.empty()) return std::make_unique<MyTracker>();
    return std::make_unique<ServiceTracker>(s.service, s.id);
}

// The tracker is a temporary that lives until the end of the full expression, so the reference
// from buildView is still valid when send runs. Splitting the chain needs a named tracker.
void GoogleAnalytics::sendScreenView(const std::string& screenName) { getTracker()->buildView(screenName).send(); }

void GoogleAnalytics::sendEvent(const std::string& category, const std::string& action) {
    getTracker()->buildEvent(category, action).send();
}

void GoogleAnalytics::sendException(const std::string& description) {
    getTracker()->buildException(false).withDescription(description).send();
}

std::string GoogleAnalytics::menuTextRunSlotName(const std::string& tipId) {
    std::string name = CLICK_MENU_TEXT_ID_RUN_SLOT_BTN;
    // The marker starts at index 18 and is 3 characters long, so tip "7" gives
    // "click_menu_text_id7_run_slot_btn". The constant must keep "%id": without it find returns
    // npos and replace throws std::out_of_range.
    const auto at = name.find("%id");
    name.replace(at, 3, tipId);
    return name;
}

}  // namespace app
