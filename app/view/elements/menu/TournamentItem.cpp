/*
 * Builds one tournament tile and keeps it in step with its record. The constructor lays out the
 * picture, texts and buttons, and each onTimer call re-reads the record, first letting applyState
 * switch the look and then updating the countdown and figures. The reminder button belongs to the
 * DISABLE state and depends on ids kept in local storage, while the coins and users figures belong
 * to the other states. A tap on the corner opens a callout whose content is built once and reused,
 * and superDispose takes down the tile together with that content.
 */
#include "app/view/elements/menu/TournamentItem.h"

#include <algorithm>
#include <cmath>

#include "app/Assets.h"
#include "app/LocalDataManager.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/Tournament.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/ViewUtils.h"
#include "app/view/elements/menu/ButtonWithId.h"
#include "app/view/elements/menu/IListEventListener.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/zantrova/lobby/ExternalSlotImage.h"
#include "app/view/zantrova/lobby/SlotImagesManager.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Scale3Image.h"
#include "runtime/kit/KitEvents.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/TiledRowsLayout.h"

namespace app {

namespace {

// Labels ignore touches so that they do not take taps meant for the buttons they cover.
std::shared_ptr<rt::TextField> text(double w, double h, const std::string& font, double size, uint32_t colour,
                                    const std::string& name) {
    auto t = std::make_shared<rt::TextField>(w, h, "", font, size, colour);
    t->setAutoScale(true);
    t->setName(name);
    t->setTouchable(false);
    return t;
}

// A transparent button over a box.
std::shared_ptr<rt::Button> hitArea(double x, double y, double w, double h, const std::string& name) {
    auto b = std::make_shared<rt::Button>();
    auto q = std::make_shared<rt::Quad>(w, h, 0xFFFFFF);
    // The quad gives the button its size and touch area without being seen.
    q->setAlpha(0);
    b->setDefaultSkin(q);
    b->setPosition(x, y);
    b->setName(name);
    return b;
}

std::shared_ptr<rt::Sprite> rememberSkin(const rt::TexturePtr& t, double fixed, const std::string& label) {
    auto s = std::make_shared<rt::Sprite>();
    auto img = std::make_shared<rt::Scale3Image>(t, fixed, 1);
    // The height follows the texture, with 50 used when there is none; the label below takes the
    // same height from the image.
    img->setSize(220, t ? t->height() : 50);
    s->addChild(img);
    auto l = text(200, img->imageHeight(), Assets::getInstance().getBitmapSegoeBoldFontName(), 20, 0xFFFFFF, "label");
    l->setText(label);
    l->setPosition(10, 0);
    s->addChild(l);
    return s;
}

}  // namespace

TournamentItem::TournamentItem(IListEventListener* listener, std::shared_ptr<Tournament> record, std::string userId,
                               SlotImagesManager* manager)
    : mUserId(std::move(userId)), mSlotImageManager(manager) {
    setName("tournamentItem");
    // Without a usable record the tile stays empty: mTournamentData is null and there are no
    // children. onTimer, isUsed and openSlotsList check for that.
    if (!record || !record->isValid()) return;
    mOnClickListener = listener;
    mTournamentData = std::move(record);
    Assets& assets = Assets::getInstance();
    const auto& slots = mTournamentData->getSlots();
    const int32_t first = SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(slots.front()));
    if (mSlotImageManager && mSlotImageManager->isValidGameId(first)) {
        if (rt::DisplayObjectPtr pic = mSlotImageManager->createSlotImage(first, nullptr)) {
            pic->setName("picture");
            pic->setPosition(3, 3);
            pic->setWidth(231);
            pic->setHeight(174);
            addChild(pic);
        }
    }
    rt::TexturePtr cornerTex = assets.getTournamentItemCorner();
    auto corner = std::make_shared<rt::Image>(cornerTex);
    corner->setName("corner");
    corner->setPosition(160, 0);
    addChild(corner);
    mCornerText =
        text(corner->width(), corner->height(), assets.getBitmapSegoeBoldFontName(), 24, 0xFFFFFF, "extraSlots");
    mCornerText->setHAlign(rt::HAlign::Center);
    mCornerText->setVAlign(rt::VAlign::Center);
    mCornerText->setPosition(corner->x(), corner->y());
    // The first slot is the picture, so only the others are counted: four slots show "+3", a
    // single slot shows nothing.
    mCornerText->setText(slots.size() > 1 ? "+" + std::to_string(slots.size() - 1) : "");
    addChild(mCornerText);
    // This must follow the adding of mCornerText, because the background is inserted relative to
    // its index. The reminder button does not exist yet, so its visibility is settled further
    // down.
    applyState();
    mNameText = text(225, 30, assets.getBitmapSegoeBoldFontName(), 26, 0xFFFFFF, "name");
    mNameText->setHAlign(rt::HAlign::Center);
    mNameText->setPosition(6, 180);
    mNameText->setText(mTournamentData->getName());
    addChild(mNameText);
    mTimerTextField = text(225, 34, assets.getBitmapTimerFontName(), 28, 0xFFFFFF, "countdown");
    mTimerTextField->setHAlign(rt::HAlign::Center);
    mTimerTextField->setPosition(6, 205);
    // A blank placeholder until the first onTimer call writes the countdown.
    mTimerTextField->setText(" ");
    addChild(mTimerTextField);
    auto frame = std::make_shared<rt::Scale9Image>(assets.getTournamentItemFrame(), rt::Rect(12, 9, 1, 1));
    frame->setSize(WIDTH, HEIGHT);
    frame->setName("frame");
    frame->setTouchable(false);
    addChild(frame);

