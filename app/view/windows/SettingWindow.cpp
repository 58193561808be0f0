/*
 * Lays out the player's profile above a scrolling list of setting rows and turns taps into calls
 * on the controller, the assets and the windows manager. New user data comes back through
 * onUserData, which stores the ids first and then rebuilds what depends on them: rows, avatar and
 * account buttons. The avatar starts as the default picture and is replaced when the loader
 * delivers another, with a shared counter limiting the retries. Row indices tie buildRows to
 * onRow, so the two must change together.
 */
#include "app/view/windows/SettingWindow.h"

#include <cmath>

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/controller/GameController.h"
#include "app/controller/IDataChangedView.h"
#include "app/controller/NetworkController.h"
#include "app/controller/SettingController.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/localisation/LinkAction.h"
#include "app/view/elements/WebPictureLoader.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/elements/buttons/LongOrangeButton.h"
#include "app/view/elements/buttons/OrangeButton.h"
#include "app/view/windows/SettingListItem.h"
#include "app/view/windows/SettingType.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/windows/kinds/SocialChoiceWindowType.h"
#include "runtime/display/TapTrigger.h"
#include "runtime/kit/ImageButton.h"
#include "runtime/kit/Scroller.h"

namespace app {

namespace {
// Gives the badge texture name for a network id, or null for another id, including an empty one,
// in which case the callers draw no badge.
const char* badgeOf(const std::string& socialId) {
    if (socialId == "cm") return "socials/ok";
    if (socialId == "vk") return "socials/vk";
    if (socialId == "fb") return "socials/fb";
    return nullptr;
}
}  // namespace

// The order matters: the controller and both ids must exist before showDefaultAvatar,
// refreshAuthButtons and buildRows read them, and the avatar's size fixes where the name, the
// buttons and the list go.
SettingWindow::SettingWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                             rt::EventLoop* loop, GameController& gameController, NetworkController& networkController,
                             LocalNotificationController& notificationController, IDataChangedView& view,
                             std::string version, WindowsManager& windowsManager, std::string siteUrl)
    : AbstractWindow(std::move(windowsLayer), std::move(closeFunction), loop),
      mWindowsManager(windowsManager),
      mSiteUrl(std::move(siteUrl)),
      mVersion(std::move(version)),
      mLoader(std::make_unique<WebPictureLoader>(windowsManager.environment().http, loop)) {
    // The avatar is cropped square to the default avatar's size: decoded no larger than covers it.
    if (const rt::TexturePtr big = Assets::getInstance().getBigDefaultAvatarTexture())
        mLoader->setFit({static_cast<int>(std::ceil(big->width())), static_cast<int>(std::ceil(big->height())), true});
    // The callback captures a raw this; the controller holding it is owned by this window.
    mController = std::make_unique<SettingController>(
        gameController, networkController, &notificationController, view,
        [this](const std::string& socialId, const std::string& name, const std::string& avatarUrl,
               const std::string& userId) { onUserData(socialId, name, avatarUrl, userId); },
        windowsManager.environment().mailManager);
    const auto& auth = networkController.getUserAuth();
    // Both the auth record and its fields can be absent. An absent id becomes an empty string,
    // which counts as not social and so shows the Connect button.
    mUserId = auth && auth->userId ? *auth->userId : "";
    mSocialId = auth && auth->socialId ? *auth->socialId : "";
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    mBackground = WindowParts::image(assets.getTexture("windows/window_background@2x"), "background");
    mBackground->setY(20);
    // The background sits 20 down, so 40 extra height leaves 20 free above and below it. The cross
    // at y 10 uses the upper strip.
    const double w = mBackground->width(), h = mBackground->height() + 40;
    mCross = std::make_shared<CrossButton>();
    mCross->setName("cross");
    mCross->setPosition(w - mCross->width(), 10);
    mAvatar = std::make_shared<rt::Sprite>();
    mAvatar->setName("avatar");
    mAvatar->setPosition(40, 50);
    mAvatar->setTouchable(false);
    showDefaultAvatar();
    auto choice =
        std::make_shared<rt::ImageButton>(assets.getAvatarChoiceButtonUp(), "", assets.getAvatarChoiceButtonDown());
    choice->setName("avatarChoice");
    const rt::TexturePtr big = assets.getBigDefaultAvatarTexture();
    // 120 stands in for the avatar's size when the default texture is null. The choice button is
    // centred on the avatar's bottom right corner, which is then at (160, 170).
    const double avatarW = big ? big->width() : 120, avatarH = big ? big->height() : 120;
    choice->setPosition(40 + avatarW - choice->width() / 2, 50 + avatarH - choice->height() / 2);
    choice->setVisible(mController->isAvailableCustomAvatars());
    mAvatarChoiceButton = choice;
    mName = WindowParts::text("name", 460, 60, mController->getName(), true, 40);
    mName->setHAlign(rt::HAlign::Left);
    mName->setPosition(60 + avatarW, 50);
    mConnectButton = std::make_shared<LongOrangeButton>(texts.getAuthButtonLabel());
    mConnectButton->setName("connect");
    mConnectButton->setPosition(mName->x(), 115);
    mLogoutButton = std::make_shared<OrangeButton>(texts.getExitButtonLabel());
    mLogoutButton->setName("logout");
    // The same place as the Connect button; refreshAuthButtons keeps just one of the two visible.
    mLogoutButton->setPosition(mName->x(), 115);
    refreshAuthButtons();
    auto listBg = WindowParts::image(assets.getSettingListBg(), "listBackground");
    // Centred across the window and 20 below the avatar: with an avatar 120 high the list starts
    // at y = 190.
    listBg->setPosition((w - listBg->width()) / 2, 50 + avatarH + 20);
    // The list fills the background down to its bottom edge, less a margin.
    listBg->setHeight(std::max(40.0, std::min(listBg->height(), h - 40 - listBg->y())));
    auto scrollLine = WindowParts::image(assets.getSettingScrollLineTexture(), "scrollLine");
    scrollLine->setPosition(listBg->x() + listBg->width() - scrollLine->width() - 8, listBg->y() + 7);
    // 7 is left free at the top and at the bottom, as for the list itself. The lower limit of 1
    // keeps the height positive.
    scrollLine->setHeight(std::max(1.0, listBg->height() - 14));
    mList = std::make_shared<rt::Scroller>();
    mList->setName("list");
    mList->setPosition(listBg->x(), listBg->y() + 7);
    mList->setSize(std::max(1.0, listBg->width()), std::max(1.0, listBg->height() - 14));
    mList->setHorizontalScrollPolicy(rt::Scroller::ScrollPolicy::Off);
    mList->setVerticalScrollPolicy(rt::Scroller::ScrollPolicy::On);
    buildRows();
    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    // When the background is removed, taps are no longer listened to and a running avatar load is
    // cancelled, because the loader's callbacks draw into this window.
    onRemoved(*mBackground, [this] {
        stopListening();
        mLoader->cancel();
    });
    createWindows(
        {mBackground, mCross, mAvatar, choice, mName, mConnectButton, mLogoutButton, listBg, mList, scrollLine},
        rt::Rect{0, 0, w, h});
    // Started last: onPicture drops its picture while isCreated() is false, and the default avatar
    // is already in place to cover the wait.
    const std::string avatarUrl = mController->getAvatarUrl();
    if (!avatarUrl.empty()) loadAvatar(avatarUrl);
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, GoogleAnalytics::OPEN_OPTIONS);
}

