#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/IOnTimeChangeObject.h"
#include "app/controller/FriendsBonusController.h"
#include "app/view/windows/AbstractWindow.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/TextField.h"
#include "runtime/net/HttpClient.h"

namespace app {

class BigBlueButton;
class BigOrangeButton;
class CrossButton;
class FriendPhoto;
class FriendsBonus;
class GameController;
class NetworkController;
class SocialController;
class WindowsManager;

// The friends bonus: five cells for the friends who play (those with a photo first), the coins
// per friend with the multiplier and the total when the bonus is due, or the countdown to it
// (on the one-second tick), and the ways to the invitations (the invite button and every empty
// cell) and to the payment (the collect button, with the busy window until the server
// answers). The window never changes the balance itself: the credit comes from the server.
class FriendsBonusWindow : public AbstractWindow, public IOnTimeChangeObject {
public:
    static constexpr int CELLS = 5;

    enum class TextInfoState { NOT_INIT_DATA, NOT_FRIEND_STATE, BONUS_READY_STATE, BONUS_NOT_READY_STATE };

    // One of the five cells: an "Add" placeholder that leads to the invitations, or a friend.
    class FriendItem : public rt::Sprite {
    public:
        static constexpr int NUM_AVATAR_LOAD_COUNTER = 3;

        FriendItem(int32_t id, bool isRealFriend, FriendsBonusController& controller, rt::HttpClient* http,
                   rt::EventLoop* loop, const std::string& url = "");
        ~FriendItem() override;

        void loadPhoto(const std::string& url);
        bool getIsRealFriend() const { return mIsRealFriend; }
        void setPhotoObject(rt::DisplayObjectPtr picture);
        int32_t getId() const { return mId; }
        bool hasBadge() const { return mIsAddLabel; }
        bool hasPhoto() const { return mHasPhoto; }
        int attempts() const;

    private:
        void onTouch(rt::Event& e);
        void onPhoto(std::optional<rt::Bitmap> square);
        void showDefaultAvatar();

        int32_t mId;
        bool mIsRealFriend;
        FriendsBonusController& mController;
        std::unique_ptr<FriendPhoto> mPhoto;
        rt::DisplayObjectPtr mPicture;
        double mCellWidth = 1, mCellHeight = 1;
        bool mIsLoadPhoto = false;
        bool mIsAddLabel = false;
        bool mHasPhoto = false;
    };

    FriendsBonusWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                       GameController& controller, SocialController& social, NetworkController& network,
                       FriendsBonus* bonus, WindowsManager& manager, rt::HttpClient* http = nullptr);
    ~FriendsBonusWindow() override;
    const char* getClassName() const override { return "FriendsBonusWindow"; }
    void onTimer(rt::Event& event) override;
    std::string getId() const override { return "FriendBonusWindow" + getCreateId(); }

    void cbGetFriends(const std::vector<SocialUser>* friends);
    void cbBonus(bool success);

    std::optional<TextInfoState> getTextInfoState() const { return mTextInfoState; }
    TextInfoState detectTextInfoState() const;
    FriendsBonusController& controller() { return *mController; }
    FriendItem* cell(int index) const;
    bool isInitData() const { return mIsInitData; }

protected:
    void onCompleteAnimationCreate() override;

private:
    void onTap(rt::DisplayObject* target);
    void setTextInfoState(TextInfoState state);
    void layoutLine();
    void stopLoadClip();
    void makeCells();

    std::unique_ptr<FriendsBonusController> mController;
    WindowsManager& mWindowsManager;
    rt::HttpClient* mHttp;
    std::array<std::shared_ptr<FriendItem>, CELLS> mFriends;
    std::optional<TextInfoState> mTextInfoState;
    bool mIsInitData = false;
    bool mClosed = false;

    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCrossButton;
    std::shared_ptr<rt::Image> mTitle;
    std::shared_ptr<rt::DisplayObject> mCellsBackground;
    std::shared_ptr<rt::Sprite> mCellsRow;
    std::shared_ptr<rt::TextField> mTextInfo;
    std::shared_ptr<rt::TextField> mTextBonusValue;
    std::shared_ptr<rt::Image> mCoins;
    std::shared_ptr<rt::TextField> mMultiplyBonusText;
    std::shared_ptr<rt::TextField> mBigRedText;
    std::shared_ptr<BigBlueButton> mInviteButton;
    std::shared_ptr<BigOrangeButton> mGetBonusButton;
    std::shared_ptr<rt::TextField> mLimitText;
    std::shared_ptr<rt::MovieClip> mLoadClip;
};

}  // namespace app
