/*
 * Turns window requests made to the lobby view into calls on the windows manager, which is looked
 * up through mLobby on every call. While there is none, requests are dropped and queries answer
 * false or null. Shop, wheel and friend bonus windows take a detour: the controller opens them and
 * gets the windows manager as an argument.
 */
#include "app/view/MainPanelView.h"

#include "app/domain/StartWindowsArray.h"
#include "app/domain/UserAuth.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"

// The lobby view's window requests, forwarded to the windows manager; none before the view is
// on the stage.
namespace app {

void MainPanelView::showSynchronizationWindow(const SynchronizationWindowType& kind) {
    if (mLobby.windows()) mLobby.windows()->createSynchronizationWindow(kind);
}

void MainPanelView::closeSynchronizationWindow() {
    // A close that arrives while a purchase is running is dropped, not postponed, so the window
    // stays until a later call.
    if (mLobby.windows() && mLobby.controller() && !mLobby.controller()->isBuyProcess())
        mLobby.windows()->closeSynchronizationWindow();
}

void MainPanelView::showGameInfoWindow(const GameCoinsInfoWindowType& kind) {
    // Skipped while the slot id is CHOOSE.
    if (mLobby.windows() && getSlotId() != IZantrovaApi::CHOOSE) mLobby.windows()->createGameCoinsInfoWindow(kind);
}

void MainPanelView::showInfoWindow(const InfoWindowType& kind) {
    if (mLobby.windows()) mLobby.windows()->createInfoWindow(kind, *this);
}

void MainPanelView::createNewsWindows(const std::vector<News>& news, ShopController* shop) {
    if (mLobby.windows()) mLobby.windows()->createNewsWindows(news, shop);
}

bool MainPanelView::isViewErrorWindow() const { return mLobby.windows() && mLobby.windows()->isViewErrorWindows(); }

void MainPanelView::openWebView(const std::string& url, std::function<void()> onClose) {
    if (mLobby.windows()) mLobby.windows()->createWebViewWindow(url, std::move(onClose));
}

void MainPanelView::closeWebView() {
    if (mLobby.windows()) mLobby.windows()->closeWebView();
}

void MainPanelView::closeSocialChoiceWindow() {
    if (mLobby.windows()) mLobby.windows()->closeSocialChoiceWindow();
}

void MainPanelView::refreshWheelWindow(bool isBuying) {
    if (mLobby.windows()) mLobby.windows()->refreshWheelWindow(isBuying);
}

void MainPanelView::closeWheelWindow() {
    if (mLobby.windows()) mLobby.windows()->closeWheelWindow();
}

void MainPanelView::createFriendBonusWindow() {
    if (!mLobby.windows() || !mLobby.controller()) return;
    const auto& auth = mLobby.controller()->getUserAuth();
    // No user, or a user without the invite function, opens nothing.
    if (auth && auth->hasInviteFriendsFunctional()) mLobby.controller()->createFriendBonusWindow(*mLobby.windows());
}

void MainPanelView::closeFriendsBonusWindow() {
    if (mLobby.windows()) mLobby.windows()->closeFriendsBonusWindow();
}

AbstractWindow* MainPanelView::getTopWindow() const {
    return mLobby.windows() ? mLobby.windows()->getTopWindow() : nullptr;
}

void MainPanelView::showStartWindow(StartWindowsArray& windows) {
    if (windows.getLength() == 0) return;
    // Both pointers are tested again before each pass, because opening a window runs controller
    // code. Ids other than shop and wheel are passed over.
    for (uint32_t i = 0; i < windows.getLength() && mLobby.windows() && mLobby.controller(); ++i) {
        const std::string id = windows.getWindowId(i);
        if (id == ShowWindowsData::SHOP_WINDOW.getId()) mLobby.controller()->createShopWindow(*mLobby.windows());
        else if (id == ShowWindowsData::WHEEL_WINDOW.getId())
            mLobby.controller()->createWheelWindow(*mLobby.windows(), *this);
    }
    // The list is emptied even if no window was opened, so its entries are not offered again on
    // the next call.
    windows.clearAll();
}

void MainPanelView::refreshLimitCoinsWindow() {
    if (mLobby.windows()) mLobby.windows()->refreshLimitCoinsWindow();
}

void MainPanelView::refreshAvatarsWindow() {
    if (!mLobby.windows() || !mLobby.controller()) return;
    // A missing avatar list and an empty one both pass false.
    mLobby.windows()->refreshAvatarsWindow(mLobby.controller()->getCustomAvatars() &&
                                           !mLobby.controller()->getCustomAvatars()->empty());
}

}  // namespace app
