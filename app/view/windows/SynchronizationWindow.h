#pragma once
#include <memory>
#include <string>

#include "app/IOnTimeChangeObject.h"
#include "app/view/windows/AbstractWindow.h"

namespace rt {
class MovieClip;
class TextField;
}  // namespace rt

namespace app {

class SynchronizationWindowType;
class WindowsManager;

// The busy window: a spinner and the text of its kind while the lobby logs in, logs out,
// reconnects, takes a session over or waits for the store. After 30 one-second ticks it opens
// the no-connection error window and closes. The back key does nothing.
class SynchronizationWindow : public AbstractWindow, public IOnTimeChangeObject {
public:
    static constexpr int MAX_TIME_VIEW = 30;

    SynchronizationWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer,
                          const SynchronizationWindowType& type, CloseFunction closeFunction, rt::EventLoop* loop,
                          WindowsManager& windowsManager);
    ~SynchronizationWindow() override;
    const char* getClassName() const override { return "SynchronizationWindow"; }

    const SynchronizationWindowType& getType() const { return mType; }
    void onTimer(rt::Event& event) override;
    std::string getId() const override { return "SynchronizationWindow" + getCreateId(); }
    void doBackButtonRules() override {}
    int getTimeLeft() const { return mTimeLeft; }

private:
    void releaseSpinner();

    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<rt::MovieClip> mSpinner;
    std::shared_ptr<rt::TextField> mText;
    const SynchronizationWindowType& mType;
    WindowsManager& mWindowsManager;
    int mTimeLeft = MAX_TIME_VIEW;
};

}  // namespace app
