/*
 * Shows the user's friends in two lists and sends invitations to the picked ones. cbGetFriends
 * turns the answer into rows kept in mAllFriendsDataList, and refreshAllFriendsList gives the left
 * list a filtered copy of that collection, so the same row objects are shared by both. A tap
 * raises CHANGE on a list; onListChange marks the row and parks it in mPending, and a timer later
 * moves it between the collections. mCanSelect holds back further taps until the move is done or
 * cancelled, and mIsRemove makes late callbacks do nothing once the window is gone. Rows keep
 * their id for life, which is what puts a returned row back in its old order.
 */
#include "app/view/windows/InviteFriendsWindow.h"

#include <algorithm>
#include <utility>

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/extensions/KeyBoardTextEvent.h"
#include "app/extensions/KeyboardANE.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/FriendPhoto.h"
#include "app/view/elements/buttons/BigOrangeButton.h"
#include "app/view/elements/buttons/CheckButton.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Scale3Image.h"
#include "runtime/display/Scale9Image.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/kit/DefaultListItemRenderer.h"
#include "runtime/kit/KitEvents.h"
#include "runtime/kit/ScrollBar.h"
#include "runtime/kit/VerticalLayout.h"

namespace app {

namespace {

// The fills carry an alpha byte in front, the name colour is plain RGB.
constexpr uint32_t kEvenStripe = 0xFFD6E9FA;
constexpr uint32_t kOddStripe = 0xFFFFFFFF;
constexpr uint32_t kNameColour = 0x1E3A5F;
constexpr double kPhotoBox = 64;  // the photo's place in a row
// The cell that stretches, 1 by 2 pixels starting at 17, 16; the borders around it keep their
// shape. Both panels and the search field use it.
const rt::Rect kPanelGrid{17, 16, 1, 2};

// The three row fills, shared by every row until the application ends.
const rt::TexturePtr& stripe(int place) {
    // Made on first use and then kept. Every place of the same parity gets the same texture, so
    // places 0, 2 and 4 share one object.
    static rt::TexturePtr even, odd;
    rt::TexturePtr& t = place % 2 == 0 ? even : odd;
    if (!t)
        t = rt::Texture::fromColor(static_cast<int>(InviteFriendsWindow::FriendItem::WIDTH),
                                   static_cast<int>(InviteFriendsWindow::FriendItem::HEIGHT),
                                   place % 2 == 0 ? kEvenStripe : kOddStripe);
    return t;
}

// Has the colour of the odd stripe but is 240 wide instead of 470, so it needs a texture of its
// own.
const rt::TexturePtr& pickedFill() {
    static rt::TexturePtr t;
    if (!t)
        t = rt::Texture::fromColor(static_cast<int>(InviteFriendsWindow::FriendItem::SELECT_WIDTH),
                                   static_cast<int>(InviteFriendsWindow::FriendItem::HEIGHT), kOddStripe);
    return t;
}

// Uses the stretching skin when its texture is there and falls back to an image without a texture
// otherwise. Either way the result has the same name, size and touch setting, so the layout code
// need not know which it got.
std::shared_ptr<rt::DisplayObject> panel(double width, double height, const std::string& name) {
    rt::TexturePtr t = Assets::getInstance().getInviteBgTexture();
    std::shared_ptr<rt::DisplayObject> p;
    if (t) p = std::make_shared<rt::Scale9Image>(t, kPanelGrid);
    else p = WindowParts::image(nullptr, name);
    p->setName(name);
    p->setWidth(width);
    p->setHeight(height);
    p->setTouchable(false);
    return p;
}

// The field is 10 lower than the row, and layoutLook puts it at y 5, which leaves 5 above and
// below. A long name is fitted on one line, as wrapping is off and auto scale is on.
std::shared_ptr<rt::TextField> nameField(const std::string& name, double width) {
    auto f = std::make_shared<rt::TextField>(width, InviteFriendsWindow::FriendItem::HEIGHT - 10, name,
                                             Assets::getInstance().getBitmapSegoeBoldFontName(), 28, kNameColour);
    f->setHAlign(rt::HAlign::Left);
    f->setVAlign(rt::VAlign::Center);
    f->setAutoScale(true);
    f->setWordWrap(false);
    f->setTouchable(false);
    return f;
}

// Builds the left and the right list alike. Padding and gap of the renderer are zero because the
// FriendItem set as the row's accessory already draws the full row, background included.
std::shared_ptr<rt::List> makeList(double width, double height, const std::string& name) {
    auto list = std::make_shared<rt::List>();
    list->setName(name);
    list->setSize(width, height);
    list->setHorizontalScrollPolicy(rt::Scroller::ScrollPolicy::Off);
    list->setVerticalScrollPolicy(rt::Scroller::ScrollPolicy::Auto);
    list->setScrollBarDisplayMode(rt::Scroller::ScrollBarDisplayMode::Fixed);
    list->setVerticalScrollBarFactory([] {
        auto bar = std::make_shared<rt::ScrollBar>(rt::ScrollBar::Direction::Vertical);
        if (rt::TexturePtr thumb = Assets::getInstance().getSettingScrollTexture())
            bar->setThumbSkin(std::make_shared<rt::Scale3Image>(thumb, 10, 70, rt::Scale3Image::Direction::Vertical));
        return bar;
    });
    list->setItemRendererFactory([] {
        auto r = std::make_shared<rt::DefaultListItemRenderer>();
        r->setPadding(0);
        r->setGap(0);
        return std::static_pointer_cast<rt::ListItemRenderer>(r);
    });
    list->setTypicalItemSize(InviteFriendsWindow::FriendItem::WIDTH, InviteFriendsWindow::FriendItem::HEIGHT);
    return list;
}

}  // namespace

// ---- FriendItem

InviteFriendsWindow::FriendItem::FriendItem(int32_t id, SocialUser user, FriendsInviteController& controller,
                                            rt::HttpClient* http, rt::EventLoop* loop)
    : mId(id), mUser(std::move(user)), mController(controller) {
    // The id doubles as the first stripe place. The row keeps only a reference to the window's
    // controller, so it must not load photos after that window is destroyed.
    Assets& assets = Assets::getInstance();
    setName("friend" + std::to_string(id));
    mBgImage = WindowParts::image(stripe(id), "background");
    mBgImage->setTouchable(false);
    mStripePlace = id;
    mCheckButton =
        std::make_shared<CheckButton>(assets.getWindowCheckButtonOff(), assets.getWindowCheckButton0n(), false);
    mCheckButton->setName("check");
    // The row takes the tap; the box only shows it.
    mCheckButton->setTouchable(false);
    // Never added to the row: only its size is read, here for the scale and in loadPhoto for the
    // size of the picture to ask for.
    mMask = WindowParts::image(assets.getBigDefaultAvatarTexture(), "mask");
    mPhotoView = std::make_shared<rt::Sprite>();
    mPhotoView->setName("photo");
    mPhotoView->setTouchable(false);
    auto avatar = WindowParts::image(assets.getBigDefaultAvatarTexture(), "defaultAvatar");
    mPhotoView->addChild(avatar);
    // The longer side is fitted into the 64 pixel box: an avatar of 128 by 128 gets scale 0.5. The
    // floor of 1 avoids a division by zero when the image has no size.
    const double side = std::max(1.0, std::max(mMask->width(), mMask->height()));
    mPhotoView->setScale(kPhotoBox / side);
    const std::string name = mUser.firstName.value_or("") + " " + mUser.secondName.value_or("");
    // Each look has its own field, 320 wide in the left list and 180 in the right one, so a change
    // of look only swaps children.
    mNameTextField = nameField(name, WIDTH - 150);
    mNameTextField->setName("name");
    mSmallNameTextField = nameField(name, SELECT_WIDTH - 60);
    mSmallNameTextField->setName("shortName");
    mPhoto = std::make_unique<FriendPhoto>(http, loop);
    layoutLook();
    // Photos load as rows come into view.
    addEventListener(rt::DisplayEvents::ADDED_TO_STAGE, [this](rt::Event&) {
        // A row can reach the stage many times as it scrolls or changes lists; the flag lets only
        // the first time start a load.
        if (!mIsLoadPhoto && mUser.photoBigUrl && !mUser.photoBigUrl->empty()) loadPhoto(mUser.photoBigUrl);
    });
}

// Defined here because the header only declares FriendPhoto, and unique_ptr needs the full type to
// delete it.
InviteFriendsWindow::FriendItem::~FriendItem() = default;

// Rebuilds the row's children from nothing for the current look. The parts are held by members, so
// taking them off the row does not lose them. They are added back to front: the background has to
// come first or it would cover the rest.
void InviteFriendsWindow::FriendItem::layoutLook() {
    removeChildren();
    mCheckButton->setPosition(12, (HEIGHT - mCheckButton->height()) / 2);
    if (mIsSelectState) {
        mBgImage->setTexture(pickedFill());
        // The image keeps its old size when the texture changes, and the two looks differ in
        // width, 240 against 470.
        mBgImage->readjustSize();
        addChild(mBgImage);
        addChild(mCheckButton);
        mSmallNameTextField->setPosition(mCheckButton->x() + mCheckButton->width() + 10, 5);
        addChild(mSmallNameTextField);
        return;
    }
    mBgImage->setTexture(stripe(mStripePlace));
    mBgImage->readjustSize();
    addChild(mBgImage);
    addChild(mCheckButton);
    // A box of 64 in a row of 76 leaves 6 above and below.
    mPhotoView->setPosition(mCheckButton->x() + mCheckButton->width() + 12, (HEIGHT - kPhotoBox) / 2);
    addChild(mPhotoView);
    // Placed by the box and not by the sprite's own width, so the name stays put when a photo
    // replaces the default avatar.
    mNameTextField->setPosition(mPhotoView->x() + kPhotoBox + 14, 5);
    addChild(mNameTextField);
}

// Changes the mark alone. Moving the row is up to the window, which sets the mark first.
void InviteFriendsWindow::FriendItem::select(bool on) { mCheckButton->setChecked(on); }

bool InviteFriendsWindow::FriendItem::isChecked() const { return mCheckButton->isChecked(); }

void InviteFriendsWindow::FriendItem::convertToSelectItem() {
    if (mIsSelectState) return;
    mIsSelectState = true;
    layoutLook();
}

void InviteFriendsWindow::FriendItem::convertToUnSelectItem() {
    if (!mIsSelectState) return;
    mIsSelectState = false;
    mStripePlace = mId;
    layoutLook();
}

void InviteFriendsWindow::FriendItem::refreshBg(int place) {
    // A picked row has the narrow fill, which a stripe would replace. No size change is needed
    // below, as both stripes are equally large.
    if (mIsSelectState) return;
    mStripePlace = place;
    mBgImage->setTexture(stripe(place));
}

int InviteFriendsWindow::FriendItem::attempts() const { return mPhoto->attempts(); }

void InviteFriendsWindow::FriendItem::loadPhoto(const std::optional<std::string>& url) {
    if (mIsLoadPhoto) return;
    // Set before the address is checked, so a refused address is not tried again. The flag
    // therefore means that a load was asked for, while mHasPhoto means that a picture arrived.
    mIsLoadPhoto = true;
    if (!url || url->empty() || !mController.isValidUserAvatar(url)) return;
    // Two pixels less than the shorter side of the default avatar: 128 by 128 asks for a square of
    // 126. The result is kept at 1 or more.
    const double side = std::min(mMask->width(), mMask->height()) - 2;
    mPhoto->load(*url, static_cast<int>(std::max(1.0, side)),
                 [this](std::optional<rt::Bitmap> square) { onPhoto(std::move(square)); });
}

void InviteFriendsWindow::FriendItem::onPhoto(std::optional<rt::Bitmap> square) {
    // Without a picture, or on a disposed row, the default avatar stays as it is.
    if (!square || isDisposed()) return;
    Assets& assets = Assets::getInstance();
    mDarkStroke = mId % 2 == 0;
    rt::TexturePtr strokeTexture =
        mDarkStroke ? assets.getLisAvatarStrokeTextureDark() : assets.getLisAvatarStrokeTextureWhite();
    const double side = square->width();
    // The strokes are round: the photo takes their inner shape.
    FriendPhoto::clipToShape(*square, FriendPhoto::disc(square->width()));
    // The texture is built from the bitmap as it stands, so this has to follow the clipping.
    auto photo = WindowParts::image(rt::Texture::fromBitmap(*square), "picture");
    auto stroke = WindowParts::image(strokeTexture, "stroke");
    // The stroke is 8 wider than the photo, and the photo sits at 4, 4, which leaves a ring of 4
    // on each side. For a photo of 126 the stroke is 134 and the scale 64 / 134, about 0.48, so
    // the whole still fills the 64 pixel box.
    const double strokeSide = side + 8;
    stroke->setWidth(strokeSide);
    stroke->setHeight(strokeSide);
    photo->setPosition(4, 4);
    // The sprite is thawed before its children change and frozen again once they are in place,
    // since a flattened sprite draws a stored picture of its content.
    mPhotoView->unflatten();
    // The default avatar can go for good, as no member holds it. mMask is a separate image and
    // keeps its size.
    mPhotoView->removeChildren(0, -1, true);
    mPhotoView->addChild(photo);
    mPhotoView->addChild(stroke);
    mPhotoView->setScale(kPhotoBox / strokeSide);
    mPhotoView->flatten();
    mHasPhoto = true;
}

// ---- TextFilter

InviteFriendsWindow::TextFilter::TextFilter() {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    setName("search");
    // Touches are left to onFieldTouch, which brings up the keyboard where one is supported.
    setEditsOnTouch(false);
    setDisplayAsPassword(false);
    setMaxChars(MAX_FILTER_CHARS);
    setPrompt(texts.getInviteSearchDefaultText());
    setPromptFormat(assets.getBitmapSegoeFontName(), texts.getInviteSearchDefaultTextSize(), 0x6A7F99,
                    rt::HAlign::Center);
    setTextFormat(assets.getBitmapSegoeBoldFontName(), 26, kNameColour, rt::HAlign::Left);
    setPadding(14);
    if (rt::TexturePtr t = assets.getInviteBgTexture())
        setBackgroundSkin(std::make_shared<rt::Scale9Image>(t, kPanelGrid));
    addEventListener(rt::DisplayEvents::TOUCH, [this](rt::Event& e) { onFieldTouch(e); });
}

InviteFriendsWindow::TextFilter::~TextFilter() { stopKeyboard(); }

void InviteFriendsWindow::TextFilter::onFieldTouch(rt::Event& e) {
    if (!KeyboardANE::isSupported()) return;
    auto* touch = rt::TouchEvent::from(e);
    if (!touch) return;
    // Other phases are ignored, so dragging a finger over the field does not call the keyboard
    // again and again.
    if (!touch->getTouch(this, rt::TouchPhase::Began) && !touch->getTouch(this, rt::TouchPhase::Ended) &&
        !touch->getTouch(this, rt::TouchPhase::Hover))
        return;
    try {
        // The keyboard is fetched and subscribed to on the first touch only. Later touches reuse
        // both, so one change of text is handled once.
        if (!mKeyboard) {
            mKeyboard = KeyboardANE::getInstance();
            mKeyboardListener =
                rt::listen(*mKeyboard, KeyBoardTextEvent::CHANGE_TEXT, [this](rt::Event&) { onKeyboardText(); });
        }
        mKeyboard->showKeyboard(text());
    } catch (const std::exception&) {
        return;
    }
    // The caret goes behind the last character, counted in UTF-16 units and not in bytes: "né"
    // takes 3 bytes in UTF-8 but 2 units.
    setCaretIndex(utf16Length(text()));
}

// Takes the keyboard's whole text, not a single key, so the field cannot drift from what the
// keyboard holds.
void InviteFriendsWindow::TextFilter::onKeyboardText() {
    if (!mKeyboard || !KeyboardANE::isSupported()) return;
    setText(mKeyboard->getText());
    setFocus();
    setCaretIndex(utf16Length(text()));
}

void InviteFriendsWindow::TextFilter::stopKeyboard() {
    // The subscription goes first: its callback points at this field, while the keyboard is a
    // shared instance that may live on.
    mKeyboardListener.reset();
    mKeyboard.reset();
}

// ---- the window

InviteFriendsWindow::InviteFriendsWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                         rt::EventLoop* loop, SocialController* social, rt::HttpClient* http)
    : AbstractWindow(std::move(layer), std::move(close), loop), mController(social), mHttp(http) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    mBackground = WindowParts::image(assets.getMegaBigWindowBackground(), "background");
    // The layout below is computed from the background's size, so a different background moves and
    // resizes the panels with it.
    const double w = mBackground->width(), h = mBackground->height();
    mCrossButton = WindowParts::cross(w);
    mTitle = WindowParts::text("title", w - 200, 60, texts.getInviteWindowTitle(), true, 44);
    mTitle->setPosition(100, 18);

    const double rowY = 92, left = 36, gap = 20;
    mSelectAllLabel = WindowParts::text("selectAllLabel", 170, 44, texts.getInviteWindowSelectAllText(), true, 28);
    mSelectAllLabel->setHAlign(rt::HAlign::Left);
    mCheckButtonAll = std::make_shared<CheckButton>(assets.getWindowCheckButtonOff(), assets.getWindowCheckButton0n(),
                                                    false, mSelectAllLabel);
    mCheckButtonAll->setName("checkAll");
    // Centres the box in the 50 pixel strip it shares with the search field.
    mCheckButtonAll->setPosition(left, rowY + (50 - mCheckButtonAll->getOffState()->height()) / 2);
    mSelectAllLabel->setPosition(left + 50, rowY + 3);
    mFilerText = std::make_shared<TextFilter>();
    const double filterX = left + 240;
    mFilerText->setPosition(filterX, rowY);
    mFilerText->setSize(w - filterX - left, 50);

    // With rowY 92 the lists start at 158, and the left panel is 500 wide and h - 192 high. The
    // list inside is inset by 8 on each side, which makes it 484 wide for rows of 470.
    const double listsY = rowY + 66, leftW = FriendItem::WIDTH + 30, leftH = h - listsY - 34;
    mLeftPanel = panel(leftW, leftH, "leftPanel");
    mLeftPanel->setPosition(left - 8, listsY);
    mAllFriendsList = makeList(leftW - 16, leftH - 16, "allFriends");
    mAllFriendsList->setPosition(mLeftPanel->x() + 8, listsY + 8);
    mLoadClip = WindowParts::loading("loading");
    mLoadClip->setPosition(mLeftPanel->x() + (leftW - mLoadClip->width()) / 2,
                           listsY + (leftH - mLoadClip->height()) / 2);

    // The left panel spans 28 to 528, so the right one starts at 548. Its width of w - 576 ends it
    // at w - 28, the same margin as on the left.
    const double rightX = mLeftPanel->x() + leftW + gap, rightW = w - rightX - left + 8;
    mInviteButton = std::make_shared<BigOrangeButton>(texts.getInviteWindowInviteButtonLabel(), 280);
    mInviteButton->setName("invite");
    // The panel gives up the button's height and 10 more. The button starts 8 below it and so ends
    // 2 above the bottom of the left panel.
    const double rightH = leftH - mInviteButton->height() - 10;
    mRightPanel = panel(rightW, rightH, "rightPanel");
    mRightPanel->setPosition(rightX, listsY);
    mSelectFriendsList = makeList(rightW - 16, rightH - 16, "selectFriends");
    mSelectFriendsList->setPosition(rightX + 8, listsY + 8);
    mInviteButton->setPosition(rightX + (rightW - mInviteButton->width()) / 2, listsY + rightH + 8);

    // This collection lives as long as the window and is changed in place. The left list's
    // provider is different: each refresh replaces it.
    mSelectFriendsDataList = std::make_shared<rt::ListCollection>();
    mSelectFriendsList->setDataProvider(mSelectFriendsDataList);
    mAllFriendsList->setDataProvider(std::make_shared<rt::ListCollection>());
    mListListeners.push_back(rt::listen(*mAllFriendsList, rt::KitEvents::CHANGE,
                                        [this](rt::Event&) { onListChange(*mAllFriendsList, true); }));
    mListListeners.push_back(rt::listen(*mSelectFriendsList, rt::KitEvents::CHANGE,
                                        [this](rt::Event&) { onListChange(*mSelectFriendsList, false); }));
    mFilerText->addEventListener(rt::KitEvents::CHANGE, [this](rt::Event&) {
        if (mIsInitComplete) refreshAllFriendsList();
    });

    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    // Callbacks that come after this point check mIsRemove and leave the window's parts alone.
    onRemoved(*mBackground, [this] {
        mIsRemove = true;
        stopListening();
        stopLoadClip();
    });

    // Read before the request goes out, since cbGetFriends measures the wait from it.
    mStartLoadFriendTime = nowMs();
    // The answer may come after the window is destroyed. The token is tested first, before
    // anything is reached through this.
    mController.getFriends([this, alive = aliveToken()](const std::vector<SocialUser>* friends) {
        if (alive.expired()) return;
        cbGetFriends(friends);
    });
    createWindows({mBackground, mCrossButton, mTitle, mSelectAllLabel, mCheckButtonAll, mFilerText, mLeftPanel,
                   mAllFriendsList, mLoadClip, mRightPanel, mSelectFriendsList, mInviteButton},
                  rt::Rect{0, 0, w, h});
}