SettingWindow::~SettingWindow() = default;

// Must list the same ids as badgeOf, or a network account would lack its badge or show the wrong
// account button.
bool SettingWindow::isSocial(const std::string& id) { return id == "cm" || id == "vk" || id == "fb"; }

// Returns null for an index out of range. The raw pointer must not be kept across onUserData,
// since buildRows replaces the row objects.
SettingListItem* SettingWindow::getRow(int index) const {
    return index >= 0 && index < static_cast<int>(mRows.size()) ? mRows[static_cast<size_t>(index)].get() : nullptr;
}

// Recreates the whole list from the current state. It runs again for new user data because the
// text of row 5 contains the user id; the check marks are read afresh at the same time.
void SettingWindow::buildRows() {
    const ILanguageTexts& texts = WindowParts::texts();
    mList->content().removeChildren(0, -1, true);
    mRows.clear();
    // The position is the row's meaning: it selects the text by number, the initial check below
    // and the action in onRow.
    const SettingType* kinds[ROWS] = {&SettingType::CHECK_BOX, &SettingType::CHECK_BOX,  &SettingType::DEFAULT,
                                      &SettingType::DEFAULT,   &SettingType::SMALL_TEXT, &SettingType::SMALL_TEXT,
                                      &SettingType::ONLY_TEXT};
    double y = 26;
    for (int i = 0; i < ROWS; ++i) {
        std::string text = texts.getSettingListTexts(static_cast<uint32_t>(i));
        // Fills the two placeholders of the version row: "%id / %v" with user 42 and version 1.0
        // becomes "42 / 1.0".
        if (i == 5) text = WindowParts::replaceFirst(WindowParts::replaceFirst(text, "%id", mUserId), "%v", mVersion);
        bool checked = false;
        // The box means sound on, the opposite of the stored mute flag.
        if (i == 0) checked = !Assets::getInstance().getMute();
        if (i == 1) checked = mController->isNotificationEnabled();
        auto row = std::make_shared<SettingListItem>(*kinds[i], text, checked);
        row->setName("row" + std::to_string(i));
        row->setPosition(26, y);
        // A row is a plain sprite, not a button, so it gets a tap trigger for its taps to reach
        // onTap.
        rt::TapTrigger::attach(*row);
        y += SettingListItem::HEIGHT + 20;
        mList->content().addChild(row);
        mRows.push_back(row);
    }
    // Drops the gap after the last row and adds the bottom margin. Rows advance by 113 + 20 = 133,
    // so y ends at 26 + 7 * 133 = 957 and the content height is 957 - 20 + 26 = 963. The width
    // adds 26 on both sides: 607.
    mList->setContentSize(SettingListItem::WIDTH + 52, y - 20 + 26);
}

