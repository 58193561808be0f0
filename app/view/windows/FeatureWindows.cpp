#include "app/view/windows/FeatureWindows.h"

#include "app/localisation/ILanguageTexts.h"
#include "app/view/windows/WindowParts.h"

namespace app {

namespace {
const ILanguageTexts& texts() { return WindowParts::texts(); }

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}
}  // namespace

LowCreditWindow::LowCreditWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                 rt::EventLoop* loop, ShopController&, WindowsManager&, GameController&,
                                 IDataChangedView&)
    : TitledWindow(std::move(layer), std::move(close), loop, texts().getLowCreditTitle()) {}

FriendsBonusWindow::FriendsBonusWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                       rt::EventLoop* loop, GameController&, SocialController&, NetworkController&,
                                       const FriendsBonus&, WindowsManager&)
    : TitledWindow(std::move(layer), std::move(close), loop, oneLine(texts().getMainFriendBonusButtonText())) {}

InviteFriendsWindow::InviteFriendsWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                         rt::EventLoop* loop, SocialController&)
    : TitledWindow(std::move(layer), std::move(close), loop, texts().getInviteWindowTitle()) {}

AvatarChoiceWindow::AvatarChoiceWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                       rt::EventLoop* loop, IDataChangedView&, GameController&)
    : TitledWindow(std::move(layer), std::move(close), loop, texts().getAvatarsChoiceText()) {}

}  // namespace app