InviteFriendsWindow::~InviteFriendsWindow() { stopLoadClip(); }

// Without a loop there is no clock and the time is 0, so a measured wait is 0 too; cbGetFriends
// tests the loop for that reason.
double InviteFriendsWindow::nowMs() const { return loop() ? loop()->clock().monotonicMs() : 0; }

// Gives null for a null row, a row without accessory or an accessory of another type, so callers
// test the result before using it.
InviteFriendsWindow::FriendItem* InviteFriendsWindow::itemOf(const rt::ListItemPtr& row) {
    return row ? dynamic_cast<FriendItem*>(row->accessory.get()) : nullptr;
}

std::optional<std::string> InviteFriendsWindow::filterText() const {
    return mFilerText ? std::optional<std::string>(mFilerText->text()) : std::nullopt;
}

void InviteFriendsWindow::stopLoadClip() {
    if (mLoadClip) WindowParts::stopLoading(*mLoadClip);
}

void InviteFriendsWindow::cbGetFriends(const std::vector<SocialUser>* friends) {
    if (!friends || mIsRemove) return;
    std::vector<rt::ListItemPtr> rows;
    const std::optional<std::string> filter = filterText();
    for (const SocialUser& user : *friends) {
        if (!FriendsInviteController::isNeedViewItem(&user, filter)) continue;
        auto row = std::make_shared<rt::ListItem>();
        // The id is the number of rows made so far, so skipped friends leave no gap: if the second
        // of three is refused, the third gets id 1. Ids rise in arrival order, and moveToAll
        // depends on that.
        row->accessory =
            std::make_shared<FriendItem>(static_cast<int32_t>(rows.size()), user, mController, mHttp, loop());
        rows.push_back(std::move(row));
    }
    // Asked now because the next line moves the vector away.
    const bool any = !rows.empty();
    mAllFriendsDataList = std::make_shared<rt::ListCollection>(std::move(rows));
    refreshAllFriendsList();
    mIsInitComplete = true;
    if (any) {
        stopLoadClip();
    } else {
        // An empty answer after 500 ms waits another 1500 before the message; one after 2300 ms
        // shows it at once. Without a loop there is no timer to wait with, so it is shown at once
        // too.
        const double waited = nowMs() - mStartLoadFriendTime;
        if (waited > NO_FRIENDS_DELAY_MS || !loop()) {
            showNotFriendsText();
        } else {
            mNoFriendsTimer = rt::Timer::after(*loop(), std::max(1.0, NO_FRIENDS_DELAY_MS - waited),
                                               [this] { showNotFriendsText(); });
        }
    }
    mCanSelect = true;
}

