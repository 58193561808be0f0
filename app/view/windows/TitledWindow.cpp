/*
 * Builds a plain dialog from a background, a title and a cross, with positions taken from the
 * background's width; a tap on the cross closes it, and tap listening ends when the background is
 * removed.
 */
#include "app/view/windows/TitledWindow.h"

#include "app/Assets.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/WindowParts.h"

namespace app {

TitledWindow::TitledWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                           rt::EventLoop* loop, const std::string& title)
    : AbstractWindow(std::move(windowsLayer), std::move(closeFunction), loop), mTitleText(title) {
    mBackground = WindowParts::image(Assets::getInstance().getWindowMediumBg(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    mTitle = WindowParts::text("title", w - 20, 70, title, true, 40);
    mTitle->setPosition(10, 40);
    mCross = std::make_shared<CrossButton>();
    mCross->setName("cross");
    // The cross sticks out 5 beyond the right and top edges of the background.
    mCross->setPosition(w - mCross->width() + 5, -5);
    listenTaps([this](rt::DisplayObject* target) {
        if (target == mCross.get()) closeWindow();
    });
    onRemoved(*mBackground, [this] { stopListening(); });
    createWindows({mBackground, mTitle, mCross}, rt::Rect{0, 0, w, h});
}

}  // namespace app
