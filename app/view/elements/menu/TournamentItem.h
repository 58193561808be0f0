#pragma once
#include <memory>
#include <string>

#include "app/view/elements/menu/PageWithoutDispose.h"
#include "app/view/elements/menu/TournamentItemState.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Scale9Image.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/TextField.h"
#include "runtime/kit/Button.h"
#include "runtime/kit/Callout.h"

namespace app {

class IListEventListener;
class SlotImagesManager;
class Tournament;

// One tournament on a tournament page: its first slot's picture, the corner with the count of
// further slots (a tap opens a callout of them), name, countdown, and either the prize pool and
// players (running) or a reminder button (not started). The list caches it by tournament id.
class TournamentItem : public rt::Sprite {
public:
    static constexpr double WIDTH = 237;
    static constexpr double HEIGHT = 320;
    TournamentItem(IListEventListener* listener, std::shared_ptr<Tournament> record, std::string userId,
                   SlotImagesManager* manager);
    const char* kind() const override { return "TournamentItem"; }
    double width() const override { return WIDTH; }
    double height() const override { return HEIGHT; }
    rt::Rect getBounds(const rt::DisplayObject* targetSpace) const override {
        return boundsOf({0, 0, WIDTH, HEIGHT}, targetSpace);
    }

    void onTimer();
    void refreshVisibleRememberButton();
    void closeSlotsList();
    bool isUsed() const;
    void superDispose();
    // The player the reminder is checked for (the list gives the current one).
    void setUserId(const std::string& userId) { mUserId = userId; }
    const std::string& getUserId() const { return mUserId; }

    const Tournament* record() const { return mTournamentData.get(); }
    const TournamentItemState* shownState() const { return mCurrentTournamentItemState; }
    rt::TextField* timerText() const { return mTimerTextField.get(); }
    rt::TextField* extraSlotsText() const { return mCornerText.get(); }
    rt::TextField* coinsText() const { return mCoinsValue.get(); }
    rt::TextField* usersText() const { return mUsersValue.get(); }
    rt::Button* rememberButton() const { return mRememberButton.get(); }
    rt::Button* pictureButton() const { return mPictureButton.get(); }
    rt::Button* cornerButton() const { return mCornerButton.get(); }
    rt::Scale9Image* background() const { return mBgImage.get(); }
    PageWithoutDispose* calloutContent() const { return mSlotsDisplayObject.get(); }
    bool isCalloutOpen() const { return mIsViewSlotsList; }
    // Opens the slot callout (a tap on the corner).
    void openSlotsList();

private:
    void applyState();
    void makeCalloutContent();

    std::shared_ptr<Tournament> mTournamentData;
    std::shared_ptr<rt::Scale9Image> mBgImage;
    const TournamentItemState* mCurrentTournamentItemState = nullptr;
    std::shared_ptr<rt::TextField> mTimerTextField;
    std::shared_ptr<rt::TextField> mNameText;
    std::shared_ptr<rt::TextField> mCornerText;
    IListEventListener* mOnClickListener = nullptr;
    std::shared_ptr<rt::Callout> mCallout;
    bool mIsViewSlotsList = false;
    std::shared_ptr<rt::Quad> mCornerEnd;
    std::shared_ptr<rt::Image> mCoinsImage;
    std::shared_ptr<rt::TextField> mCoinsValue;
    std::shared_ptr<rt::Image> mUsersImage;
    std::shared_ptr<rt::TextField> mUsersValue;
    std::shared_ptr<rt::Button> mRememberButton;
    std::shared_ptr<rt::Button> mPictureButton;
    std::shared_ptr<rt::Button> mCornerButton;
    std::string mUserId;
    SlotImagesManager* mSlotImageManager;
    std::shared_ptr<PageWithoutDispose> mSlotsDisplayObject;
    // Its buttons' taps do nothing once it is gone; a button may outlive it in a callout.
    rt::Life mLife;
};

}  // namespace app