void InviteFriendsWindow::showNotFriendsText() {
    // The text field itself serves as the mark that the message is already up.
    if (mIsRemove || mNotFriendsText) return;
    // The background and the cross are left out, so the window can still be closed.
    for (const auto& part :
         std::vector<rt::DisplayObjectPtr>{mTitle, mSelectAllLabel, mCheckButtonAll, mFilerText, mLeftPanel,
                                           mAllFriendsList, mLoadClip, mRightPanel, mSelectFriendsList, mInviteButton})
        part->setVisible(false);
    stopLoadClip();
    const double w = mBackground->width(), h = mBackground->height();
    mNotFriendsText = WindowParts::text("noFriends", w - 80, h - 120, WindowParts::texts().getInviteWindowNotFriend(),
                                        true, 50, WindowParts::WHITE);
    mNotFriendsText->setPosition(40, 60);
    getClip()->addChild(mNotFriendsText);
}

// Builds the left list's content anew from the full collection, which keeps the hidden rows.
// Stripes follow the place in the shown list and not the id: if the search leaves ids 0, 2 and 4,
// they get places 0, 1 and 2 and still alternate. To be called after each change of the collection
// or the search text.
void InviteFriendsWindow::refreshAllFriendsList() {
    if (!mAllFriendsDataList) return;
    std::vector<rt::ListItemPtr> shown;
    const std::optional<std::string> filter = filterText();
    for (const rt::ListItemPtr& row : mAllFriendsDataList->items()) {
        FriendItem* item = itemOf(row);
        if (!item || !FriendsInviteController::isNeedViewItem(&item->getUser(), filter)) continue;
        item->refreshBg(static_cast<int>(shown.size()));
        shown.push_back(row);
    }
    mAllFriendsList->setDataProvider(std::make_shared<rt::ListCollection>(std::move(shown)));
}