// A site address given to the constructor is used unchanged. Otherwise the language id and a slash
// are appended to the default address; no separator is put between them, so the default must
// already end with one.
std::string SettingWindow::termsUrl() const {
    if (!mSiteUrl.empty()) return mSiteUrl;
    return mWindowsManager.environment().defaultSiteUrl + WindowParts::texts().getId() + "/";
}

// Takes the index used in buildRows. Rows 5 and 6 are plain information and fall through to the
// default case.
void SettingWindow::onRow(int index) {
    Assets& assets = Assets::getInstance();
    switch (index) {
        case 0: {
            const bool wasMuted = assets.getMute();
            const bool muted = !wasMuted;
            // One computed value goes to the assets, the controller and, inverted, to the box, so
            // the three agree after the tap.
            assets.setMute(muted);
            mController->setZantrovaMute(muted);
            mRows[0]->setCheck(!muted);
            GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, muted ? GoogleAnalytics::OPTIONS_SOUNDS_ON
                                                                              : GoogleAnalytics::OPTIONS_SOUNDS_OFF);
            break;
        }
        case 1: {
            // The new state comes from the controller, not from the box, so the box merely
            // displays it.
            const bool on = !mController->isNotificationEnabled();
            mRows[1]->setCheck(on);
            mController->enabledNotification(on);
            GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, on ? GoogleAnalytics::OPTIONS_LOCAL_PUSH_OFF
                                                                           : GoogleAnalytics::OPTIONS_LOCAL_PUSH_ON);
            break;
        }
        case 2:
            GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::OPTIONS_RATE_US);
            mController->rate();
            break;
        case 3:
            // A false result means the message could not be sent, and the player is shown the
            // error instead.
            if (!mController->sendMailMessage()) mController->viewErrorMailMessage();
            GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::OPTIONS_SUPPORT);
            break;
        case 4:
            GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::OPTIONS_ABOUT_US);
            LinkAction(LinkAction::FOLLOW_LINK).moveToLink(termsUrl(), nullptr, nullptr, nullptr, -1);
            break;
        default: break;
    }
}

// Finds the tapped object by pointer identity. Rows are tried first and return before the click
// sound that the other buttons play here; a null or unknown target has no effect.
void SettingWindow::onTap(rt::DisplayObject* target) {
    if (!target) return;
    for (size_t i = 0; i < mRows.size(); ++i) {
        if (target == mRows[i].get()) {
            onRow(static_cast<int>(i));
            return;
        }
    }
    if (target == mCross.get()) {
        Assets::getInstance().playClickSound();
        closeWindow();
    } else if (target == mConnectButton.get()) {
        Assets::getInstance().playClickSound();
        mWindowsManager.createSocialChoiceWindow(SocialChoiceWindowType::DEFAULT);
        GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::OPTIONS_LOGIN);
    } else if (target == mLogoutButton.get()) {
        Assets::getInstance().playClickSound();
        // Changes no widget here. The account buttons switch when onUserData delivers the new
        // social id and calls refreshAuthButtons.
        mController->guestLoin();
        GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::OPTIONS_LOGOUT);
    } else if (target == mAvatarChoiceButton.get()) {
        Assets::getInstance().playClickSound();
        // Asked again at the tap, because the button's visibility was set just once, in the
        // constructor.
        if (mController->isAvailableCustomAvatars()) mWindowsManager.createAvatarChoiceWindows();
    }
}

