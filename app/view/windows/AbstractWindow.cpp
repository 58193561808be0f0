/*
 * Carries a window through its life. createWindows() fills the container, parks it below the
 * layout and listens for it being added; addWindowToStage() must therefore come after it, and sets
 * off a short timer and then the slide. closeWindow() can cut in at any stage, so it cancels the
 * timer, the tween and the listeners before it disposes the container. It leaves the layer and
 * container pointers null, which is how the other methods recognise a closed window.
 */
#include "app/view/windows/AbstractWindow.h"

#include <cmath>
#include <cstdio>

#include "app/view/elements/ViewUtils.h"
#include "app/view/windows/WindowLayout.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/tween/Transitions.h"

namespace app {

AbstractWindow::AbstractWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                               rt::EventLoop* loop)
    : mMainSprite(std::move(windowsLayer)),
      mWindowsClip(std::make_shared<rt::Sprite>()),
      mCloseFunction(std::move(closeFunction)),
      mLoop(loop) {
    timeCreate = mLoop ? static_cast<double>(mLoop->clock().wallMs()) : 0;
}

AbstractWindow::~AbstractWindow() {
    // A window freed without being closed may still be sliding, and the tween's setters hold the
    // raw container pointer.
    if (rt::Juggler* j = WindowParts::juggler(); j && mWindowsClip) j->removeTweens(mWindowsClip.get());
}

void AbstractWindow::doBackButtonRules() { closeWindow(); }

void AbstractWindow::setTouchable(bool flag) {
    if (!mWindowsClip) return;
    mWindowsClip->setTouchable(flag);
    // The move to the top happens for either value of flag.
    if (mMainSprite && mWindowsClip->parent() == mMainSprite.get())
        mMainSprite->setChildIndex(mWindowsClip.get(), mMainSprite->numChildren() - 1);
}

bool AbstractWindow::getTouchable() const { return mWindowsClip && mWindowsClip->touchable(); }

void AbstractWindow::createWindows(const std::vector<rt::DisplayObjectPtr>& parts, const std::optional<rt::Rect>& rect,
                                   bool immediate, bool keepOpen) {
    if (!mMainSprite || !mWindowsClip || !rect) return;
    // A second call closes the window unless keepOpen is set, in which case its parts join those
    // already there.
    if (mIsCreated && !keepOpen) {
        closeWindow();
        return;  // closed: there is no container left to fill
    }
    for (const auto& part : parts)
        if (part) mWindowsClip->addChild(part);
    mWindowsClip->setX((WindowLayout::width() - rect->width) / 2);
    // Kept as the slide's target: a layout 720 high and a window 500 high give 110.
    mCenterY = (WindowLayout::height() - rect->height) / 2;
    if (immediate) {
        mWindowsClip->setY(mCenterY);
        mIsCreated = true;
        onCompleteAnimationCreate();
        return;
    }
    mWindowsClip->setY(WindowLayout::height());
    // The check keeps a single listener when createWindows() runs again before the container is
    // added.
    if (!mAddedListener.active())
        mAddedListener = rt::listen(*mWindowsClip, rt::DisplayEvents::ADDED, [this](rt::Event&) { onAddToStage(); });
    mIsCreated = true;
}

void AbstractWindow::addWindowToStage() {
    if (!mMainSprite || !mWindowsClip) return;
    mWindowsClip->setName(getClassName());
    mMainSprite->addChild(mWindowsClip);
}

void AbstractWindow::onAddToStage() {
    // Dropped on the first notice, so adding the container again does not start another slide.
    mAddedListener.reset();
    if (!mLoop) {
        startSlide();
        return;
    }
    mSlideTimer = rt::Timer::after(*mLoop, SLIDE_DELAY_MS, [this] {
        if (mIsCreated) startSlide();
    });
}