void InviteFriendsWindow::onListChange(rt::List& list, bool fromLeft) {
    rt::ListItemPtr row = list.selectedItem();
    // Nothing selected means nothing to move, which also covers a CHANGE raised by the reset
    // below.
    if (!row) return;
    // The lists keep no selection of their own: a tap is a request to move the row.
    list.setSelectedIndex(-1);
    // Tested after the reset, so a dropped tap leaves no selection behind and the same row can be
    // tapped again.
    if (!mCanSelect || !isCreated()) return;
    FriendItem* item = itemOf(row);
    if (!item) return;
    item->select(fromLeft);
    mCanSelect = false;
    // The move is kept in a member and not in the callback, so that cancelPendingMove can find the
    // row and undo its mark.
    mPending.row = row;
    mPending.toSelected = fromLeft;
    auto apply = [this] {
        // The row is taken out of mPending before anything moves, so a later cancel finds nothing
        // to undo.
        rt::ListItemPtr moving = std::move(mPending.row);
        const bool toSelected = mPending.toSelected;
        mPending.row.reset();
        if (mIsRemove || !moving) return;
        if (toSelected) moveToSelected(moving);
        else moveToAll(moving);
        refreshAllFriendsList();
        mCanSelect = true;
    };
    // Without a loop the move happens within the tap itself.
    if (!loop()) {
        apply();
        return;
    }
    mPending.timer = rt::Timer::after(*loop(), MOVE_DELAY_MS, apply);
}

