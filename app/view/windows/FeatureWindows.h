#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/IOnTimeChangeObject.h"
#include "app/view/windows/TitledWindow.h"

namespace app {

class FriendsBonus;
class GameController;
class IDataChangedView;
class NetworkController;
class ShopController;
class SocialController;
class WindowsManager;

// The windows of the shop and rewards, social and tournament features, with the constructor
// arguments their owners give them. Each is the titled base window for now; the tick windows
// are on the lobby's one-second tick under their class name and creation time.

class AvatarChoiceWindow : public TitledWindow {
public:
    AvatarChoiceWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                       IDataChangedView& view, GameController& controller);
    const char* getClassName() const override { return "AvatarChoiceWindow"; }
    void refresh() { ++mRefreshes; }
    int refreshes() const { return mRefreshes; }

private:
    int mRefreshes = 0;
};

}  // namespace app