    const std::string label = LanguageManager::getInstance().getTexts()->getTournamentListRememberButtonLabel();
    mRememberButton = std::make_shared<rt::Button>();
    mRememberButton->setName("remember");
    mRememberButton->setDefaultSkin(rememberSkin(assets.getTournamentRememberButtonUpTexture(), 6, label));
    mRememberButton->setDownSkin(rememberSkin(assets.getTournamentRememberButtonDownTexture(), 7, label));
    mRememberButton->setPosition((WIDTH - 220) / 2, HEIGHT - 62);
    addChild(mRememberButton);
    // The state was applied before this button existed, so its visibility is decided here: hidden
    // outside DISABLE, otherwise according to the stored reminders.
    if (mCurrentTournamentItemState != &TournamentItemState::DISABLE) mRememberButton->setVisible(false);
    else refreshVisibleRememberButton();

    // Added after the frame and texts, so the touch area lies above them.
    mPictureButton = hitArea(3, 3, 231, 174, "pictureHit");
    addChild(mPictureButton);
    // An invisible 1 by 1 point near the bottom of the corner; the callout is anchored to it
    // rather than to the whole corner image.
    mCornerEnd = std::make_shared<rt::Quad>(1, 1, 0xFFFFFF);
    mCornerEnd->setAlpha(0);
    mCornerEnd->setTouchable(false);
    mCornerEnd->setName("anchor");
    mCornerEnd->setPosition(corner->x() + 25, corner->y() + corner->height() - 10);
    addChild(mCornerEnd);
    // The area is 10 wider than the corner on each side and overlaps the picture's. Being added
    // later, it lies on top and gets the taps in the shared part.
    mCornerButton = hitArea(corner->x() - 10, corner->y(), corner->width() + 20, corner->height() + 10, "cornerHit");
    addChild(mCornerButton);

    mRememberButton->addEventListener(rt::DisplayEvents::TRIGGERED, mLife.bind([this](rt::Event&) {
        if (mOnClickListener && mTournamentData) mOnClickListener->onRememberClick(mTournamentData->getId());
        // Hides the button at once; a later refreshVisibleRememberButton decides again from the
        // stored ids.
        mRememberButton->setVisible(false);
    }));
    mPictureButton->addEventListener(rt::DisplayEvents::TRIGGERED, mLife.bind([this](rt::Event&) {
        if (!mOnClickListener || !mTournamentData) return;
        // The listener expects the converted id, not the one held in the record.
        mOnClickListener->onClickSlot(
            SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(mTournamentData->getSlots().front())));
    }));
    mCornerButton->addEventListener(rt::DisplayEvents::TRIGGERED, mLife.bind([this](rt::Event&) { openSlotsList(); }));
}