void InviteFriendsWindow::moveToSelected(const rt::ListItemPtr& row) {
    // A row that is no longer in the left collection is not added to the right one, so it cannot
    // appear twice.
    if (!mAllFriendsDataList || !mAllFriendsDataList->removeItem(row.get())) return;
    if (FriendItem* item = itemOf(row)) item->convertToSelectItem();
    mSelectFriendsDataList->addItemAt(row, 0);
}

void InviteFriendsWindow::moveToAll(const rt::ListItemPtr& row) {
    if (!mAllFriendsDataList || !mSelectFriendsDataList->removeItem(row.get())) return;
    FriendItem* item = itemOf(row);
    if (item) item->convertToUnSelectItem();
    // A row without a FriendItem gets the largest id, finds no greater one and goes to the end.
    const int32_t id = item ? item->getId() : INT32_MAX;
    int at = mAllFriendsDataList->length();
    // Looks for the first row with a greater id and inserts before it. With ids 0, 1 and 4 on the
    // left, a returning 2 goes to index 2, in front of 4. If none is greater, it goes to the end.
    for (int i = 0; i < mAllFriendsDataList->length(); ++i) {
        const FriendItem* other = itemOf(mAllFriendsDataList->getItemAt(i));
        if (other && other->getId() > id) {
            at = i;
            break;
        }
    }
    mAllFriendsDataList->addItemAt(row, at);
}

