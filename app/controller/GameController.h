#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/IOnTimeChangeObject.h"
#include "app/Stats.h"
#include "app/controller/GameControllerData.h"
#include "app/controller/IOffersManager.h"
#include "app/controller/IShopGameController.h"
#include "app/controller/ISlotsPanelGameController.h"
#include "app/controller/IWheelGameController.h"
#include "app/controller/LocalNotificationController.h"
#include "app/controller/NetworkController.h"
#include "app/controller/SecondsTimerController.h"
#include "app/controller/ShopController.h"
#include "app/controller/SocialController.h"
#include "app/slots/etc/QuibloTimer.h"
#include "runtime/core/Application.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/device/DeviceInfo.h"
#include "runtime/value/Value.h"

namespace bench {
struct InitReplyAccess;
}  // namespace bench

namespace app {

class HelpText;
class IAttributionTracker;
class IDataChangedView;
class InfoWindowType;
class SocialNetwork;
class IWindowsManager;

// The lobby controller: the one object that owns the player's session and drives the lobby
// view. It logs in (with the stored login record, as a guest, or through a social network),
// sends "mobile_init" and spreads its reply into the lobby state, turns the app socket's
// messages into view calls, runs the one-second tick, and answers the feature subsystems.
//
// It acts only while started; its reply handlers wait in steps of 500 ms while the GPU context
// is lost. No exception leaves one of its callbacks: a handler that fails is traced and the
// state it had not reached keeps its previous values. GameControllerData fills the records
// from the replies and says what changed; the controller makes the view calls.
//
// One translation unit per section: GameController.cpp (construction, device description),
// GameControllerLogin.cpp (start, stop, login), GameControllerInit.cpp (the init replies),
// GameControllerSocket.cpp (app-socket events), GameControllerTick.cpp (the one-second tick,
// bonus and tournaments), GameControllerRequests.cpp (the feature subsystems' requests).
class GameController : public GameControllerData,
                       public ISlotsPanelGameController,
                       public IShopGameController,
                       public IWheelGameController {
public:
    using ReplyCallback = NetworkController::ReplyCallback;
    using WheelCallback = std::function<void(const WheelData& wheel)>;

    static constexpr double RETRY_MS = 500;
    static constexpr double SOCIAL_START_DELAY_MS = 3000;
    static constexpr double SALE_REFRESH_DELAY_MS = 2000;
    static constexpr double TOURNAMENT_REFRESH_MS = 5000;
    static constexpr int32_t LOGIN_LOAD_TEXT = 2;
    // Automatic guest logins that the init handlers may start in a row before the lobby gives
    // up and shows the guest-login error (a server whose guest logins never give a usable
    // session would otherwise be asked for ever).
    static constexpr int32_t MAX_AUTO_LOGINS = 1;
    // Duplicate-session reconnects: the first is at once; each further one within
    // DUPLICATE_QUIET_MS of the last waits, from DUPLICATE_FIRST_DELAY_MS doubling to
    // DUPLICATE_MAX_DELAY_MS, so a server that answers every session so cannot loop the lobby.
    static constexpr double DUPLICATE_FIRST_DELAY_MS = 1000;
    static constexpr double DUPLICATE_MAX_DELAY_MS = 30000;
    static constexpr double DUPLICATE_QUIET_MS = 60000;
    // A "google_play_id_set" without a reply for this long no longer counts as in flight (a
    // failed request never calls back).
    static constexpr double RATING_ID_REPLY_WAIT_MS = 60000;

    // What the controller runs on and the neighbours it makes. Every door may be left empty.
    struct Services {
        rt::EventLoop* loop = nullptr;  // the application's loop; required
        // The device-properties service; none: not available (the ids are then "emulator").
        std::optional<rt::DeviceInfo> device;
        // The GPU display list's context; none: the current GPU context, invalid without one.
        std::function<bool()> isValid3DContext;
        // The loading screen's text line; none: traced.
        std::function<void(const std::string& text)> setLoadText;
        // The application server's web address, for the connection check.
        std::string serverAddress;
        // Whether an address can be reached; none: a loopback server is reachable, any other
        // while the device has an active interface that is not a loopback one.
        std::function<bool(const std::string& url)> canReach;
        IAttributionTracker* tracker = nullptr;
        // Network changes; none: not followed.
        rt::Application* application = nullptr;
        // The push sender's project number.
        std::string notificationProjectId;
        std::function<std::unique_ptr<ShopController>(GameController& controller, IDataChangedView& view)>
            makeShopController;
        std::function<std::unique_ptr<SocialController>(IDataChangedView& view, const std::string& vendorId)>
            makeSocialController;
        std::function<std::unique_ptr<LocalNotificationController>(IGetInfoNotificationObjects& info)>
            makeNotificationController;
        // The notification sound the platform may ask to have copied, and where it may go.
        NotificationSoundFiles notificationSounds;
        std::function<std::unique_ptr<IOffersManager>(const std::string& userId, const rt::Value& offers,
                                                      IDataChangedView& view, const std::string& version)>
            makeOffersManager;
    };

    // Creates the controller and starts it: the login begins at once.
    GameController(IDataChangedView& view, Services services);
    ~GameController() override;

    // ---- start, stop and login
    void start(bool isFirst = false);
    void stop();
    void auth(bool isReconnect, bool isServerUpdate = false);
    void socialLogin(const SocialNetwork* network, bool isForBonus);
    void cbSocialLogin(const SocialController::LoginResult& result);
    void retrySocialLogin(const InfoWindowType& type);
    void cancelRetrySocialLogin();
    void showSocialLoginResultWindow();
    void showFriendBonusAfterSocialLogin();
    // The connection check: true while the application server can be reached.
    bool isConnected() const;

    static const std::string& getVersion();
    const std::optional<UserAuth>& getUserAuth() const override;
    const SocialUser* getSocialUser() const;
    const std::string& getIosVersion() const { return mSystemCoreVersion; }
    bool isInitUser() const override { return mIsInitUser; }
    bool isSocketConnected() const;
    bool isStarted() const { return mIsStarted; }
    std::string getUserId() const override;

    // ---- init
    void refreshInitData();
    const MenuMessage* getMenuMessage() const override { return mMenuMessage ? &*mMenuMessage : nullptr; }
    bool hasWheel() const override { return mWheelData != nullptr; }

    // ---- app socket
    void reconnect();
    void reconnectAfterDuplicate();
    void closeConnection();
    void setStatusReconnectMessage(bool flag) { mIsReopenSlot = flag; }
    bool hasMoney() const { return mHasMoney; }

    // ---- one-second tick
    void getBonus();
    // The callback gets the reply of this request (nothing for a failed read).
    void getTournamentData(ReplyCallback callback, bool history = false, bool top = false, bool users = false,
                           const std::string& ratingId = {});
    void addSecondTimerObject(IOnTimeChangeObject& listener) { mTimerController.addObject(listener); }
    void removeSecondTimerObject(const IOnTimeChangeObject& listener) { mTimerController.removeObject(listener); }
    const SecondsTimerController& getTimerController() const { return mTimerController; }

    // ---- feature requests
    void sendPurchase(const std::string& receipt, ReplyCallback callback, bool isRetry);
    void sendPurchase(const std::string& receipt, PaymentReply onReply, std::function<void()> onNoReply,
                      bool isRetry) override;
    void successPurchase() override;
    void failedPurchase(const std::string& text) override;
    const ShopData* getShopData() const override { return GameControllerData::getShopData(); }
    void refreshWheelData() override { getWheelData(nullptr); }
    const std::optional<std::string>& getPurchaseErrorText() const { return mPurChaseErrorText; }
    int32_t getLastProductValue() const;
    std::string getLastProductPrice() const;
    bool isBuyProcess() const;
    bool isGameState() const override;
    // The caller gets the refreshed wheel record of the first reply that carries one.
    void getWheelData(WheelCallback callback) override;
    void getWheelSpinResult(ReplyCallback callback) override;
    const WheelData* getCurrentWheelData() const override { return GameControllerData::getCurrentWheelData(); }
    void createWheelWindow(IWindowsManager& windowsManager, IDataChangedView& view);
    void createShopWindow(IWindowsManager& windowsManager);
    void createLowCreditWindow(IWindowsManager* windowsManager);
    void reopensBuyWindows(IWindowsManager& windowsManager);
    void createSettingWindow(IWindowsManager& windowsManager);
    void createFriendBonusWindow(IWindowsManager& windowsManager);
    bool hasOffers() const override;
    int32_t getOffersValue() const override;
    void showMenuOfferVideo();
    void showShopOfferVideo() override;
    void showMiniShopOfferVideo() override;
    void showWindows();
    void showNews();
    void onClickHelpText(const HelpText& helpText, IWindowsManager* windowsManager, int32_t hostSlotId);
    void clearNotificationSchedule() override;
    const Tournament* getTournamentById(const std::string& id) const;
    void setTournamentNotification(const std::string& id);
    void setUserAvatar(const std::optional<std::string>& url, ReplyCallback callback);
    void setRatingPlayerId(const std::optional<std::string>& playerId);

    // ---- what it owns
    NetworkController* getNetworkController() const { return mNetworkController.get(); }
    SocialController* getSocialController() const { return mSocialController.get(); }
    ShopController* getShopController() const { return mShopController.get(); }
    LocalNotificationController* getNotificationController() const { return mNotificationController.get(); }
    IOffersManager* getOffersManager() const { return mOfferManager.get(); }
    const Stats* getStats() const { return mStat.get(); }
    const rt::Value& getDeviceInfo() const { return mDeviceInfo; }
    bool hasDeviceInfo() const { return mHasDeviceInfo; }
    const InfoWindowType* getSocialLoginWindowType() const { return mSocialLoginWindowType; }

    // ---- IGetInfoNotificationObjects
    bool hasFriends() const override;

private:
    // The benchmark of applying the init reply hands its replies to the handler.
    friend struct bench::InitReplyAccess;

    void buildDeviceInfo();
    void startSession(bool isSocialLogin = false);
    void cbLogin(const std::optional<UserAuth>& userAuth);
    void onNetworkError(const std::optional<std::string>& detail);
    void onNetworkChange();
    void onNotification(rt::Event& event);
    bool contextValid() const;
    // A guest login asked for by a reply handler; false when the lobby has given up.
    bool autoGuestLogin(bool setGuestFlag);
    void askGuestLogin(bool setGuestFlag);

    void onInitReply(const rt::Value& reply);
    void onRefreshReply(const rt::Value& reply);
    void readRefresh(const rt::Value& reply);
    void registerSocketHandlers();

    void onClientId(rt::Event& event);
    void onDuplicate(rt::Event& event);
    void onCoins(rt::Event& event);
    void onLimitCoins(rt::Event& event);
    void onWinSpin(rt::Event& event);
    void onSession(rt::Event& event);
    void onAchievement(rt::Event& event);
    void onToken(rt::Event& event);
    void onPushError(rt::Event& event);
    void removePushHandlers();
    void decideSocialResultWindow();

    void onTick(rt::Event& event);
    void onBonusReply(const rt::Value& reply);
    void requestTournaments(ReplyCallback callback, bool history, bool top, bool users, const std::string& ratingId);
    void onTournamentReply(const rt::Value& reply, const ReplyCallback& callback);
    void onWheelReply(const rt::Value& reply);
    void onRatingReply(const rt::Value& reply);

    // Runs a handler body; what it throws is traced and goes no further.
    void guarded(const char* what, const std::function<void()>& body) const;
    // A callback that runs fn guarded, and only while the controller exists.
    template <class F>
    auto guard(const char* what, F fn) const {
        return mLife.bind(
            [this, what, fn = std::move(fn)](auto&&... args) mutable { guarded(what, [&] { fn(args...); }); });
    }
    double nowMs() const;
    static std::string textsId();

    static std::string mVersion;

    std::unique_ptr<NetworkController> mNetworkController;
    std::unique_ptr<SocialController> mSocialController;
    IDataChangedView& mDataChangeView;
    Services mServices;
    bool isReconnect = false;
    std::unique_ptr<QuibloTimer> mTimer;
    bool mIsServerUpdate = false;
    std::shared_ptr<Stats> mStat;
    std::unique_ptr<ShopController> mShopController;
    std::unique_ptr<LocalNotificationController> mNotificationController;
    std::string mSystemCoreVersion = "0.0";
    std::optional<std::string> mPurChaseErrorText;
    std::unique_ptr<IOffersManager> mOfferManager;
    bool mIsInitUser = false;
    SecondsTimerController mTimerController;
    bool mIsReopenSlot = false;
    bool mIsStarted = false;
    WheelCallback mCbWheelData;
    const InfoWindowType* mSocialLoginWindowType = nullptr;
    bool mHasMoney = false;
    double mLastRefreshTournamentTime = 0;
    rt::Timer mTimeOutInit;
    std::vector<rt::Timer> mTimeOutTournament;  // one per waiting reply
    rt::Timer mTimeOutRefreshInit;

    rt::Value mDeviceInfo = rt::Value::makeMap();
    bool mHasDeviceInfo = false;
    std::string mVendorId;
    std::string mAdvertisingId;
    double mStartMs = 0;
    int32_t mAutoLogins = 0;
    rt::Subscription mTickListener;
    rt::Subscription mClientIdListener;
    std::vector<rt::Subscription> mSocketListeners;
    std::vector<rt::Subscription> mPushListeners;
    std::vector<rt::Subscription> mNotificationListeners;
    rt::Subscription mNetworkChangeListener;
    rt::Timer mSocialStartTimer;
    rt::Timer mDuplicateReconnect;
    double mDuplicateDelayMs = 0;  // 0: the next duplicate reconnect is at once
    std::optional<double> mLastDuplicateMs;
    std::vector<rt::Timer> mSaleRefreshTimers;
    // The game-services id reported to the server, as "<user id>\n<value>": the one it has
    // (never sent again), the one in flight (at most one) and one asked for meanwhile.
    std::optional<std::string> mRatingIdReported;
    std::optional<std::string> mRatingIdInFlight;
    double mRatingIdSentMs = 0;
    std::optional<std::string> mRatingIdNext;
    // Last: callbacks die first.
    rt::Life mLife;
};

}  // namespace app
