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

// No connection (false) or a server failure (true). Opening closes the connection; Retry opens
// a server-init busy window and logs in again. The back key does nothing.
class ErrorWindow : public AbstractWindow {
public:
    static constexpr double SPLASH_DELAY_MS = 20;

    ErrorWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                rt::EventLoop* loop, GameController& gameController, WindowsManager& windowsManager,
                bool isServerError);
    const char* getClassName() const override { return "ErrorWindow"; }
    void doBackButtonRules() override {}
    bool isServerError() const { return mIsServerError; }

private:
    void onRetry();
    void retryNow();

    std::shared_ptr<rt::Image> mErrorImage;
    std::shared_ptr<rt::TextField> mTitle;
    std::shared_ptr<rt::TextField> mMessage;
    std::shared_ptr<GreenButton> mButton;
    std::shared_ptr<rt::Image> mBackground;
    GameController* mGameController;
    WindowsManager* mWindowsManager;
    bool mIsServerError;
};

}  // namespace app