void InviteFriendsWindow::cancelPendingMove() {
    if (!mPending.row) return;
    mPending.timer.cancel();
    // The row stays where it is, and its mark says so again.
    if (FriendItem* item = itemOf(mPending.row)) item->select(!mPending.toSelected);
    mPending.row.reset();
    // The cancelled callback would have lifted the block on taps, so it is lifted here.
    mCanSelect = true;
}

void InviteFriendsWindow::onCheckAll() {
    if (!mIsInitComplete || !mAllFriendsDataList) {
        // Before the friends arrive there is nothing to pick, so the box is put back to unchecked.
        mCheckButtonAll->setChecked(false);
        return;
    }
    cancelPendingMove();
    if (mCheckButtonAll->isChecked()) {
        // A copy, because moveToSelected takes rows out of the collection during the loop. Each
        // row goes to the top, so 0, 1, 2 on the left end up as 2, 1, 0 on the right.
        const std::vector<rt::ListItemPtr> rows = mAllFriendsDataList->items();
        for (const rt::ListItemPtr& row : rows) {
            if (FriendItem* item = itemOf(row)) item->select(true);
            moveToSelected(row);
        }
    } else {
        const std::vector<rt::ListItemPtr> rows = mSelectFriendsDataList->items();
        // Walks from the earliest picked row to the latest. After a full pick of 2, 1, 0 that
        // returns 0, 1, 2, each landing at the end; in other cases moveToAll finds the place by
        // id.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (FriendItem* item = itemOf(*it)) item->select(false);
            moveToAll(*it);
        }
    }
    // One refresh after the whole batch, as the moves touch only the collections and not the
    // filtered copy on screen.
    refreshAllFriendsList();
}

