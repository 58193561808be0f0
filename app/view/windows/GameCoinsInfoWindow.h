#pragma once
#include <memory>

#include "app/view/windows/AbstractWindow.h"

namespace rt {
class TextField;
}

namespace app {

class CheckButton;
class DefaultTextButton;
class GameCoinsInfoWindowType;

// Tells the player how the credit is split between the main and the backup account; each kind
// can be stopped from showing again with its own check box.
class GameCoinsInfoWindow : public AbstractWindow {
public:
    GameCoinsInfoWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                        rt::EventLoop* loop, const GameCoinsInfoWindowType& type);
    const char* getClassName() const override { return "GameCoinsInfoWindow"; }
    const GameCoinsInfoWindowType& getType() const { return mType; }

    // The open event and the event of closing with the box checked, by kind id.
    static const char* openEvent(const GameCoinsInfoWindowType& type);
    static const char* clearEvent(const GameCoinsInfoWindowType& type);

private:
    void onOk();

    const GameCoinsInfoWindowType& mType;
    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<rt::Image> mRibbon;
    std::shared_ptr<rt::TextField> mRibbonLabel;
    std::shared_ptr<rt::TextField> mTitle;
    std::shared_ptr<rt::TextField> mText;
    std::shared_ptr<CheckButton> mCheckBox;
    std::shared_ptr<DefaultTextButton> mOkButton;
};

}  // namespace app
