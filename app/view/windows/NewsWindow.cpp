/*
 * Shows one news item, with a picture fetched from the web above a title, a text and an action
 * button. A spinner holds the picture's place until showPicture() puts in either the fetched
 * picture or the built-in one. loadPicture() calls itself again after an error, with mLoadCounter
 * as the limit. Removal from the display stops taps, loading and spinner together, because their
 * handlers point back to the window.
 */
#include "app/view/windows/NewsWindow.h"

#include <algorithm>

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/controller/IDataChangedView.h"
#include "app/controller/SlotsPanelController.h"
#include "app/view/elements/WebPictureLoader.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/elements/buttons/GreenButton.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/WindowsManager.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/MovieClip.h"

namespace app {

NewsWindow::NewsWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                       rt::EventLoop* loop, News news, WindowsManager& windowsManager, ShopController* shopController,
                       IDataChangedView& view)
    : AbstractWindow(std::move(windowsLayer), std::move(closeFunction), loop),
      mNews(std::move(news)),
      mWindowsManager(windowsManager),
      mShopController(shopController),
      mView(view),
      mLoader(std::make_unique<WebPictureLoader>(windowsManager.environment().http, loop)) {
    // Decoded no larger than it is shown.
    mLoader->setFit({static_cast<int>(PICTURE_WIDTH), static_cast<int>(PICTURE_HEIGHT), false});
    Assets& assets = Assets::getInstance();
    mBackground = WindowParts::image(assets.getWindowMediumBg(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    mWidth = w;
    mCross = std::make_shared<CrossButton>();
    mCross->setName("cross");
    mCross->setPosition(w - mCross->width() + 5, -5);
    // Has no texture yet and stays hidden until showPicture().
    mPicture = WindowParts::image(nullptr, "picture");
    mPicture->setVisible(false);
    std::vector<rt::TexturePtr> frames = assets.getAnimationLoad();
    // Gives the clip one blank frame when the animation has none, so it can be built and measured.
    if (frames.empty()) frames.push_back(rt::Texture::empty(1, 1));
    mSpinner = std::make_shared<rt::MovieClip>(frames, 12);
    mSpinner->setName("spinner");
    mSpinner->setLoop(true);
    // The picture area starts at 10, so half of PICTURE_HEIGHT + 20 is its middle.
    mSpinner->setPosition((w - mSpinner->width()) / 2, (PICTURE_HEIGHT + 20 - mSpinner->height()) / 2);
    // The juggler advances the frames. Without a current GPU runtime the spinner is shown but
    // stands still.
    if (rt::GpuRuntime* gpu = rt::GpuRuntime::current()) gpu->juggler().add(mSpinner);
    mTitle = WindowParts::text("title", w - 10, 70, mNews.getTitle(), true, 40);
    mTitle->setPosition(5, PICTURE_HEIGHT + 20);
    mText = WindowParts::text("text", w - 10, 150, mNews.getText(), false, 33);
    mButton = std::make_shared<GreenButton>(mNews.getButtonLabel());
    mButton->setName("action");
    mButton->setPosition((w - mButton->width()) / 2, h - mButton->height() - 25);
    mText->setX(5);
    // The title ends at PICTURE_HEIGHT + 90, 20 down plus its height of 70. The text gets the room
    // from there to 5 above the button.
    WindowParts::fitBetween(*mText, PICTURE_HEIGHT + 90, mButton->y() - 5);
    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    onRemoved(*mBackground, [this] {
        stopListening();
        mLoader->cancel();
        stopSpinner();
    });
    createWindows({mBackground, mCross, mPicture, mSpinner, mTitle, mText, mButton}, rt::Rect{0, 0, w, h});
    // Starts after createWindows(), since showPicture() and the error handler return early unless
    // isCreated() holds.
    loadPicture();
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, GoogleAnalytics::WIN_MESSAGE_AUTO_SHOW);
}

// Covers a window freed without its background having been removed; after a normal removal
// mSpinner is null and the call does nothing.
NewsWindow::~NewsWindow() { stopSpinner(); }

void NewsWindow::stopSpinner() {
    if (!mSpinner) return;
    // Taken out of the juggler before the pointer is dropped, so that it is no longer advanced
    // after disposal.
    if (rt::GpuRuntime* gpu = rt::GpuRuntime::current()) gpu->juggler().remove(mSpinner.get());
    mSpinner->removeFromParent(true);
    mSpinner.reset();
}

void NewsWindow::loadPicture() {
    // Counts the tries since the last settled result, this one included.
    ++mLoadCounter;
    WebPictureLoader::Callbacks cb;
    cb.onPicture = [this](rt::TexturePtr texture) {
        mLoadCounter = 0;
        showPicture(texture, true);
    };
    // An answer that is no picture is final: the built-in one is shown without another try.
    cb.onNotPicture = [this] {
        mLoadCounter = 0;
        showPicture(Assets::getInstance().getDefaultNewsTexture(), false);
    };
    cb.onError = [this](const std::string&) {
        if (!isCreated()) return;
        // The first try counts as 1, so MAX_RELOADS reloads may follow it. With a limit of 2, the
        // third error brings the built-in picture.
        if (mLoadCounter <= MAX_RELOADS) {
            loadPicture();
        } else {
            showPicture(Assets::getInstance().getDefaultNewsTexture(), false);
        }
    };
    mLoader->load(mNews.getImageUrl(), std::move(cb));
}

void NewsWindow::showPicture(const rt::TexturePtr& texture, bool fit) {
    if (!isCreated() || !mPicture) return;
    mPicture->setTexture(texture ? texture : rt::Texture::empty(1, 1));
    // The size follows the new texture and the scale goes back to 1 before measuring, or the fit
    // would work from old values.
    mPicture->readjustSize();
    mPicture->setScale(1);
    if (fit) {
        const double pw = mPicture->width(), ph = mPicture->height();
        // Shrinks, never enlarges, and keeps the proportions: twice PICTURE_WIDTH at a fitting
        // height gives a scale of 0.5.
        if (pw > PICTURE_WIDTH || ph > PICTURE_HEIGHT)
            mPicture->setScale(std::min(PICTURE_WIDTH / pw, PICTURE_HEIGHT / ph));
    }
    // Centred after scaling, because the width depends on the scale.
    mPicture->setPosition((mWidth - mPicture->width()) / 2, 10);
    mPicture->setVisible(true);
    stopSpinner();
}

void NewsWindow::onTap(rt::DisplayObject* target) {
    if (!target) return;
    if (target == mCross.get()) {
        Assets::getInstance().playClickSound();
        closeWindow();
        GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::WIN_MESSAGE_CANCEL_BTN);
    } else if (target == mButton.get()) {
        Assets::getInstance().playClickSound();
        const LinkAction& action = mNews.getAction();
        const std::string value = mNews.getValue();
        GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK,
                                   std::string(GoogleAnalytics::WIN_MESSAGE_BTN) + action.getId());
        // The slot id is converted from the value whatever the action is. The action is a
        // reference into mNews, so the window closes after this call.
        action.moveToLink(value, &mWindowsManager, mShopController, &mView,
                          SlotsPanelController::convertSlotIdToZantrogaSlotId(value));
        closeWindow();
    }
}

}  // namespace app
