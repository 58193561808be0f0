#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/FriendsInviteController.h"
#include "app/view/windows/AbstractWindow.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/Image.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/TextField.h"
#include "runtime/kit/List.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/TextInput.h"
#include "runtime/net/HttpClient.h"

namespace app {

class BigOrangeButton;
class CheckButton;
class CrossButton;
class FriendPhoto;
class KeyboardANE;
class SocialController;

// The two-list picker of invitations: on the left every friend of the current network who does
// not play yet (searched by the field above it), on the right the friends picked so far, newest
// at the top. A tap on a row moves it to the other list 200 ms later (its check mark at once);
// taps meanwhile are dropped. "Choose all" moves every row at once, hidden ones too, and ends a
// move still due, so that a row is always in exactly one list. Invite sends the picked ids,
// last picked first, through the current network, reports "click_invite_selected_friends_btn_"
// and the count, and closes when anything was sent. No friends: a message, never sooner than
// 2000 ms after the friends were asked for.
class InviteFriendsWindow : public AbstractWindow {
public:
    static constexpr double MOVE_DELAY_MS = 200;
    static constexpr double NO_FRIENDS_DELAY_MS = 2000;
    static constexpr int MAX_FILTER_CHARS = 100;

    // One row of either list: made once, when the friends arrive, then only moved.
    class FriendItem : public rt::Sprite {
    public:
        static constexpr double WIDTH = 470;
        static constexpr double SELECT_WIDTH = 240;
        static constexpr double HEIGHT = 76;

        FriendItem(int32_t id, SocialUser user, FriendsInviteController& controller, rt::HttpClient* http,
                   rt::EventLoop* loop);
        ~FriendItem() override;

        void select(bool on);
        bool isChecked() const;
        void convertToSelectItem();
        void convertToUnSelectItem();
        bool isSelectState() const { return mIsSelectState; }
        // The stripe of a place in the left list.
        void refreshBg(int place);
        int stripePlace() const { return mStripePlace; }
        void loadPhoto(const std::optional<std::string>& url);
        int32_t getId() const { return mId; }
        const SocialUser& getUser() const { return mUser; }
        bool isLoadPhoto() const { return mIsLoadPhoto; }
        bool hasPhoto() const { return mHasPhoto; }
        int attempts() const;
        // The stroke around a loaded photo: white for an odd id, dark for an even one.
        bool hasDarkStroke() const { return mDarkStroke; }

    private:
        void onPhoto(std::optional<rt::Bitmap> square);
        void layoutLook();

        int32_t mId;
        SocialUser mUser;
        FriendsInviteController& mController;
        std::shared_ptr<rt::Image> mBgImage;
        std::shared_ptr<CheckButton> mCheckButton;
        std::shared_ptr<rt::Sprite> mPhotoView;
        std::shared_ptr<rt::Image> mMask;
        std::shared_ptr<rt::TextField> mNameTextField;
        std::shared_ptr<rt::TextField> mSmallNameTextField;
        std::unique_ptr<FriendPhoto> mPhoto;
        bool mIsSelectState = false;
        bool mIsLoadPhoto = false;
        bool mHasPhoto = false;
        bool mDarkStroke = false;
        int mStripePlace = 0;
    };

    // The search field: the kit's input, never edited by its own touches; on a device with the
    // soft-keyboard bridge a touch shows that keyboard and its text comes back into the field.
    class TextFilter : public rt::TextInput {
    public:
        TextFilter();
        ~TextFilter() override;

    private:
        void onFieldTouch(rt::Event& e);
        void onKeyboardText();
        void stopKeyboard();

        std::shared_ptr<KeyboardANE> mKeyboard;
        rt::Subscription mKeyboardListener;
    };

    InviteFriendsWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                        SocialController* social, rt::HttpClient* http = nullptr);
    ~InviteFriendsWindow() override;
    const char* getClassName() const override { return "InviteFriendsWindow"; }

    // The friends' answer (null: none came).
    void cbGetFriends(const std::vector<SocialUser>* friends);

    // What the lists hold now, for the owner's checks: every row not picked (arrival order),
    // the rows the left list shows, and the picked rows (newest first).
    std::vector<FriendItem*> allRows() const;
    std::vector<FriendItem*> shownRows() const;
    std::vector<FriendItem*> selectedRows() const;
    bool isInitComplete() const { return mIsInitComplete; }
    bool canSelect() const { return mCanSelect; }
    bool isNoFriendsShown() const { return mNotFriendsText != nullptr; }
    rt::List* allFriendsList() const { return mAllFriendsList.get(); }
    rt::List* selectFriendsList() const { return mSelectFriendsList.get(); }
    TextFilter* filter() const { return mFilerText.get(); }
    CheckButton* checkAll() const { return mCheckButtonAll.get(); }
    FriendsInviteController& controller() { return mController; }

private:
    struct PendingMove {
        rt::Timer timer;
        rt::ListItemPtr row;
        bool toSelected = false;
    };

    void onTap(rt::DisplayObject* target);
    void onListChange(rt::List& list, bool fromLeft);
    void moveToSelected(const rt::ListItemPtr& row);
    void moveToAll(const rt::ListItemPtr& row);
    void cancelPendingMove();
    void onCheckAll();
    void onInvite();
    void refreshAllFriendsList();
    void showNotFriendsText();
    void stopLoadClip();
    double nowMs() const;
    static FriendItem* itemOf(const rt::ListItemPtr& row);
    std::optional<std::string> filterText() const;

    FriendsInviteController mController;
    rt::HttpClient* mHttp;
    std::shared_ptr<rt::ListCollection> mAllFriendsDataList;
    std::shared_ptr<rt::List> mAllFriendsList;
    std::shared_ptr<rt::ListCollection> mSelectFriendsDataList;
    std::shared_ptr<rt::List> mSelectFriendsList;
    bool mCanSelect = false;
    bool mIsInitComplete = false;
    double mStartLoadFriendTime = 0;
    bool mIsRemove = false;
    PendingMove mPending;
    rt::Timer mNoFriendsTimer;

    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCrossButton;
    std::shared_ptr<rt::TextField> mTitle;
    std::shared_ptr<rt::TextField> mSelectAllLabel;
    std::shared_ptr<CheckButton> mCheckButtonAll;
    std::shared_ptr<TextFilter> mFilerText;
    std::shared_ptr<rt::DisplayObject> mLeftPanel;
    std::shared_ptr<rt::DisplayObject> mRightPanel;
    std::shared_ptr<rt::MovieClip> mLoadClip;
    std::shared_ptr<BigOrangeButton> mInviteButton;
    std::shared_ptr<rt::TextField> mNotFriendsText;
    std::vector<rt::Subscription> mListListeners;
};

}  // namespace app
