/*
 * Shows a looping spinner over a text and counts timer ticks until it gives up and hands over to
 * an error window. The spinner is shared with the GPU runtime's juggler, so it must be taken out
 * again; both the removal of the background and the destructor see to that.
 */
#include "app/view/windows/SynchronizationWindow.h"

#include "app/Assets.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/MovieClip.h"

namespace app {

SynchronizationWindow::SynchronizationWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer,
                                             const SynchronizationWindowType& type, CloseFunction closeFunction,
                                             rt::EventLoop* loop, WindowsManager& windowsManager)
    : AbstractWindow(std::move(windowsLayer), std::move(closeFunction), loop),
      mType(type),
      mWindowsManager(windowsManager) {
    Assets& assets = Assets::getInstance();
    mBackground = WindowParts::image(assets.getWindowSmallBg(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    std::vector<rt::TexturePtr> frames = assets.getAnimationLoad();
    // An empty animation is replaced by one blank 1 by 1 frame, so the clip has a frame and a size
    // to be placed by.
    if (frames.empty()) frames.push_back(rt::Texture::empty(1, 1));
    mSpinner = std::make_shared<rt::MovieClip>(frames, 12);
    mSpinner->setName("spinner");
    mSpinner->setLoop(true);
    mSpinner->setPosition((w - mSpinner->width()) / 2, h * 0.3 - mSpinner->height() / 2);
    if (rt::GpuRuntime* gpu = rt::GpuRuntime::current()) gpu->juggler().add(mSpinner);
    mText = WindowParts::text("text", w - 20, h * 0.35, WindowParts::texts().getSynchronisationText(&type), true, 36);
    mText->setPosition(10, h * 0.55);
    onRemoved(*mBackground, [this] { releaseSpinner(); });
    createWindows({mBackground, mSpinner, mText}, rt::Rect{0, 0, w, h});
}

SynchronizationWindow::~SynchronizationWindow() { releaseSpinner(); }

// May run twice, on removal and again on destruction: the reset makes the second call return at
// once. The juggler is asked first, since it finds the clip by the pointer that the reset clears.
void SynchronizationWindow::releaseSpinner() {
    if (!mSpinner) return;
    if (rt::GpuRuntime* gpu = rt::GpuRuntime::current()) gpu->juggler().remove(mSpinner.get());
    mSpinner.reset();
}

void SynchronizationWindow::onTimer(rt::Event&) {
    // Counting from 30, tick 29 leaves 1 and returns; tick 30 leaves 0 and goes on.
    if (--mTimeLeft > 0) return;
    // The error window opens while this one is still open, so the background picture stays.
    mWindowsManager.createErrorWindow(false);
    closeWindow();
}

}  // namespace app
