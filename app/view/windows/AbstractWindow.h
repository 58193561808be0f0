#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Image.h"
#include "runtime/display/Rect.h"
#include "runtime/display/Sprite.h"

namespace app {

// The base of every lobby window. The window keeps its parts in one container of its own
// (named after the window's class), centres it on the layout, slides it in from below once it
// joins the windows layer, and calls its close notification once when it closes. A subclass
// builds its parts in its constructor and ends with one createWindows call; only the windows
// manager makes windows (handing each the layer, its close notification and the loop its timers
// run on; none: no timers, the slide is skipped) and puts them on the layer.
//
// Closing takes the container off the layer and disposes it at once; the window object itself
// belongs to the manager, which frees it only after the running dispatch has ended, so a window
// may close itself from one of its own handlers or from a removed notice of its parts.
class AbstractWindow {
public:
    using CloseFunction = std::function<void(AbstractWindow&)>;

    static constexpr double SLIDE_DELAY_MS = 2;
    static constexpr double SLIDE_SECONDS = 0.5;

    AbstractWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                   rt::EventLoop* loop);
    virtual ~AbstractWindow();
    AbstractWindow(const AbstractWindow&) = delete;
    AbstractWindow& operator=(const AbstractWindow&) = delete;

    // The window's class name, which names its container and the automation's window list.
    virtual const char* getClassName() const = 0;

    // The back key, when this is the top window: the base closes the window.
    virtual void doBackButtonRules();
    // Whether the own container takes touches; on the layer it also goes to the top.
    void setTouchable(bool flag);
    bool getTouchable() const;
    void addWindowToStage();
    rt::DisplayObjectContainer* getMainSprite() const { return mMainSprite.get(); }
    virtual void closeWindow();
    // The creation time's whole milliseconds as decimal digits.
    std::string getCreateId() const;
    // The container's index in the windows layer; -1 when it is not there or the window closed.
    int getShowId() const;
    bool isCreated() const { return mIsCreated; }
    // The container (tests and the automation channel read the parts through it).
    rt::Sprite* getWindowClip() const { return mWindowsClip.get(); }
    double getCenterY() const { return mCenterY; }

protected:
    // The loop the window was made on (none in tools without one).
    rt::EventLoop* loop() const { return mLoop; }
    std::weak_ptr<bool> aliveToken() const { return mLife.token(); }

    // The parts go into the container in list order (empty entries skipped); only the
    // rectangle's width and height count.
    void createWindows(const std::vector<rt::DisplayObjectPtr>& parts, const std::optional<rt::Rect>& rect,
                       bool immediate = false, bool keepOpen = false);
    rt::Sprite* getClip() const { return mWindowsClip.get(); }
    virtual void onCompleteAnimationCreate() {}
    double getCreateTime() const { return timeCreate; }

    // Taps of buttons that bubble up to the container given (the own container by default),
    // with the tapped button; stopListening() ends them all (closing does too).
    void listenTaps(std::function<void(rt::DisplayObject* target)> handler, rt::DisplayObject* on = nullptr);
    void stopListening();
    bool isListening() const { return !mTapListeners.empty(); }
    // The part's removed notice (raised while the window is disposed), once.
    void onRemoved(rt::DisplayObject& part, std::function<void()> handler);

    std::shared_ptr<rt::DisplayObjectContainer> mMainSprite;

private:
    void onAddToStage();
    void startSlide();

    std::shared_ptr<rt::Sprite> mWindowsClip;
    bool mIsCreated = false;
    CloseFunction mCloseFunction;
    double timeCreate = 0;
    double mCenterY = 0;
    rt::Subscription mAddedListener;
    rt::Timer mSlideTimer;
    rt::EventLoop* mLoop = nullptr;
    std::vector<rt::Subscription> mTapListeners;
    rt::Life mLife;
};

}  // namespace app
