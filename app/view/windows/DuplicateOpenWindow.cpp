/*
 * Builds a notice with a single button and turns a press on it into taking the session over. The
 * tap listener hands the press to onStart, which puts up the busy window, asks the controller to
 * reconnect and closes this window; a removal from outside goes through the background's handler
 * instead.
 */
#include "app/view/windows/DuplicateOpenWindow.h"

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/controller/GameController.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/GreenButton.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"

namespace app {

DuplicateOpenWindow::DuplicateOpenWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer,
                                         CloseFunction closeFunction, rt::EventLoop* loop,
                                         GameController& gameController, WindowsManager& windowsManager)
    : AbstractWindow(std::move(windowsLayer), std::move(closeFunction), loop),
      mGameController(gameController),
      mWindowsManager(windowsManager) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    mBackground = WindowParts::image(assets.getWindowMediumBg(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    mTitle = WindowParts::text("title", w - 10, 70, texts.getDuplicateOpenTitle(), true, 40);
    mTitle->setPosition(5, 40);
    mText = WindowParts::text("text", w - 40, 230, texts.getDuplicateOpenText(), false, 30);
    mButton = std::make_shared<GreenButton>(texts.getLaunchButtonLabel());
    mButton->setName("launch");
    mButton->setPosition((w - mButton->width()) / 2, h - mButton->height() - 25);
    mText->setX(20);
    // The text gets the room from 115 down to 5 above the button, so the button must already be
    // placed when this runs.
    WindowParts::fitBetween(*mText, 115, mButton->y() - 5);
    listenTaps([this](rt::DisplayObject* target) {
        if (target == mButton.get()) onStart();
    });
    // Taken down by another path (the no-connection clean-up) while its button still listens.
    onRemoved(*mBackground, [this] {
        // onStart has already stopped the listening when it closes the window, so its own removal
        // ends here and closeWindow is not called a second time.
        if (!isListening()) return;
        stopListening();
        closeWindow();
    });
    createWindows({mBackground, mTitle, mText, mButton}, rt::Rect{0, 0, w, h});
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, GoogleAnalytics::WIN_PARALLEL_GAME);
}

void DuplicateOpenWindow::onStart() {
    // Ending the listening first keeps a second press from asking for another reconnect, and it is
    // also what the removal handler checks.
    stopListening();
    Assets::getInstance().playClickSound();
    mWindowsManager.createSynchronizationWindow(SynchronizationWindowType::START_GAME);
    mGameController.reconnectAfterDuplicate();
    closeWindow();
}

}  // namespace app
