#pragma once
#include <memory>

#include "app/view/windows/AbstractWindow.h"

namespace rt {
class TextField;
}

namespace app {

class GameController;
class GreenButton;
class WindowsManager;

// The account was opened on another device: Start takes the session over (a start-game busy
// window and a login that takes over). The back key does nothing.
class DuplicateOpenWindow : public AbstractWindow {
public:
    static constexpr int MAX_AUTO_REOPEN_TIME_SECONDS = 60;

    DuplicateOpenWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                        rt::EventLoop* loop, GameController& gameController, WindowsManager& windowsManager);
    const char* getClassName() const override { return "DuplicateOpenWindow"; }
    void doBackButtonRules() override {}

private:
    void onStart();

    std::shared_ptr<rt::TextField> mTitle;
    std::shared_ptr<rt::TextField> mText;
    std::shared_ptr<GreenButton> mButton;
    std::shared_ptr<rt::Image> mBackground;
    GameController& mGameController;
    WindowsManager& mWindowsManager;
};

}  // namespace app