void AbstractWindow::startSlide() {
    rt::Juggler* j = WindowParts::juggler();
    if (!mWindowsClip || !mMainSprite) return;
    // Without a juggler the window jumps to its place but still reports completion, so subclasses
    // can rely on that call.
    if (!j) {
        mWindowsClip->setY(mCenterY);
        onCompleteAnimationCreate();
        return;
    }
    j->removeTweens(mWindowsClip.get());
    mWindowsClip->setY(mMainSprite->height());
    rt::Sprite* clip = mWindowsClip.get();
    // The back-out curve runs a little past the centre and then settles on it.
    auto tween = j->tween(clip, SLIDE_SECONDS, rt::Transitions::backOut(rt::Transitions::kBackOvershoot));
    tween->animate("y", {[clip] { return clip->y(); }, [clip](double v) { clip->setY(v); }}, mCenterY);
    // The completion handler captures this, so the tween is tied to the window's life token.
    tween->setOwnerToken(mLife.token());
    tween->onComplete([this] { onCompleteAnimationCreate(); });
}

void AbstractWindow::closeWindow() {
    mIsCreated = false;
    if (!mMainSprite || !mWindowsClip) return;
    // Forgotten before the parts are disposed: a close from a removed notice finds nothing more
    // to do, and the notification runs once.
    const std::shared_ptr<rt::DisplayObjectContainer> layer = std::move(mMainSprite);
    // This local reference keeps the container alive until the end, whatever the notices raised
    // below release.
    const std::shared_ptr<rt::Sprite> clip = mWindowsClip;
    CloseFunction close = std::move(mCloseFunction);
    mMainSprite.reset();
    mCloseFunction = nullptr;
    mSlideTimer.cancel();
    if (rt::Juggler* j = WindowParts::juggler()) j->removeTweens(clip.get());
    mAddedListener.reset();
    stopListening();
    if (clip->parent() == layer.get()) layer->removeChild(clip.get());
    ViewUtils::disposeElement(clip.get());
    mWindowsClip.reset();
    // Runs last, when the window is already empty: the receiver gets -1 from getShowId() and false
    // from isCreated().
    if (close) close(*this);
}

std::string AbstractWindow::getCreateId() const {
    char buf[32];
    // Rounding down first keeps "%.0f" from rounding up: 1234.9 gives "1234", not "1235".
    std::snprintf(buf, sizeof buf, "%.0f", std::floor(timeCreate));
    return buf;
}

int AbstractWindow::getShowId() const {
    if (!mMainSprite || !mWindowsClip) return -1;
    return mMainSprite->getChildIndex(mWindowsClip.get());
}

}  // namespace app

namespace app {

void AbstractWindow::listenTaps(std::function<void(rt::DisplayObject* target)> handler, rt::DisplayObject* on) {
    rt::DisplayObject* where = on ? on : mWindowsClip.get();
    if (!where) return;
    // The cast yields null when the event's target is not a display object, so handlers must
    // accept null.
    mTapListeners.push_back(rt::listen(*where, rt::DisplayEvents::TRIGGERED, [h = std::move(handler)](rt::Event& e) {
        h(dynamic_cast<rt::DisplayObject*>(e.target));
    }));
}

void AbstractWindow::stopListening() {
    // Taken out first, so that the list is empty while the listeners go.
    std::vector<rt::Subscription> listeners;
    listeners.swap(mTapListeners);
}

void AbstractWindow::onRemoved(rt::DisplayObject& part, std::function<void()> handler) {
    // The id is known only once addEventListener() has returned, yet the listener needs it to
    // remove itself; the shared holder passes it in afterwards.
    auto id = std::make_shared<rt::ListenerId>(0);
    rt::DisplayObject* self = &part;
    *id = part.addEventListener(rt::DisplayEvents::REMOVED, [self, id, h = std::move(handler)](rt::Event& e) {
        if (e.target != self) return;  // a child of the part left it
        self->removeEventListener(*id);
        h();
    });
}

}  // namespace app
