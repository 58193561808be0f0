#pragma once
#include <memory>
#include <string>

#include "app/view/windows/AbstractWindow.h"

namespace rt {
class TextField;
}

namespace app {

class CrossButton;

// A window of the base alone: the medium background, a title and a cross that closes it. The
// windows of the shop, the wheel, the social networks and the tournaments are this until their
// own content is built; the manager's rules (kinds, refusals, ticks, holding) apply to them all.
class TitledWindow : public AbstractWindow {
public:
    TitledWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                 rt::EventLoop* loop, const std::string& title);
    const std::string& getTitle() const { return mTitleText; }

private:
    std::string mTitleText;
    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<rt::TextField> mTitle;
    std::shared_ptr<CrossButton> mCross;
};

}  // namespace app
