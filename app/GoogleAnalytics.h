/*
 * Gives the lobby static calls for reporting screens, events and exceptions, together with the
 * fixed texts to report. The id and the service are held in the source file and shared by all
 * callers, so no object of the class is needed. setService and setId may run in either order; once
 * both hold usable values, the next send call goes to the service. The senders pass their texts on
 * unchecked, so a text that is not in names() is accepted too.
 */
#pragma once
#include <array>
#include <memory>
#include <string>

#include "app/ITracker.h"
#include "runtime/services/AnalyticsService.h"

namespace app {

// The application's one door to the analytics service: the tracking id, a tracker for every
// hit, and the names that the lobby reports. Until the tracking id is known, and wherever the
// service is not there, the tracker is a MyTracker and every hit is lost.
class GoogleAnalytics {
public:
    static constexpr const char* MENU = "menu";
    // Ends in an underscore, and no method here appends anything: a caller who wants a suffix
    // joins it before sending, so "slot_" and "12" become "slot_12".
    static constexpr const char* SLOT = "slot_";
    static constexpr const char* START_SLOT = "start_slot";
    static constexpr const char* MENU_LOGIN = "menu_login";
    // Where the tap came from is part of the name, since sendEvent takes just a category and an
    // action. A new origin therefore needs a name of its own.
    static constexpr const char* CLICK_SHOP_FROM_SLOT = "click_shop_from_slot";
    static constexpr const char* CLICK_SHOP_FROM_MENU = "click_shop_from_menu";
    static constexpr const char* CLICK_SALE_SHOP = "click_sale_shop";
    static constexpr const char* MENU_LOGOUT = "menu_logout";
    // The reported text is spelled "clik" like the constant. Reports tell events apart by this
    // text, so changing it would start a separate series.
    static constexpr const char* CLIK_GAME_CENTER_FROM_SLOT = "clik_game_center_from_slot";
    static constexpr const char* CLICK_GAME_CENTER_FROM_MENU = "click_game_center_from_menu";
    static constexpr const char* CLICK_MENU_WHEEL_BTN = "click_menu_wheel_btn";
    static constexpr const char* CLICK_MENU_FRIEND_BONUS_BTN = "click_menu_friend_bonus_btn";
    static constexpr const char* CLICK_FOLLOW_US_BTN_FROM_TEXT_MENU = "click_follow_us_btn_from_text_menu";
    static constexpr const char* CLICK_SHOP_BTN_FROM_TEXT_MENU = "click_shop_btn_from_text_menu";
    // A template, not a finished name: menuTextRunSlotName fills it in before it is sent. That
    // method searches for "%id", so the marker has to stay.
    static constexpr const char* CLICK_MENU_TEXT_ID_RUN_SLOT_BTN = "click_menu_text_id%id_run_slot_btn";
    static constexpr const char* CLICK_GAME_CENTER_BTN_MENU_TEXT = "click_game_center_btn_menu_text";
    static constexpr const char* CLICK_RATE_US_BTN_FROM_TEXT_MENU = "click_rate_us_btn_from_text_menu";
    static constexpr const char* CLICK_LOGIN_BTN_MENU_TEXT_BTN = "click_login_btn_menu_text_btn";
    static constexpr const char* SHOW_MENU_TEXT_ID = "show_menu_text_id";
    static constexpr const char* BONUS_COLLECT = "bonus_collect";
    static constexpr const char* OPEN_OPTIONS = "open_options";
    static constexpr const char* OPTIONS_SOUNDS_ON = "options_sounds_on";
    static constexpr const char* OPTIONS_SOUNDS_OFF = "options_sounds_off";
    static constexpr const char* OPTIONS_LOCAL_PUSH_ON = "options_local_push_on";
    static constexpr const char* OPTIONS_LOCAL_PUSH_OFF = "options_local_push_off";
    static constexpr const char* OPTIONS_RATE_US = "options_rate_us";
    static constexpr const char* OPTIONS_SUPPORT = "options_support";
    static constexpr const char* OPTIONS_ABOUT_US = "options_about_us";
    static constexpr const char* OPTIONS_LOGIN = "options_login";
    static constexpr const char* OPTIONS_LOGOUT = "options_logout";
    static constexpr const char* WIN_SERVER_ERROR = "win_server_error";
    static constexpr const char* WIN_NO_INTRERNET = "win_no_intrernet";
    static constexpr const char* WIN_LOGIN_FAIL = "win_login_fail";
    static constexpr const char* WIN_NO_EMAIL_CLIENT = "win_no_email_client";
    static constexpr const char* WIN_RECONNECT = "win_reconnect";
    static constexpr const char* LOGOUT_CONFIRMATION = "logout_confirmation";
    static constexpr const char* WIN_LOGIN_FAIL_RETRY = "win_login_fail_retry";
    // Four window names have a second form with a clear ending, one of them spelled "alll_clear".
    // The short form is the start of the long one, so a prefix search for "win_lower_limit" finds
    // both.
    static constexpr const char* WIN_RECONNECT_ALL_CLEAR = "win_reconnect_all_clear";
    static constexpr const char* WIN_LOWER_LIMIT = "win_lower_limit";
    static constexpr const char* WIN_BACKUP_ACCOUNT = "win_backup_account";
    static constexpr const char* WIN_UPPER_LIMIT = "win_upper_limit";
    static constexpr const char* WIN_LOWER_LIMIT_ALLL_CLEAR = "win_lower_limit_alll_clear";
    static constexpr const char* WIN_BACKUP_ACCOUNT_ALL_CLEAR = "win_backup_account_all_clear";
    static constexpr const char* WIN_UPPER_LIMIT_ALL_CLEAR = "win_upper_limit_all_clear";
    static constexpr const char* WIN_MESSAGE_AUTO_SHOW = "win_message_auto_show";
    static constexpr const char* WIN_MESSAGE_CANCEL_BTN = "win_message_cancel_btn";
    static constexpr const char* WIN_MESSAGE_BTN = "win_message_btn";
    static constexpr const char* WIN_PARALLEL_GAME = "win_parallel_game";
    static constexpr const char* OPEN_SHOP = "open_shop";
    static constexpr const char* OPEN_SALE_SHOP = "open_sale_shop";
    // The BUY names come in pairs, a plain one and a SALE one, for the shop, the no-money window,
    // confirm and cancel. The PURCHASE_IN names have no sale form, so they do not tell the two
    // kinds apart.
    static constexpr const char* BUY_BTN_CLICK_IN_SHOP = "buy_btn_click_in_shop";
    static constexpr const char* BUY_SALE_BTN_CLICK_IN_SHOP = "buy_sale_btn_click_in_shop";
    static constexpr const char* WIN_NO_MONEY = "win_no_money";
    // The text reads "in_shop_in_no_money_win" where the constant has IN_NO_MONEY_WIN, so search
    // reports for the text, not for the constant in lower case.
    static constexpr const char* BUY_BTN_CLICK_IN_NO_MONEY_WIN = "buy_btn_click_in_shop_in_no_money_win";
    static constexpr const char* BUY_SALE_BTN_CLICK_IN_NO_MONEY_WIN = "buy_sale_btn_click_in_no_money_win";
    static constexpr const char* BUY_CONFIRM_BTN_CLICK = "buy_confirm_btn_click";
    static constexpr const char* BUY_SALE_CONFIRM_BTN_CLICK = "buy_sale_confirm_btn_click";
    static constexpr const char* PURCHASE_IN_SLOT = "purchase_in_slot";
    static constexpr const char* PURCHASE_IN_MENU = "purchase_in_menu";
    static constexpr const char* BUY_CANCEL_BTN_CLICK = "buy_cancel_btn_click";
    static constexpr const char* BUY_SALE_CANCEL_BTN_CLICK = "buy_sale_cancel_btn_click";
    static constexpr const char* PURCHASE_IN_NO_MONEY_WIN = "purchase_in_no_money_win";
    static constexpr const char* WIN_RATE_US_AUTO = "win_rate_us_auto";
    static constexpr const char* WIN_RATE_US_YES_BTN = "win_rate_us_yes_btn";
    static constexpr const char* WIN_RATE_US_NO_BTN = "win_rate_us_no_btn";
    static constexpr const char* WIN_RATE_US_LATER_BTN = "win_rate_us_later_btn";
    // The offer-video names form five groups of three, one name per provider and in the same
    // provider order: SHOW, NO, FROM_MENU, FROM_NO_COINS_WIN and FROM_SHOP. A fourth provider
    // would need five constants, five entries in names() and a NAME_COUNT of 93.
    static constexpr const char* SHOW_OFFERVIDEO_CHARTBOOST = "show_offervideo_chartboost";
    static constexpr const char* SHOW_OFFERVIDEO_ADCOLONY = "show_offervideo_adcolony";
    static constexpr const char* SHOW_OFFERVIDEO_VUNGLE = "show_offervideo_vungle";
    static constexpr const char* NO_OFFERVIDEO_CHARTBOOST = "no_offervideo_chartboost";
    static constexpr const char* NO_OFFERVIDEO_ADCOLONY = "no_offervideo_adcolony";
    static constexpr const char* NO_OFFERVIDEO_VUNGLE = "no_offervideo_vungle";
    static constexpr const char* OFFERVIDEO_CHARTBOOST_FROM_MENU = "offervideo_chartboost_from_menu";
    static constexpr const char* OFFERVIDEO_ADCOLONY_FROM_MENU = "offervideo_adcolony_from_menu";
    static constexpr const char* OFFERVIDEO_VUNGLE_FROM_MENU = "offervideo_vungle_from_menu";
    static constexpr const char* OFFERVIDEO_CHARTBOOST_FROM_NO_COINS_WIN = "offervideo_chartboost_from_no_coins_win";
    static constexpr const char* OFFERVIDEO_ADCOLONY_FROM_NO_COINS_WIN = "offervideo_adcolony_from_no_coins_win";
    static constexpr const char* OFFERVIDEO_VUNGLE_FROM_NO_COINS_WIN = "offervideo_vungle_from_no_coins_win";
    static constexpr const char* OFFERVIDEO_CHARTBOOST_FROM_SHOP = "offervideo_chartboost_from_shop";
    static constexpr const char* OFFERVIDEO_ADCOLONY_FROM_SHOP = "offervideo_adcolony_from_shop";
    static constexpr const char* OFFERVIDEO_VUNGLE_FROM_SHOP = "offervideo_vungle_from_shop";
    static constexpr const char* LOGIN_SOCIAL = "login_social";
    static constexpr const char* CLICK_INVITE_BTN = "click_invite_btn";
    static constexpr const char* CLICK_INVITE_IMAGE = "click_invite_image";
    // Ends in an underscore like SLOT, and is likewise sent unchanged unless the caller adds a
    // suffix.
    static constexpr const char* CLICK_INVITE_SELECTED_FRIENDS_BTN = "click_invite_selected_friends_btn_";
    static constexpr const char* CLICK_SHOP_FROM_NO_MONEY_WIN = "click_shop_from_no_money_win";
    static constexpr const char* OPEN_GAME_CENTER = "open_game_center";
    static constexpr const char* ENTER_GAME_CENTER_POPUP = "enter_game_center_popup";