void TournamentItem::applyState() {
    const TournamentItemState* s = TournamentItemState::getState(mTournamentData.get());
    // States are shared objects compared by address. With an unchanged state this returns early,
    // so calling it on each tick costs little; a null state keeps the present look.
    if (!s || s == mCurrentTournamentItemState) return;
    mCurrentTournamentItemState = s;
    Assets& assets = Assets::getInstance();
    rt::TexturePtr tex = s == &TournamentItemState::ACTIVE ? assets.getTournamentCurrentBg()
                         : s == &TournamentItemState::HOT  ? assets.getTournamentHotBg()
                                                           : assets.getTournamentDisableBg();
    // The background is created once, and later state changes only swap its texture, which keeps
    // its place among the children.
    if (!mBgImage) {
        mBgImage = std::make_shared<rt::Scale9Image>(tex, rt::Rect(17, 0, 1, 141));
        mBgImage->setName("stateBackground");
        mBgImage->setSize(231, 141);
        mBgImage->setPosition(3, 177);
        mBgImage->setTouchable(false);
        // Under the texts: right above the corner's number.
        addChildAt(mBgImage, getChildIndex(mCornerText.get()) + 1);
    } else {
        mBgImage->setTexture(tex);
    }
    if (s == &TournamentItemState::DISABLE) {
        // During construction this does nothing, since the button is still null.
        refreshVisibleRememberButton();
        for (auto* o :
             {static_cast<rt::DisplayObject*>(mCoinsImage.get()), static_cast<rt::DisplayObject*>(mCoinsValue.get()),
              static_cast<rt::DisplayObject*>(mUsersImage.get()), static_cast<rt::DisplayObject*>(mUsersValue.get())}) {
            // The icons and figures are missing if the tile has been in DISABLE since it was made.
            if (o) o->setVisible(false);
        }
        return;
    }
    // Coins and users are created the first time the tile enters a state other than DISABLE, then
    // kept and merely hidden or shown.
    if (!mCoinsImage) {
        mCoinsImage = std::make_shared<rt::Image>(assets.getCoinsTexture());
        mCoinsImage->setSize(40, 40);
        mCoinsImage->setPosition(30, 240);
        mCoinsImage->setName("coinsIcon");
        mCoinsValue = text(150, 40, assets.getBitmapSegoeBoldFontName(), 26, 0xFFFF39, "coins");
        mCoinsValue->setPosition(76, 240);
        mUsersImage = std::make_shared<rt::Image>(assets.getUserTexture());
        mUsersImage->setSize(40, 40);
        mUsersImage->setPosition(30, 279);
        mUsersImage->setName("usersIcon");
        mUsersValue = text(150, 40, assets.getBitmapSegoeBoldFontName(), 26, 0xFFFFFF, "users");
        mUsersValue->setPosition(76, 279);
        const int at = getChildIndex(mBgImage.get()) + 1;
        // Each insertion at the same index pushes the earlier ones up, so the final order above
        // the background is coins icon, coins value, users icon, users value.
        addChildAt(mUsersValue, at);
        addChildAt(mUsersImage, at);
        addChildAt(mCoinsValue, at);
        addChildAt(mCoinsImage, at);
    }
    for (auto* o :
         {static_cast<rt::DisplayObject*>(mCoinsImage.get()), static_cast<rt::DisplayObject*>(mCoinsValue.get()),
          static_cast<rt::DisplayObject*>(mUsersImage.get()), static_cast<rt::DisplayObject*>(mUsersValue.get())}) {
        o->setVisible(true);
    }
    // Null while the constructor runs, which then hides the button itself.
    if (mRememberButton) mRememberButton->setVisible(false);
}

void TournamentItem::onTimer() {
    if (!mTournamentData) return;
    // Runs before the texts are filled, so that a tournament that has just started already has its
    // coins and users fields.
    applyState();
    // A finish time of 0 means counting down to the start; otherwise the countdown runs to the
    // finish and the figures are refreshed too.
    if (mTournamentData->getTimeToFinish() == 0) {
        mTimerTextField->setText(ViewUtils::formatCountdown(mTournamentData->getTimeToStart()));
    } else {
        mTimerTextField->setText(ViewUtils::formatCountdown(mTournamentData->getTimeToFinish()));
        // The comparison skips setText when the figure has not changed since the last tick.
        if (mCoinsValue && mCoinsValue->text() != mTournamentData->getTotalCoins()) {
            mCoinsValue->setText(mTournamentData->getTotalCoins());
        }
        if (mUsersValue && mUsersValue->text() != mTournamentData->getUsersCount()) {
            mUsersValue->setText(mTournamentData->getUsersCount());
        }
    }
}

void TournamentItem::refreshVisibleRememberButton() {
    if (!mRememberButton || !mTournamentData || mCurrentTournamentItemState != &TournamentItemState::DISABLE) return;
    // The stored value is read as a map from user id to a list of tournament id strings. With "u1"
    // mapped to ["7"], tournament 7 hides the button for u1 but still shows it for u2. A missing
    // entry or another shape counts as not remembered.
    const rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    bool remembered = false;
    const rt::Value& ids = stored.isMap() ? stored.get(mUserId) : stored;
    if (stored.isMap() && ids.isList()) {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids.at(i).isString() && ids.at(i).asString() == mTournamentData->getId()) remembered = true;
        }
    }
    mRememberButton->setVisible(!remembered);
}

// True while either countdown is above zero; a tile without a record is not in use.
bool TournamentItem::isUsed() const {
    return mTournamentData && (mTournamentData->getTimeToFinish() > 0 || mTournamentData->getTimeToStart() > 0);
}

