/*
 * Shows a connection or server error, closes the connection at once and offers a retry. A press
 * goes to onRetry, which either retries straight away or first shows the loading screen and
 * retries a moment later; both ways end in retryNow. The manager and controller pointers are
 * cleared when the background is removed, so later code has to test them.
 */
#include "app/view/windows/ErrorWindow.h"

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/controller/GameController.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/GreenButton.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"

namespace app {

ErrorWindow::ErrorWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                         rt::EventLoop* loop, GameController& gameController, WindowsManager& windowsManager,
                         bool isServerError)
    : AbstractWindow(std::move(windowsLayer), std::move(closeFunction), loop),
      mGameController(&gameController),
      mWindowsManager(&windowsManager),
      mIsServerError(isServerError) {
    mGameController->closeConnection();
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    mBackground = WindowParts::image(assets.getWindowMediumBg(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    mErrorImage = WindowParts::image(assets.getErrorTexture(), "picture");
    // The picture's zone is its height plus 20 but at most 150. A height of 100 gives a zone of
    // 120 and y 10; a height of 200 gives 150, and y is held at 10 because (150 - 200) / 2 is
    // negative.
    const double zone = std::min(150.0, mErrorImage->height() + 20);
    mErrorImage->setPosition((w - mErrorImage->width()) / 2, std::max(10.0, (zone - mErrorImage->height()) / 2));
    mTitle = WindowParts::text("title", w - 10, 60, texts.getErrorTitleText(isServerError), true, 40);
    mTitle->setPosition(5, zone);
    mMessage = WindowParts::text("text", w - 10, 135, texts.getErrorMessageText(isServerError), false, 33);
    mButton = std::make_shared<GreenButton>(texts.getRetryButtonLabel());
    mButton->setName("retry");
    mButton->setPosition((w - mButton->width()) / 2, h - mButton->height() - 25);
    WindowParts::fitBetween(*mMessage, zone + 60, mButton->y() - 5);
    mMessage->setX(5);
    onRemoved(*mBackground, [this] {
        mGameController = nullptr;
        mWindowsManager = nullptr;
    });
    listenTaps([this](rt::DisplayObject* target) {
        if (target == mButton.get()) onRetry();
    });
    createWindows({mBackground, mErrorImage, mTitle, mMessage, mButton}, rt::Rect{0, 0, w, h});
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN,
                               isServerError ? GoogleAnalytics::WIN_SERVER_ERROR : GoogleAnalytics::WIN_NO_INTRERNET);
}

void ErrorWindow::onRetry() {
    stopListening();  // a second press does nothing
    Assets::getInstance().playClickSound();
    // The loading screen is brought up only when at most one window is open and loading is
    // reported; the environment's callbacks may be empty, so each is tested before its call.
    if (mWindowsManager && mWindowsManager->getCountWindows() <= 1 &&
        mWindowsManager->environment().isLoadingOnScreen && mWindowsManager->environment().isLoadingOnScreen()) {
        if (mWindowsManager->environment().setLoadingVisible) mWindowsManager->environment().setLoadingVisible(true);
        if (rt::EventLoop* l = loop()) {
            // The wait returns control to the event loop before the retry runs, and the token
            // covers a window destroyed meanwhile. Without a loop the retry runs at once.
            l->callLater(SPLASH_DELAY_MS, [this, alive = aliveToken()] {
                if (!alive.expired()) retryNow();
            });
            return;
        }
    }
    retryNow();
}

void ErrorWindow::retryNow() {
    // Both pointers are copied first: if opening the busy window took this one down, the removal
    // handler would clear the members and the reconnect would be lost.
    WindowsManager* manager = mWindowsManager;
    GameController* controller = mGameController;
    if (manager) manager->createSynchronizationWindow(SynchronizationWindowType::SERVER_INIT);
    if (controller) controller->reconnect();
    closeWindow();
}

}  // namespace app
