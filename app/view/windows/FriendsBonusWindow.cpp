/*
 * Shows a strip of friend cells, an info line about the bonus, and buttons to invite friends or
 * collect it. The constructor lays everything out with the info line hidden;
 * onCompleteAnimationCreate then asks the controller for the friends, and the answer stops the
 * loading picture, sets the line's state and loads photos into the cells. After that each timer
 * call derives the state again from the bonus record and the friends count, and the line is
 * rebuilt only when needed. Answers can come late, so they are checked against the alive token and
 * mClosed before they touch the window.
 */
#include "app/view/windows/FriendsBonusWindow.h"

#include <algorithm>
#include <utility>

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/controller/ShopController.h"
#include "app/domain/FriendsBonus.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/FriendPhoto.h"
#include "app/view/elements/buttons/BigBlueButton.h"
#include "app/view/elements/buttons/BigOrangeButton.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "runtime/display/ColorMatrix.h"
#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Scale9Image.h"
#include "runtime/display/TouchEvent.h"

namespace app {

namespace {

constexpr uint32_t kGold = 0xFFD040;
constexpr uint32_t kRed = 0xFF4A3A;
constexpr uint32_t kGreen = 0x3FCF4A;
constexpr double kCellGap = 20;
constexpr double kLineGap = 14;
constexpr double kLineHeight = 56;
// The centre that stretches is one unit by one, 22 across and 151 down; the parts outside it in
// both directions are the fixed corners.
const rt::Rect kCellsGrid{22, 151, 1, 1};
// The strip's fixed parts are taller than the strip: it is sliced at twice the size and drawn at
// half, so the corners keep their shape.
constexpr double kCellsScale = 0.5;

// The field starts hidden and one unit wide; setLineText gives it its real width and
// setTextInfoState shows it. Word wrap is off so that the text stays on one line however narrow
// the field is.
std::shared_ptr<rt::TextField> lineText(const std::string& name, uint32_t colour, double size) {
    auto f = std::make_shared<rt::TextField>(1, kLineHeight, "", Assets::getInstance().getBitmapSegoeBoldFontName(),
                                             size, colour);
    f->setName(name);
    f->setHAlign(rt::HAlign::Left);
    f->setVAlign(rt::VAlign::Center);
    f->setWordWrap(false);
    f->setTouchable(false);
    f->setVisible(false);
    return f;
}

// A text of the info line as wide as what it shows.
void setLineText(rt::TextField& field, const std::string& text) {
    // The field is widened to 4096 so that the text is measured without being cut, then narrowed
    // to the measured right edge plus 2: an edge at 118 gives a width of 120. Left alignment makes
    // that edge the width needed, and layoutLine relies on it to centre the row.
    field.setText(text);
    field.setSize(4096, kLineHeight);
    const rt::Rect bounds = field.textBounds();
    field.setSize(std::max(1.0, bounds.right() + 2), kLineHeight);
}

// Without the asset a plain 120 by 120 texture stands in, so the cell size that the whole layout
// is derived from is still usable.
rt::TexturePtr cellTexture() {
    rt::TexturePtr t = Assets::getInstance().getFriendImageTexture();
    return t ? t : rt::Texture::fromColor(120, 120, 0xFF3060C0);
}

}  // namespace

// ---- FriendItem

FriendsBonusWindow::FriendItem::FriendItem(int32_t id, bool isRealFriend, FriendsBonusController& controller,
                                           rt::HttpClient* http, rt::EventLoop* loop, const std::string& url)
    : mId(id), mIsRealFriend(isRealFriend), mController(controller) {
    Assets& assets = Assets::getInstance();
    setName("friend" + std::to_string(id));
    mPhoto = std::make_unique<FriendPhoto>(http, loop);
    const rt::TexturePtr cell = cellTexture();
    // The cell's size is kept because each later picture is stretched to it and a press is tested
    // against it.
    mCellWidth = cell->width();
    mCellHeight = cell->height();
    // A cell made for a friend returns before the touch listener is added, so it never sends a
    // press.
    if (mIsRealFriend) {
        showDefaultAvatar();
        if (!url.empty()) loadPhoto(url);
        setTouchable(false);
        return;
    }
    // The placeholder's three parts drawn as one picture.
    auto placeholder = std::make_shared<rt::Sprite>();
    placeholder->setName("placeholder");
    placeholder->addChild(WindowParts::image(cell, "cell"));
    auto add = WindowParts::text("add", mCellWidth * 0.62, mCellHeight * 0.26, WindowParts::texts().getAddFriendTitle(),
                                 true, 28, kGreen);
    add->setPosition(mCellWidth * 0.06, mCellHeight * 0.7);
    placeholder->addChild(add);
    auto plus = WindowParts::image(assets.getFriendPlusTexture(), "plus");
    // The plus hangs over the lower right corner by 30% of its side. In a cell 120 wide the side
    // is 50.4 and x is 84.72, so it ends at 135.12, about 15 beyond the cell.
    const double plusSide = mCellWidth * 0.42;
    plus->setWidth(plusSide);
    plus->setHeight(plusSide);
    plus->setPosition(mCellWidth - plusSide * 0.7, mCellHeight - plusSide * 0.7);
    placeholder->addChild(plus);
    placeholder->flatten();
    mPicture = placeholder;
    addChild(mPicture);
    addEventListener(rt::DisplayEvents::TOUCH, [this](rt::Event& e) { onTouch(e); });
}

FriendsBonusWindow::FriendItem::~FriendItem() = default;

int FriendsBonusWindow::FriendItem::attempts() const { return mPhoto->attempts(); }

void FriendsBonusWindow::FriendItem::onTouch(rt::Event& e) {
    // loadPhoto can turn a placeholder into a friend's cell after the listener was added, so the
    // flag is tested on each touch.
    if (mIsRealFriend) return;
    auto* touch = rt::TouchEvent::from(e);
    if (!touch) return;
    // One tap is one press: only the touch that ends inside the cell counts.
    const rt::Touch* ended = touch->getTouch(this, rt::TouchPhase::Ended);
    if (!ended) return;
    const rt::Point at = ended->getLocation(*this);
    // The point is in the cell's own coordinates. The plus reaches beyond this box, so a touch
    // that ends on its overhanging part does not count.
    if (at.x < 0 || at.y < 0 || at.x > mCellWidth || at.y > mCellHeight) return;
    // The event bubbles, so a listener above the cell can get it with the cell as target, which is
    // what onTap compares.
    dispatchEventWith(rt::DisplayEvents::TRIGGERED, true);
}

// Replaces the cell's picture and disposes of the old one, so the caller must not go on using a
// picture after the next call. A null picture leaves the cell without one.
void FriendsBonusWindow::FriendItem::setPhotoObject(rt::DisplayObjectPtr picture) {
    if (mPicture) {
        removeChild(mPicture.get());
        mPicture->dispose();
    }
    mPicture = std::move(picture);
    if (!mPicture) return;
    mPicture->setWidth(mCellWidth);
    mPicture->setHeight(mCellHeight);
    // Index 0 keeps the picture beneath the number badge, which is added once and stays through
    // later replacements.
    addChildAt(mPicture, 0);
}

void FriendsBonusWindow::FriendItem::showDefaultAvatar() {
    setPhotoObject(WindowParts::image(Assets::getInstance().getBigDefaultAvatarTexture(), "defaultAvatar"));
}

// Turns the cell into a friend's cell, once: further calls return at the flag, even if the first
// one had no usable address. The default avatar goes in before the address is checked, so a friend
// with an empty or rejected address still loses the placeholder and shows that avatar.
void FriendsBonusWindow::FriendItem::loadPhoto(const std::string& url) {
    if (mIsLoadPhoto) return;
    mIsLoadPhoto = true;
    mIsRealFriend = true;
    setTouchable(false);
    showDefaultAvatar();
    if (url.empty() || !mController.isValidUserAvatar(url)) return;
    // The mask is the cell's picture less a pixel each way.
    const double side = std::min(mCellWidth - 1, mCellHeight - 1) - 2;
    // A cell of 120 by 130 asks for a square of min(119, 129) - 2 = 117; the floor of 1 keeps the
    // size positive for a tiny cell.
    mPhoto->load(url, static_cast<int>(std::max(1.0, side)),
                 [this](std::optional<rt::Bitmap> square) { onPhoto(std::move(square)); });
}

void FriendsBonusWindow::FriendItem::onPhoto(std::optional<rt::Bitmap> square) {
    // No square means no photo was obtained, and the default avatar set by loadPhoto stays.
    if (!square || isDisposed()) return;
    Assets& assets = Assets::getInstance();
    // The photo is cut to the outline of the cell's picture; if that picture's pixels can't be
    // had, the photo stays square.
    if (std::optional<rt::Bitmap> shape = FriendPhoto::pixelsOf(cellTexture()))
        FriendPhoto::clipToShape(*square, *shape);
    const double side = square->width();
    auto framed = std::make_shared<rt::Sprite>();
    framed->setName("photo");
    auto photo = WindowParts::image(rt::Texture::fromBitmap(*square), "picture");
    // The offset of 4 and the stroke's extra 8 leave an even border: a photo of 117 sits inside a
    // stroke of 125. setPhotoObject then scales the flattened whole to the cell's size.
    photo->setPosition(4, 4);
    framed->addChild(photo);
    auto stroke = WindowParts::image(assets.getBigAvatarStrokeTexture(), "stroke");
    stroke->setWidth(side + 8);
    stroke->setHeight(side + 8);
    framed->addChild(stroke);
    framed->flatten();
    setPhotoObject(framed);
    mHasPhoto = true;
    if (!mIsAddLabel) {
        mIsAddLabel = true;
        auto badge = std::make_shared<rt::Sprite>();
        badge->setName("badge");
        auto plate = WindowParts::image(assets.getBonusUserIdBg(), "plate");
        badge->addChild(plate);
        auto number = WindowParts::text("number", plate->width(), plate->height(), std::to_string(mId), true, 26,
                                        WindowParts::WHITE);
        badge->addChild(number);
        // A quarter of the plate hangs out past the top left corner each way: a plate of 40 by 40
        // goes to (-10, -10).
        badge->setPosition(-plate->width() / 4, -plate->height() / 4);
        badge->flatten();
        addChild(badge);
    }
}

// ---- the window

FriendsBonusWindow::FriendsBonusWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                       rt::EventLoop* loop, GameController& controller, SocialController& social,
                                       NetworkController& network, FriendsBonus* bonus, WindowsManager& manager,
                                       rt::HttpClient* http)
    : AbstractWindow(std::move(layer), std::move(close), loop),
      mController(std::make_unique<FriendsBonusController>(&controller, &social, &network, bonus)),
      mWindowsManager(manager),
      mHttp(http) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    mBackground = WindowParts::image(assets.getMegaBigWindowBackground(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    mCrossButton = WindowParts::cross(w);
    mTitle = WindowParts::image(
        texts.getId() == "ru" ? assets.getFriendWindowTitleRu() : assets.getFriendWindowTitleEn(), "title");
    mTitle->setTouchable(false);
    mTitle->setPosition((w - mTitle->width()) / 2, 14);

    const rt::TexturePtr cell = cellTexture();
    // The strip has one gap more than it has cells, so both ends get a margin too. Cells 120 high
    // make it 160 high.
    const double stripW = CELLS * cell->width() + (CELLS + 1) * kCellGap, stripH = cell->height() + 2 * kCellGap;
    const double stripY = 104;
    if (rt::TexturePtr strip = assets.getFriendsAvatarsBg())
        mCellsBackground = std::make_shared<rt::Scale9Image>(strip, kCellsGrid);
    else mCellsBackground = WindowParts::image(nullptr, "cellsBackground");
    mCellsBackground->setName("cellsBackground");
    mCellsBackground->setWidth(stripW / kCellsScale);
    mCellsBackground->setHeight(stripH / kCellsScale);
    mCellsBackground->setScale(kCellsScale);
    mCellsBackground->setTouchable(false);
    mCellsBackground->setPosition((w - stripW) / 2, stripY);
    mCellsRow = std::make_shared<rt::Sprite>();
    mCellsRow->setName("cells");
    mCellsRow->setPosition(mCellsBackground->x() + kCellGap, stripY + kCellGap);
    for (int i = 0; i < CELLS; ++i) {
        // The cells start as placeholders numbered from 1, although the array index starts at 0;
        // cbGetFriends later turns the first ones into friends' cells.
        mFriends[static_cast<size_t>(i)] = std::make_shared<FriendItem>(i + 1, false, *mController, mHttp, loop);
        mFriends[static_cast<size_t>(i)]->setX(i * (cell->width() + kCellGap));
        mCellsRow->addChild(mFriends[static_cast<size_t>(i)]);
    }

    const double lineY = stripY + stripH + 14;
    mTextInfo = lineText("info", WindowParts::WHITE, 34);
    mTextBonusValue = lineText("bonusValue", kGold, 40);
    mCoins = WindowParts::image(assets.getCoinsTexture(), "coins");
    mCoins->setTouchable(false);
    mCoins->setVisible(false);
    mMultiplyBonusText = lineText("multiply", kRed, 40);
    mBigRedText = lineText("total", kRed, 44);
    for (rt::DisplayObject* part : std::initializer_list<rt::DisplayObject*>{
             mTextInfo.get(), mTextBonusValue.get(), mMultiplyBonusText.get(), mBigRedText.get()})
        part->setY(lineY);
    // The picture is centred in the line's height: coins 40 high sit 8 below the top of the 56
    // high line.
    mCoins->setY(lineY + (kLineHeight - mCoins->height()) / 2);

    mInviteButton = std::make_shared<BigBlueButton>(texts.getInviteButtonText(), 340);
    mInviteButton->setName("invite");
    mGetBonusButton = std::make_shared<BigOrangeButton>(texts.getFriendBonusButtonText(), 340);
    mGetBonusButton->setName("getBonus");
    const double buttonsY = lineY + kLineHeight + 12;
    mInviteButton->setY(buttonsY);
    mGetBonusButton->setY(buttonsY);
    // Both buttons stay hidden until setTextInfoState first runs, as their places across the
    // window depend on the state.
    mInviteButton->setVisible(false);
    mGetBonusButton->setVisible(false);

    const FriendsBonus* record = mController->getFriendBonus();
    // The height takes what is left under the buttons: the text starts 4 below them and, with 16
    // taken off, ends 12 above the window's bottom. Without a bonus record the limit reads 0.
    mLimitText = WindowParts::text("limit", w - 120, h - buttonsY - mInviteButton->height() - 16,
                                   WindowParts::replaceFirst(texts.getInviteLimitText(), "%n",
                                                             std::to_string(record ? record->getFriendsLimit() : 0)),
                                   true, 26, WindowParts::WHITE);
    mLimitText->setPosition(60, buttonsY + mInviteButton->height() + 4);

    mLoadClip = WindowParts::loading("loading");
    rt::ColorMatrix white;
    white.adjustBrightness(1);
    mLoadClip->setFilter(std::make_shared<rt::ColorMatrixFilter>(white));
    mLoadClip->setPosition((w - mLoadClip->width()) / 2, stripY + (stripH - mLoadClip->height()) / 2);

    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    onRemoved(*mBackground, [this] {
        // The picture can be removed while this object still exists, so the flag stops later timer
        // calls, taps and answers from changing it.
        mClosed = true;
        stopListening();
        stopLoadClip();
    });
    createWindows({mBackground, mCrossButton, mTitle, mCellsBackground, mCellsRow, mTextInfo, mTextBonusValue, mCoins,
                   mMultiplyBonusText, mBigRedText, mInviteButton, mGetBonusButton, mLimitText, mLoadClip},
                  rt::Rect{0, 0, w, h});
}

FriendsBonusWindow::~FriendsBonusWindow() { stopLoadClip(); }

FriendsBonusWindow::FriendItem* FriendsBonusWindow::cell(int index) const {
    return index >= 0 && index < CELLS ? mFriends[static_cast<size_t>(index)].get() : nullptr;
}

// Runs from the friends' answer, the removal handler and the destructor, so stopping must tolerate
// being repeated.
void FriendsBonusWindow::stopLoadClip() {
    if (mLoadClip) WindowParts::stopLoading(*mLoadClip);
}

void FriendsBonusWindow::onCompleteAnimationCreate() {
    mController->getFriends([this, alive = aliveToken()](const std::vector<SocialUser>* friends) {
        // The window may be destroyed before the answer comes, so the token is tested before any
        // member is used.
        if (alive.expired()) return;
        cbGetFriends(friends);
    });
}

void FriendsBonusWindow::cbGetFriends(const std::vector<SocialUser>* friends) {
    if (mClosed) return;
    // Set even when the answer holds no list: the loading picture stops, and the next onTimer call
    // brings up the info line from what the controller knows.
    mIsInitData = true;
    stopLoadClip();
    if (!friends) return;
    setTextInfoState(detectTextInfoState());
    // Friends beyond the number of cells are left out, and cells beyond the number of friends stay
    // invite placeholders. A friend without a photo address passes an empty one and gets the
    // default avatar.
    const size_t n = std::min<size_t>(friends->size(), CELLS);
    for (size_t i = 0; i < n; ++i) mFriends[i]->loadPhoto((*friends)[i].photoBigUrl.value_or(""));
}

// The order of the tests matters. The record is checked before it is read, and zero friends wins
// over any time left. A count of -1 passes both count tests and ends in the ready state, where
// setTextInfoState leaves the multiplier blank.
FriendsBonusWindow::TextInfoState FriendsBonusWindow::detectTextInfoState() const {
    const FriendsBonus* record = mController->getFriendBonus();
    const int32_t count = mController->getFriendsCount();
    if (!record) return TextInfoState::NOT_INIT_DATA;
    if (count == 0) return TextInfoState::NOT_FRIEND_STATE;
    if (count > 0 && record->getTimeLeft() > 0) return TextInfoState::BONUS_NOT_READY_STATE;
    return TextInfoState::BONUS_READY_STATE;
}

void FriendsBonusWindow::onTimer(rt::Event&) {
    if (!mIsInitData || mClosed) return;
    setTextInfoState(detectTextInfoState());
}

void FriendsBonusWindow::setTextInfoState(TextInfoState state) {
    const FriendsBonus* record = mController->getFriendBonus();
    const int32_t count = mController->getFriendsCount();
    // m is the number of friends that count towards the bonus: 8 friends with a limit of 5 give 5.
    // A count of -1 is carried through as -1, even without a record.
    int64_t m = record ? std::min<int64_t>(count, record->getFriendsLimit()) : 0;
    if (count == -1) m = -1;
    // The ready line may have been built while m was not positive, with a single space as
    // multiplier. That space is the mark that it must be rebuilt, in the same state, once m
    // becomes positive.
    const bool rebuild = state != mTextInfoState ||
                         (state == TextInfoState::BONUS_READY_STATE && m > 0 && mMultiplyBonusText->text() == " ");
    const ILanguageTexts& texts = WindowParts::texts();
    if (!rebuild) {
        if (state == TextInfoState::BONUS_NOT_READY_STATE && record) {
            // Only the countdown changes between rebuilds. The unsigned time is capped at
            // INT32_MAX before the cast so that a large value can't turn negative, and the line is
            // centred again because the text's width may have changed.
            setLineText(*mBigRedText, ShopController::timeToString(
                                          static_cast<int32_t>(std::min<uint32_t>(record->getTimeLeft(), INT32_MAX))));
            layoutLine();
        }
        return;
    }
    mTextInfoState = state;
    const double w = mBackground->width();
    mInviteButton->setVisible(true);
    if (state == TextInfoState::BONUS_READY_STATE) {
        // The two buttons are centred as a pair: 340 each with the gap of 30 make 710, so in a
        // window 900 wide they start at 95 and 465.
        const double gap = 30, both = mInviteButton->width() + gap + mGetBonusButton->width();
        mInviteButton->setX((w - both) / 2);
        mGetBonusButton->setX(mInviteButton->x() + mInviteButton->width() + gap);
        mGetBonusButton->setVisible(true);
    } else {
        mGetBonusButton->setVisible(false);
        mInviteButton->setX((w - mInviteButton->width()) / 2);
    }
    // Everything is hidden first, so each case below needs to show only its own parts and nothing
    // of the previous state remains.
    for (rt::DisplayObject* part : std::initializer_list<rt::DisplayObject*>{
             mTextInfo.get(), mTextBonusValue.get(), mCoins.get(), mMultiplyBonusText.get(), mBigRedText.get()})
        part->setVisible(false);
    switch (state) {
        case TextInfoState::NOT_FRIEND_STATE:
            setLineText(*mTextInfo, texts.getFriendsInviteLabel());
            mTextInfo->setVisible(true);
            if (record) setLineText(*mTextBonusValue, std::to_string(record->getCoins()));
            mTextBonusValue->setVisible(true);
            mCoins->setVisible(true);
            break;
        case TextInfoState::BONUS_READY_STATE:
            if (record) {
                setLineText(*mTextBonusValue, std::to_string(record->getCoins()));
                // With 50 coins and m = 3 the line reads 50, x3 and = 150. The product is taken in
                // 64 bits so that it can't overflow 32. The single space written for an m of 0 or
                // less is what the rebuild test looks for.
                setLineText(*mMultiplyBonusText, m > 0 ? "x" + std::to_string(m) : " ");
                setLineText(*mBigRedText,
                            m > 0 ? "= " + std::to_string(static_cast<int64_t>(record->getCoins()) * m) : " ");
            }
            mTextBonusValue->setVisible(true);
            mCoins->setVisible(true);
            mMultiplyBonusText->setVisible(true);
            mBigRedText->setVisible(true);
            break;
        case TextInfoState::BONUS_NOT_READY_STATE:
            setLineText(*mTextInfo, texts.getFriendsBonusTimeLabel());
            mTextInfo->setVisible(true);
            if (record)
                setLineText(*mBigRedText, ShopController::timeToString(static_cast<int32_t>(
                                              std::min<uint32_t>(record->getTimeLeft(), INT32_MAX))));
            mBigRedText->setVisible(true);
            break;
        // Without a record the line stays empty and only the invite button shows.
        case TextInfoState::NOT_INIT_DATA: break;
    }
    layoutLine();
}

// Centres the visible parts as one row, in the order listed. Widths of 100, 60 and 40 with two
// gaps of 14 make 228, so in a window 900 wide they go to 336, 450 and 524. It has to run after
// the texts are set and the parts shown or hidden.
void FriendsBonusWindow::layoutLine() {
    std::vector<rt::DisplayObject*> row;
    for (rt::DisplayObject* part : std::initializer_list<rt::DisplayObject*>{
             mTextInfo.get(), mTextBonusValue.get(), mCoins.get(), mMultiplyBonusText.get(), mBigRedText.get()})
        if (part->visible()) row.push_back(part);
    if (row.empty()) return;
    double total = kLineGap * static_cast<double>(row.size() - 1);
    for (const rt::DisplayObject* part : row) total += part->width();
    double x = (mBackground->width() - total) / 2;
    for (rt::DisplayObject* part : row) {
        part->setX(x);
        x += part->width() + kLineGap;
    }
}

void FriendsBonusWindow::cbBonus(bool success) {
    if (success) {
        Assets::getInstance().playBonusSound();
        // The state is given outright here, not detected; the next onTimer call derives it from
        // the record again.
        if (!mClosed) setTextInfoState(TextInfoState::BONUS_READY_STATE);
    }
    // The busy window opened in onTap is closed on failure as well, or it would stay up.
    mWindowsManager.closeSynchronizationWindow();
}

void FriendsBonusWindow::onTap(rt::DisplayObject* target) {
    if (!target || mClosed) return;
    if (target == mCrossButton.get()) {
        Assets::getInstance().playClickSound();
        closeWindow();
        return;
    }
    if (target == mInviteButton.get()) {
        Assets::getInstance().playClickSound();
        mController->openInviteWindow(&mWindowsManager);
        GoogleAnalytics::sendEvent("click", GoogleAnalytics::CLICK_INVITE_BTN);
        return;
    }
    if (target == mGetBonusButton.get()) {
        // The button acts only in the ready state, whatever is on screen when the press arrives.
        if (mTextInfoState != TextInfoState::BONUS_READY_STATE) return;
        Assets::getInstance().playClickSound();
        mWindowsManager.createSynchronizationWindow(SynchronizationWindowType::SERVER_INIT);
        // The answer may come after this window has gone: it still closes the busy window.
        rt::Weak<WindowsManager> manager(&mWindowsManager);
        mController->getBonus([this, manager, alive = aliveToken()](bool success) {
            if (!alive.expired()) {
                cbBonus(success);
                return;
            }
            // With the window gone, cbBonus can't be called, so its sound and the closing are
            // repeated here using only the weakly held manager.
            if (success) Assets::getInstance().playBonusSound();
            if (manager) manager->closeSynchronizationWindow();
        });
        return;
    }
    // Only cells that are still placeholders open the invitation; a friend's cell is passed over.
    for (const auto& cell : mFriends) {
        if (target == cell.get() && !cell->getIsRealFriend()) {
            Assets::getInstance().playClickSound();
            mController->openInviteWindow(&mWindowsManager);
            GoogleAnalytics::sendEvent("click", GoogleAnalytics::CLICK_INVITE_IMAGE);
            return;
        }
    }
}

}  // namespace app
