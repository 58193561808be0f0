#pragma once
#include <memory>

#include "app/view/windows/AbstractWindow.h"

namespace rt {
class TextField;
}

namespace app {

class CheckButton;
class CrossButton;
class DefaultTextButton;
class GameController;
class IDataChangedView;
class InfoWindowType;

// The lobby's one-message window of thirteen kinds: a picture, a title, a text and the kind's
// buttons. The back key closes it without any of the buttons' effects.
class InfoWindow : public AbstractWindow {
public:
    InfoWindow(const InfoWindowType& type, std::shared_ptr<rt::DisplayObjectContainer> windowsLayer,
               CloseFunction closeFunction, rt::EventLoop* loop, GameController& gameController,
               IDataChangedView& view);
    const char* getClassName() const override { return "InfoWindow"; }
    const InfoWindowType& getType() const { return mType; }

private:
    void onTap(rt::DisplayObject* target);
    std::string textOfKind() const;
    void addSuccessLines(std::vector<rt::DisplayObjectPtr>& parts, double width, double top);

    const InfoWindowType& mType;
    GameController& mGameController;
    IDataChangedView& mView;
    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<rt::Image> mImage;
    std::shared_ptr<rt::TextField> mTitle;
    std::shared_ptr<rt::TextField> mText;
    std::shared_ptr<DefaultTextButton> mExitButton;
    std::shared_ptr<DefaultTextButton> mCancelButton;
    std::shared_ptr<DefaultTextButton> mOkButton;
    std::shared_ptr<DefaultTextButton> mRetryButton;
    std::shared_ptr<CrossButton> mCross;
    std::shared_ptr<CheckButton> mCheckBox;
    // The control whose tap also drops a pending friends-bonus login.
    rt::DisplayObject* mCrossRole = nullptr;
};

}  // namespace app