// Only hands the account to the controller; the window itself changes when onUserData is called.
void SettingWindow::setUser(const std::optional<UserAuth>& auth) { mController->setUser(auth); }

// The ids are stored before anything is redrawn: buildRows prints mUserId, while the badge and the
// account buttons depend on mSocialId. A picture is requested just for a social account with a
// valid address; otherwise the default avatar is shown.
void SettingWindow::onUserData(const std::string& socialId, const std::string& name, const std::string& avatarUrl,
                               const std::string& userId) {
    mName->setText(name);
    mUserId = userId;
    mSocialId = socialId;
    buildRows();
    if (isSocial(socialId) && SettingController::isValidUserAvatar(avatarUrl)) {
        loadAvatar(avatarUrl);
    } else {
        showDefaultAvatar();
    }
    refreshAuthButtons();
}

void SettingWindow::refreshAuthButtons() {
    mConnectButton->setVisible(!isSocial(mSocialId));
    mLogoutButton->setVisible(isSocial(mSocialId));
}

// Replaces everything in the avatar sprite, so it also serves to undo a loaded picture.
void SettingWindow::showDefaultAvatar() {
    Assets& assets = Assets::getInstance();
    mAvatar->removeChildren(0, -1, true);
    auto picture = WindowParts::image(assets.getBigDefaultAvatarTexture(), "defaultAvatar");
    mAvatar->addChild(picture);
    if (const char* badge = badgeOf(mSocialId)) {
        auto b = WindowParts::image(assets.getTexture(badge), "badge");
        // Leaves 3 between the badge and the picture's right edge: a badge 30 wide on a picture
        // 120 wide gets x = 87.
        b->setPosition(picture->width() - 3 - b->width(), 0);
        mAvatar->addChild(b);
    }
    mAvatarLoaded = false;
}

// A repeated address is ignored, so it neither restarts a load nor resets the retry count. An
// empty one returns to the default avatar, and a new one begins with a fresh count.
void SettingWindow::setUserAvatar(const std::string& url) {
    if (url == mAvatarUrl) return;
    if (url.empty()) {
        mAvatarUrl.clear();
        showDefaultAvatar();
        return;
    }
    mLoadCounter = 0;
    loadAvatar(url);
}

// Counts each attempt, the first included. With MAX_RELOADS at 3, failures at counts 1, 2 and 3
// load again and the failure at 4 shows the default avatar: four attempts in all.
void SettingWindow::loadAvatar(const std::string& url) {
    mAvatarUrl = url;
    ++mLoadCounter;
    WebPictureLoader::Callbacks cb;
    cb.onPicture = [this](rt::TexturePtr texture) {
        // Reset before the isCreated() check, so a success ends the count even if the picture is
        // not shown.
        mLoadCounter = 0;
        if (!isCreated()) return;
        Assets& assets = Assets::getInstance();
        const rt::TexturePtr big = assets.getBigDefaultAvatarTexture();
        const double aw = big ? big->width() : 120, ah = big ? big->height() : 120;
        mAvatar->removeChildren(0, -1, true);
        auto picture = WindowParts::image(texture, "picture");
        // Square, 2 in from the corner, the default avatar's size less 4.
        picture->setPosition(2, 2);
        // The picture is stretched to this size whatever its own: a 120 avatar gives 116, leaving
        // 2 on each side for the stroke.
        picture->setWidth(std::max(1.0, aw - 4));
        picture->setHeight(std::max(1.0, ah - 4));
        mAvatar->addChild(picture);
        // Added after the picture so that the frame covers its edges; the badge follows and lies
        // on top of both.
        mAvatar->addChild(WindowParts::image(assets.getBigAvatarStrokeTexture(), "stroke"));
        if (const char* badge = badgeOf(mSocialId)) {
            auto b = WindowParts::image(assets.getTexture(badge), "badge");
            b->setPosition(aw - 3 - b->width(), 0);
            mAvatar->addChild(b);
        }
        mAvatarLoaded = true;
    };
    // An answer that is not a picture is final: no retry, and the avatar stays as it is.
    cb.onNotPicture = [this] { mLoadCounter = 0; };
    cb.onError = [this](const std::string&) {
        if (!isCreated()) return;
        if (mLoadCounter <= MAX_RELOADS) {
            // The argument refers to mAvatarUrl itself, so the assignment in loadAvatar becomes a
            // self-assignment, which std::string allows.
            loadAvatar(mAvatarUrl);
        } else {
            showDefaultAvatar();
            mLoadCounter = 0;
        }
    };
    mLoader->load(url, std::move(cb));
}

}  // namespace app