void TournamentItem::makeCalloutContent() {
    std::vector<rt::DisplayObjectPtr> small;
    const auto& slots = mTournamentData->getSlots();
    // Starts at 1 because slot 0 is the tile's own picture, and stops before 7, so the callout
    // holds at most six slots.
    for (size_t i = 1; i < std::min<size_t>(slots.size(), 7); ++i) {
        const int32_t b = SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(slots[i]));
        // Skipped slots leave no gap, because the grid is laid out later from the buttons actually
        // made.
        if (!mSlotImageManager || !mSlotImageManager->isValidGameId(b)) continue;
        rt::DisplayObjectPtr pic = mSlotImageManager->createSlotImage(b, nullptr);
        if (!pic) continue;
        pic->setWidth(139);
        pic->setHeight(104);
        auto button = std::make_shared<ButtonWithId>(slots[i]);
        button->setName("slot" + std::to_string(slots[i]));
        button->setDefaultSkin(pic);
        // A raw pointer is captured because a shared one would make the button own itself through
        // its own listener and never be freed.
        ButtonWithId* raw = button.get();
        button->addEventListener(rt::DisplayEvents::TRIGGERED, mLife.bind([this, raw](rt::Event&) {
            if (!mOnClickListener || !mTournamentData) return;
            mOnClickListener->onClickSlot(
                SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(raw->getId())));
            closeSlotsList();
        }));
        small.push_back(button);
    }
    const size_t count = small.size();
    // Two rows are filled column by column: five buttons give 3 columns and 2 rows, a page of 501
    // by 269. One button gives a single row, 181 by 145.
    const size_t columns = std::max<size_t>(1, (count + 1) / 2);
    const size_t rows = columns > 1 ? 2 : count;
    mSlotsDisplayObject = std::make_shared<PageWithoutDispose>(160.0 * static_cast<double>(columns) + 21,
                                                               124.0 * static_cast<double>(rows) + 21);
    mSlotsDisplayObject->setName("slotsList");
    for (size_t k = 0; k < count; ++k) {
        // Even k goes in the top row and odd k in the bottom one: k = 3 lands in column 1, row 1,
        // at 181, 145. The 21 is the left and top margin.
        small[k]->setPosition(21 + static_cast<double>(k / 2) * 160, 21 + static_cast<double>(k % 2) * 124);
        mSlotsDisplayObject->addChild(small[k]);
    }
}

void TournamentItem::openSlotsList() {
    // The callout needs an anchor on stage, so a tile that is not displayed ignores the request.
    if (!mTournamentData || mTournamentData->getSlots().empty() || !isOnStage()) return;
    mIsViewSlotsList = true;
    // Built on the first opening and kept for later ones.
    if (!mSlotsDisplayObject) makeCalloutContent();
    Assets& assets = Assets::getInstance();
    auto factory = [&assets] {
        auto c = std::make_shared<rt::Callout>();
        auto bg = std::make_shared<rt::Scale9Image>(assets.getSlotListFrameTexture(), rt::Rect(13, 11, 1, 1));
        c->setBackgroundSkin(bg);
        c->setArrowSkin(rt::Callout::ArrowPosition::Top,
                        std::make_shared<rt::Image>(assets.getSlotListFrameArrowTexture()));
        c->setArrowGap(rt::Callout::ArrowPosition::Top, -6.8);
        // Closing the callout must not dispose the content, since mSlotsDisplayObject is shown
        // again next time.
        c->disposeContent = false;
        return c;
    };
    mCallout = rt::Callout::show(mSlotsDisplayObject, *mCornerEnd, rt::Callout::Direction::Down, true, factory);
}

void TournamentItem::closeSlotsList() {
    // The flag makes repeated calls harmless, so superDispose can call this whether or not the
    // callout is open.
    if (!mIsViewSlotsList) return;
    mIsViewSlotsList = false;
    if (mCallout) {
        mCallout->close(true);
        mCallout.reset();
    }
}

void TournamentItem::superDispose() {
    // The callout goes first, while its anchor and content still exist.
    closeSlotsList();
    while (numChildren() > 0) {
        rt::DisplayObjectPtr c = removeChildAt(0);
        // Unlike the tiles on a released page, this item's children belong to it and are disposed
        // with it.
        if (c) c->dispose();
    }
    // The callout content is not a child of this item, so the loop above does not reach it.
    if (mSlotsDisplayObject) {
        mSlotsDisplayObject->removeFromParent();
        mSlotsDisplayObject->dispose();
        mSlotsDisplayObject.reset();
    }
    removeFromParent();
    dispose();
}

}  // namespace app