    // Event categories: something is shown; the player tapped, or the outcome of a tap.
    static constexpr const char* CATEGORY_OPEN = "open";
    // The two categories are not names of events, so names() and its count leave them out.
    static constexpr const char* CATEGORY_CLICK = "click";

    // Has to equal the number of entries in names(). One more name means a constant above, an
    // entry in that list and 89 here.
    static constexpr size_t NAME_COUNT = 88;
    static const std::array<const char*, NAME_COUNT>& names();

    // The tracking id ("" while unset); set only by the lobby controller.
    static const std::string& getId();
    // Takes effect from the next getTracker call. An empty text makes getTracker fall back to
    // MyTracker again.
    static void setId(std::string id);

    // The analytics service of the device (the application object sets it); none: no hits.
    static void setService(std::shared_ptr<rt::AnalyticsService> service);

    // A tracker for one hit: the service's tracker for the id when the service is supported
    // and the id is non-empty, else a new MyTracker. Senders keep none.
    static std::unique_ptr<ITracker> getTracker();

    // The three hits, each one chain of getTracker, build and send.
    static void sendScreenView(const std::string& screenName);
    // Both parameters are strings, so the compiler cannot catch a swap: the category comes first,
    // as in sendEvent(CATEGORY_OPEN, OPEN_SHOP), which reports "open" with the action "open_shop".
    static void sendEvent(const std::string& category, const std::string& action);
    // Marks the exception as not fatal; a fatal one has to be built through getTracker.
    static void sendException(const std::string& description);

    // "click_menu_text_id%id_run_slot_btn" with the tip's id in place of "%id".
    static std::string menuTextRunSlotName(const std::string& tipId);
};

}  // namespace app
