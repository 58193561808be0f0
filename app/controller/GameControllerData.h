#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/controller/IChangeSlotStateListener.h"
#include "app/controller/IGetInfoNotificationObjects.h"
#include "app/domain/BonusNotificationsObject.h"
#include "app/domain/CommonBonus.h"
#include "app/domain/CustomUserAvatarData.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/FriendsBonus.h"
#include "app/domain/MenuMessage.h"
#include "app/domain/News.h"
#include "app/domain/ShopData.h"
#include "app/domain/SlotData.h"
#include "app/domain/StartWindowsArray.h"
#include "app/domain/WheelData.h"
#include "app/view/zantrova/ISocketChangeListener.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/LineFramer.h"
#include "runtime/value/Value.h"

namespace app {

class IZantrovaApi;
class QuibloSocket;

// The lobby state that the "mobile_init" reply fills, and the observer of the math socket that
// follows the running slot's state, last win and line count from the lines passing it.
class GameControllerData : public ISocketChangeListener, public IGetInfoNotificationObjects {
public:
    explicit GameControllerData(rt::EventLoop* loop);
    ~GameControllerData() override;
    GameControllerData(const GameControllerData&) = delete;
    GameControllerData& operator=(const GameControllerData&) = delete;

    // ---- the math-socket observer
    void parseSocketDataIn(const std::string& text) override;
    void parseSocketDataOut(const std::string& text) override;
    void onSocketConnect() override;
    void addChangeSlotStateListener(IChangeSlotStateListener* listener) { mChangeSlotStateListener = listener; }
    const SlotState& getLastGameState() const override { return *mLastSlotState; }
    const SlotState& getSlotState() const { return *mLastSlotState; }
    int32_t getSlotWin() const { return mLastSlotWin; }
    int32_t getLastLineCount() const { return mLastLineCount; }
    // The one math socket, made at the first call with this object as its observer.
    QuibloSocket& getMathSocket();

    // Whether the device must stay awake in this state of this slot: a bonus game of Tazzeli or
    // Skarnel, a bonus game or free spins of Tazzeli 2.
    static bool isNeedNotSleep(int32_t hostSlotId, const SlotState& state, const IZantrovaApi& slotHost);

    // ---- the init state; each is null (or empty) before the first reply that brings it
    bool isServerDeveloper() const { return mIsServerDeveloper; }
    const std::string& getMathServerIp() const { return mMathIp; }
    int32_t getMathServerPort() const { return mMathPort; }
    const std::string& getMainSiteUrl() const { return mMainSiteUrl; }
    const ShopData* getShopData() const { return mShopData ? &*mShopData : nullptr; }
    const FriendsBonus* getFriendsBonus() const override { return mFriendsBonus.get(); }
    FriendsBonus* getFriendsBonus() { return mFriendsBonus.get(); }
    bool isHasBonusForFriends() const { return mFriendsBonus != nullptr; }
    const WheelData* getCurrentWheelData() const override { return mWheelData.get(); }
    const FlashTournaments* getFlashTournaments() const override { return mFlashTournaments.get(); }
    FlashTournaments* getFlashTournaments() { return mFlashTournaments.get(); }
    const std::optional<std::vector<CustomUserAvatarData>>& getCustomAvatars() const { return mCustomAvatars; }
    int32_t getUserCustomAvatarId() const { return mUserCustomAvatarId; }
    // The address of the player's selectable avatar, none when there is none.
    std::optional<std::string> getUserCustomAvatarUrl() const;
    // Keeps an id above 0 that the avatar list holds, else -1.
    void setCustomAvatarId(int32_t id);
    const std::optional<std::vector<SlotData>>& getSlots() const { return mSlots; }
    // The module address of the first slot whose title has this host id; "" when none.
    std::string getSlotsUrl(int32_t hostSlotId) const;
    const CommonBonus* getCommonBonus() const override { return mCommonBonus ? &*mCommonBonus : nullptr; }
    const BonusNotificationsObject* getCommonBonusNotify() const override {
        return mCommonBonusNotify ? &*mCommonBonusNotify : nullptr;
    }
    const BonusNotificationsObject* getScheduleBonusNotify() const override {
        return mScheduleBonusNotify ? &*mScheduleBonusNotify : nullptr;
    }
    const StartWindowsArray* getStartShowWindows() const { return mStartShowWindows.get(); }
    const std::optional<std::vector<News>>& getHeldNews() const { return mVectorNews; }

    // ---- filling the records from replies; the controller makes the view calls from the result
    // What reading a good init reply changed.
    struct InitChanges {
        bool friendsBonusGone = false;  // no friends bonus: its window closes
        bool hasWheel = false;          // an open wheel window shows the new wheel; without one it closes
    };
    // Whether the slot host has a slot (built in or stored), which orders the slot list.
    using SlotActive = std::function<bool(const SlotData& slot)>;
    // The shop, menu message, friends bonus, wheel, tournaments, avatars, slots, start windows,
    // news, common bonus and reminders of a reply.
    InitChanges readInitRecords(const rt::Value& reply, const SlotActive& isActive);
    // Refreshes or makes the tournaments; false (nothing changed) without them in the reply.
    bool readTournaments(const rt::Value& reply);
    // The refreshed wheel; null, with the wheel dropped, when the reply has none.
    const WheelData* readWheel(const rt::Value& reply);
    // The common bonus of a collection reply; false (nothing changed) without its time.
    bool readCommonBonus(const rt::Value& reply);
    // What one second passing changed in the records.
    struct TickChanges {
        std::optional<int32_t> commonBonusTime;  // the common bonus's seconds, when there is one
        bool saleRefreshDue = false;             // the sale stands at its last second
        bool tournamentsNeedData = false;        // a tournament has run out
        bool tournamentStarted = false;          // a tournament's wait has just ended
    };
    TickChanges countDown();

protected:
    // The trace channel of the lobby's control.
    static constexpr std::string_view kChannel = "lobby";
    void readAvatars(const rt::Value& reply);
    // Reports a state to the listener (also an unchanged one), then keeps it.
    void reportState(const SlotState& state);
    void onLineIn(const std::string& line);

    rt::EventLoop* mLoop;
    bool mIsServerDeveloper = false;
    std::string mMathIp;
    int32_t mMathPort = 0;
    std::string mMainSiteUrl;
    std::optional<ShopData> mShopData;
    std::optional<MenuMessage> mMenuMessage;
    std::unique_ptr<FriendsBonus> mFriendsBonus;
    std::unique_ptr<WheelData> mWheelData;
    std::unique_ptr<FlashTournaments> mFlashTournaments;
    std::optional<std::vector<CustomUserAvatarData>> mCustomAvatars;
    int32_t mUserCustomAvatarId = -1;
    std::optional<std::vector<SlotData>> mSlots;
    std::unique_ptr<StartWindowsArray> mStartShowWindows;
    std::optional<std::vector<News>> mVectorNews;
    std::optional<CommonBonus> mCommonBonus;
    std::optional<BonusNotificationsObject> mCommonBonusNotify;
    std::optional<BonusNotificationsObject> mScheduleBonusNotify;

    const SlotState* mLastSlotState = &SlotState::MAIN_GAME;
    int32_t mLastSlotWin = 0;
    int32_t mLastLineCount = 0;
    int32_t mTempLineCount = 0;
    IChangeSlotStateListener* mChangeSlotStateListener = nullptr;
    std::unique_ptr<QuibloSocket> mMathSocket;

private:
    // Text after the last line end of each direction, kept until its line end arrives.
    rt::LineFramer mLinesIn{"math in"};
    rt::LineFramer mLinesOut{"math out"};
};

}  // namespace app