void InviteFriendsWindow::onInvite() {
    std::vector<std::string> ids;
    for (const rt::ListItemPtr& row : mSelectFriendsDataList->items()) {
        const FriendItem* item = itemOf(row);
        // Friends without a uid are skipped, and the reported count is that of the ids: three
        // picked rows, one without a uid, report 2. The event is sent for an empty pick as well,
        // with 0.
        if (item && item->getUser().uid) ids.push_back(*item->getUser().uid);
    }
    if (!ids.empty()) mController.sendInvite(ids);
    GoogleAnalytics::sendEvent(
        "click", std::string(GoogleAnalytics::CLICK_INVITE_SELECTED_FRIENDS_BTN) + std::to_string(ids.size()));
    if (!ids.empty()) closeWindow();
}

// Compares addresses to tell the buttons apart. Taps on rows have no branch here, since they
// arrive through the lists' CHANGE events.
void InviteFriendsWindow::onTap(rt::DisplayObject* target) {
    if (!target || !isCreated()) return;
    if (target == mCrossButton.get()) {
        Assets::getInstance().playClickSound();
        closeWindow();
    } else if (target == mCheckButtonAll.get()) {
        Assets::getInstance().playClickSound();
        onCheckAll();
    } else if (target == mInviteButton.get()) {
        Assets::getInstance().playClickSound();
        onInvite();
    }
}

// The pointers are borrowed: the rows belong to the list items, so do not keep them beyond the
// window's life.
std::vector<InviteFriendsWindow::FriendItem*> InviteFriendsWindow::allRows() const {
    std::vector<FriendItem*> out;
    if (mAllFriendsDataList)
        for (const auto& row : mAllFriendsDataList->items()) out.push_back(itemOf(row));
    return out;
}

std::vector<InviteFriendsWindow::FriendItem*> InviteFriendsWindow::shownRows() const {
    std::vector<FriendItem*> out;
    // Reads the list's own provider, the filtered copy, where allRows reads the full collection.
    if (const auto& data = mAllFriendsList->dataProvider())
        for (const auto& row : data->items()) out.push_back(itemOf(row));
    return out;
}

std::vector<InviteFriendsWindow::FriendItem*> InviteFriendsWindow::selectedRows() const {
    std::vector<FriendItem*> out;
    for (const auto& row : mSelectFriendsDataList->items()) out.push_back(itemOf(row));
    return out;
}

}  // namespace app
