/*
 * Runs the stack of modal windows over the lobby. A create method first turns down requests that
 * do not fit the open windows, then createScreenWindows() swaps the live scene for a still picture
 * under a dark overlay, and open() hands the new window to WindowsArray, which shows it or holds
 * it behind a web view. A closing window comes back through closeCb(), which takes it off the
 * stack, frees it later and restores the scene once the stack is empty. Refusals belong before
 * createScreenWindows(), because the scene stays hidden until the last window closes.
 */
#include "app/view/windows/WindowsManager.h"

#include <algorithm>

#include "app/LocalDataManager.h"
#include "app/controller/GameController.h"
#include "app/controller/IDataChangedView.h"
#include "app/domain/ResponseValues.h"
#include "app/view/elements/ViewUtils.h"
#include "app/view/windows/AvatarChoiceWindow.h"
#include "app/view/windows/DuplicateOpenWindow.h"
#include "app/view/windows/ErrorWindow.h"
#include "app/view/windows/FriendsBonusWindow.h"
#include "app/view/windows/GameCenterWindow.h"
#include "app/view/windows/GameCoinsInfoWindow.h"
#include "app/view/windows/InfoWindow.h"
#include "app/view/windows/InviteFriendsWindow.h"
#include "app/view/windows/LeaderBoardWindow.h"
#include "app/view/windows/LoadSlotWindow.h"
#include "app/view/windows/LowCreditWindow.h"
#include "app/view/windows/NewsWindow.h"
#include "app/view/windows/SettingWindow.h"
#include "app/view/windows/ShopWindow.h"
#include "app/view/windows/SocialChoiceWindow.h"
#include "app/view/windows/SynchronizationWindow.h"
#include "app/view/windows/TournamentFinishWindow.h"
#include "app/view/windows/TournamentHistoryWindow.h"
#include "app/view/windows/TournamentRulesWindows.h"
#include "app/view/windows/TournamentStartWindow.h"
#include "app/view/windows/WebViewWindow.h"
#include "app/view/windows/WheelWindow.h"
#include "app/view/windows/WindowLayout.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "app/view/zantrova/IZantrovaApi.h"
#include "runtime/clip/Clip.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/DrawList.h"
#include "runtime/display/RenderTexture.h"
#include "runtime/services/WebView.h"

namespace app {

// The stack of shown windows (oldest first) and the windows held while a web-view window is open.
class WindowsArray {
public:
    explicit WindowsArray(WindowsManager& manager) : mManager(manager) {}

    // A null window or one that was not built is dropped without a report; open() finds that out
    // by asking holds() afterwards.
    void add(const std::shared_ptr<AbstractWindow>& window) {
        if (!window || !window->isCreated()) return;
        // The web view itself gets past this test, as it is in neither list yet when it is added.
        // Windows asked for after it wait in the held list.
        if (hasWebView()) {
            mTempQueueWindows.push_back(window);
            return;
        }
        mStack.push_back(window);
        window->addWindowToStage();
        mManager.setLoadingVisible(false);
        // Comes after both the push and the staging: the manager takes the last stack entry as the
        // top window and reads its clip's place in the layer to put the overlay under it.
        mManager.refreshTouchableWindows();
    }

    // The window's owning handle when it left both lists, else null.
    std::shared_ptr<AbstractWindow> remove(AbstractWindow& window) {
        std::shared_ptr<AbstractWindow> gone;
        // Searches the shown stack alone. A window that closes while held gives null and stays in
        // the held list until the web view is gone, when isCreated() decides whether it is shown
        // or released.
        const auto it = std::find_if(mStack.begin(), mStack.end(), [&](const auto& w) { return w.get() == &window; });
        if (it != mStack.end()) {
            gone = *it;
            mStack.erase(it);
            // With an empty stack there is no top window to choose; closeCb() takes the overlay
            // away in that case.
            if (!mStack.empty()) mManager.refreshTouchableWindows();
        }
        // Runs before closeCb() reads the stack's length, so windows coming out of the held list
        // keep the background up instead of letting the lobby flash back between two windows.
        if (!hasWebView()) {
            while (!mTempQueueWindows.empty()) {
                // Taken from the back, so the earliest request ends on top: with A and then B
                // held, B is staged first and A after it, and A gets the touches.
                std::shared_ptr<AbstractWindow> held = mTempQueueWindows.back();
                mTempQueueWindows.pop_back();
                if (held->isCreated()) {
                    add(held);
                } else {
                    // A held window that is no longer built is not staged, so its handle goes
                    // straight to the delayed release.
                    mManager.release(held);
                }
            }
        }
        return gone;
    }

    // Keeps the modal rule that the newest shown window alone takes touches. Gives back that
    // window, or null for an empty stack.
    AbstractWindow* refreshTouchableWindows() {
        // A copy: setTouchable moves containers, never windows, but stay safe all the same.
        const auto stack = mStack;
        for (const auto& w : stack) w->setTouchable(false);
        if (stack.empty()) return nullptr;
        AbstractWindow* top = stack.back().get();
        if (!top->getTouchable()) top->setTouchable(true);
        return top;
    }

    size_t getLength() const { return mStack.size(); }
    // Looks in both lists, so a web view counts whether it is shown or held.
    bool hasWebView() const {
        auto isWeb = [](const auto& w) { return dynamic_cast<WebViewWindow*>(w.get()) != nullptr; };
        return std::any_of(mStack.begin(), mStack.end(), isWeb) ||
               std::any_of(mTempQueueWindows.begin(), mTempQueueWindows.end(), isWeb);
    }
    std::vector<AbstractWindow*> stack() const {
        std::vector<AbstractWindow*> out;
        for (const auto& w : mStack) out.push_back(w.get());
        return out;
    }
    std::vector<AbstractWindow*> held() const {
        std::vector<AbstractWindow*> out;
        for (const auto& w : mTempQueueWindows) out.push_back(w.get());
        return out;
    }
    // Compares addresses without touching the object. True for a held window too, so being held
    // counts as success in open().
    bool holds(const AbstractWindow* w) const {
        for (const auto& x : mStack)
            if (x.get() == w) return true;
        for (const auto& x : mTempQueueWindows)
            if (x.get() == w) return true;
        return false;
    }

    void closeNotInternetWindows() {
        // Closing a window leads back through closeCb() to remove(), which erases from mStack. The
        // copy keeps this loop's iterators valid and the windows alive until it ends. Held windows
        // are left as they are.
        const auto stack = mStack;
        for (const auto& w : stack) {
            if (dynamic_cast<InfoWindow*>(w.get()) || dynamic_cast<DuplicateOpenWindow*>(w.get()) ||
                dynamic_cast<GameCoinsInfoWindow*>(w.get()))
                w->closeWindow();
        }
    }

    // At the manager's end: every window closes without its notification reaching the manager.
    std::vector<std::shared_ptr<AbstractWindow>> takeAll() {
        // Empties both lists before the caller closes anything, shown windows first and held ones
        // after them. The clear() calls below matter for mStack because a moved-from vector has no
        // promised content.
        std::vector<std::shared_ptr<AbstractWindow>> all = std::move(mStack);
        all.insert(all.end(), mTempQueueWindows.begin(), mTempQueueWindows.end());
        mStack.clear();
        mTempQueueWindows.clear();
        return all;
    }

private:
    // Windows waiting for the web view to close, in the order they were asked for. They are not
    // staged and do not count in getLength().
    std::vector<std::shared_ptr<AbstractWindow>> mTempQueueWindows;
    std::vector<std::shared_ptr<AbstractWindow>> mStack;
    WindowsManager& mManager;
};

// Members are set up in the order of their declaration, so mEnvironment must be declared ahead of
// mLoop, which reads it. WindowsArray gets a reference to a manager still under construction and
// may only store it at this point.
WindowsManager::WindowsManager(IZantrovaApi* zantrovaApi, std::shared_ptr<rt::DisplayObjectContainer> windowsLayer,
                               std::shared_ptr<rt::DisplayObjectContainer> mainLayer, IDataChangedView& dataChangeView,
                               GameController& gameController, Environment environment)
    : mZantrovaApi(zantrovaApi),
      mWindowsSprite(std::move(windowsLayer)),
      mMainSprite(std::move(mainLayer)),
      mWindowsArray(std::make_unique<WindowsArray>(*this)),
      mDataChangeView(dataChangeView),
      mGameController(gameController),
      mEnvironment(std::move(environment)),
      mLoop(mEnvironment.loop) {
    if (mWindowsSprite) {
        mWindowsSprite->setName(LAYER_NAME);
        // Stays null when the layer is not on a stage yet; createScreenWindows() asks again before
        // it takes the picture.
        mStage = mWindowsSprite->stage();
    }
}

WindowsManager::~WindowsManager() {
    // The windows closed below tell nobody.
    mLife.end();
    for (const auto& w : mWindowsArray->takeAll()) {
        // closeCb() no longer runs for these windows, so the second timer has to let go of them
        // here, before they are destroyed.
        if (auto* tick = dynamic_cast<IOnTimeChangeObject*>(w.get())) mGameController.removeSecondTimerObject(*tick);
        w->closeWindow();
    }
    if (mImageView) ViewUtils::disposeElement(mImageView.get());
    if (mModalOverlay) ViewUtils::disposeElement(mModalOverlay.get());
}

// Each window gets its own bound function as its way to report closing. The binding to mLife stops
// a late report from reaching a destroyed manager.
std::function<void(AbstractWindow&)> WindowsManager::closeFunction() {
    return mLife.bind([this](AbstractWindow& w) { closeCb(w); });
}

void WindowsManager::closeCb(AbstractWindow& window) {
    // Done before the window leaves the stack, so the second timer cannot tick an object that is
    // waiting to be freed.
    if (auto* tick = dynamic_cast<IOnTimeChangeObject*>(&window)) mGameController.removeSecondTimerObject(*tick);
    std::shared_ptr<AbstractWindow> gone = mWindowsArray->remove(window);
    // Null means the window was not on the stack, so there is no handle here to release.
    if (gone) release(std::move(gone));
    if (mWindowsArray->getLength() == 0) {
        // The loading view comes back first, because removeBackground() asks whether loading is on
        // screen before it shows the machine again.
        setLoadingVisible(true);
        removeBackground();
    }
}

void WindowsManager::release(std::shared_ptr<AbstractWindow> window) {
    // Freed on the next turn: the window may be inside one of its own handlers now.
    if (mLoop) mLoop->destroyLater(std::move(window));
}

void WindowsManager::setLoadingVisible(bool flag) {
    if (mEnvironment.setLoadingVisible) mEnvironment.setLoadingVisible(flag);
}

bool WindowsManager::isLoadingOnScreen() const {
    // An unset hook counts as no loading on screen.
    return mEnvironment.isLoadingOnScreen && mEnvironment.isLoadingOnScreen();
}

// Stages the window or queues it behind a web view, and gives null only when it landed in neither
// list. The returned pointer is borrowed: the lists own the window, and it must not be used once
// the window has closed and been released. With onTick, a window that can tick is put on the
// lobby's second timer.
AbstractWindow* WindowsManager::open(std::shared_ptr<AbstractWindow> window, bool onTick) {
    AbstractWindow* raw = window.get();
    auto* tick = onTick ? dynamic_cast<IOnTimeChangeObject*>(raw) : nullptr;
    // Joins the timer before it is shown, so a window that add() turns away has to be taken off
    // again below.
    if (tick) mGameController.addSecondTimerObject(*tick);
    mWindowsArray->add(window);
    if (!mWindowsArray->holds(raw)) {
        // Not built: never shown.
        if (tick) mGameController.removeSecondTimerObject(*tick);
        release(std::move(window));
        return nullptr;
    }
    return raw;
}

// ---- stack

AbstractWindow* WindowsManager::refreshTouchableWindows() {
    AbstractWindow* top = mWindowsArray->refreshTouchableWindows();
    // The overlay must lie right under the top window, so that older windows are darkened as well.
    // With the overlay at child 1 and the top clip at 3, it moves to 2. A top window without a
    // clip gives -1, which fails the comparison, and nothing moves.
    if (top && mModalOverlay && mWindowsSprite && mModalOverlay->parent() == mWindowsSprite.get()) {
        rt::Sprite* clip = top->getWindowClip();
        const int topIndex = clip ? mWindowsSprite->getChildIndex(clip) : -1;
        const int overlayIndex = mWindowsSprite->getChildIndex(mModalOverlay.get());
        if (topIndex > overlayIndex && overlayIndex != topIndex - 1)
            mWindowsSprite->setChildIndex(mModalOverlay.get(), topIndex - 1);
    }
    return top;
}

// More than a getter: it sets the touch state of the whole stack again, but leaves the overlay's
// place alone.
AbstractWindow* WindowsManager::getTopWindow() const { return mWindowsArray->refreshTouchableWindows(); }

// Only the top window hears the back button, and it decides itself what that means.
void WindowsManager::doBackButtonRules() {
    if (mWindowsArray->getLength() == 0) return;
    if (AbstractWindow* top = getTopWindow()) top->doBackButtonRules();
}

bool WindowsManager::isViewWindows() const { return mWindowsArray->getLength() > 0; }

// Counts shown windows; those waiting behind a web view are listed by heldWindows().
int WindowsManager::getCountWindows() const { return static_cast<int>(mWindowsArray->getLength()); }

std::vector<AbstractWindow*> WindowsManager::windows() const { return mWindowsArray->stack(); }

std::vector<AbstractWindow*> WindowsManager::heldWindows() const { return mWindowsArray->held(); }

// A DuplicateOpenWindow counts here but not in isErrorShownOrHeld(), so it does not stop the
// create methods from opening further windows.
bool WindowsManager::isViewErrorWindows() const {
    return searchWindow<ErrorWindow>() || searchWindow<DuplicateOpenWindow>();
}

bool WindowsManager::isErrorShownOrHeld() const { return searchWindow<ErrorWindow>(); }

SettingWindow* WindowsManager::getCurrentSettingWindow() const { return getWindowByType<SettingWindow>(); }

void WindowsManager::closeNotInternetWindows() { mWindowsArray->closeNotInternetWindows(); }

void WindowsManager::closeWebView() {
    // The lobby's requests leave an open web view open: only the player closes it, and windows
    // asked for meanwhile wait behind it.
}

void WindowsManager::createScreenWindows() {
    // Only the first window sets the scene. Later ones share its picture and overlay, and a new
    // picture would show the windows already open.
    if (mWindowsArray->getLength() != 0) return;
    mDataChangeView.preparingToScreen();
    mDataChangeView.setAutoPlay(false);
    if (!mStage && mWindowsSprite) mStage = mWindowsSprite->stage();
    const double scale = WindowLayout::scale();
    // The picture is made in screen pixels: a 960 by 640 layout at scale 2 gives 1920 by 1280. At
    // least 1 each way keeps the texture size valid.
    const int pw = std::max(1, static_cast<int>(WindowLayout::width() * scale));
    const int ph = std::max(1, static_cast<int>(WindowLayout::height() * scale));
    std::shared_ptr<rt::Texture> texture;
    // The picture has to be taken before the machine and the main layer are hidden below, or they
    // would be missing from it.
    if (mStage) {
        try {
            auto picture =
                rt::RenderTexture::snapshot(*mStage, pw, ph, scale, rt::TextureFormat::Bgr565, "windowsBackground");
            // The running machine over the lobby's layer, as the screen shows it.
            const bool slotShown = mZantrovaApi && mZantrovaApi->getDisplayObject().visible() &&
                                   mZantrovaApi->getCurrentGameId() != IZantrovaApi::CHOOSE;
            // The machine has a drawing hook of its own, so its list is drawn on top of the
            // finished stage picture.
            if (picture && slotShown && mEnvironment.drawSlot) {
                rt::DrawList slot;
                mEnvironment.drawSlot(slot);
                // The machine's list is in logical units, so a point at 100, 50 lands on pixel
                // 200, 100 at scale 2, in step with the snapshot.
                picture->drawList(slot, rt::Matrix::scaling(scale, scale));
            }
            texture = picture;
        } catch (...) {
            texture.reset();  // a failed drawing leaves the overlay alone behind the windows
        }
    }
    if (!texture) texture = rt::Texture::empty(1, 1);
    // From here on the picture stands in for the live scene; removeBackground() turns both back
    // on.
    if (mZantrovaApi) mZantrovaApi->getDisplayObject().setVisible(false);
    if (mMainSprite) mMainSprite->setVisible(false);
    if (mImageView) {
        ViewUtils::disposeElement(mImageView.get());
        mImageView.reset();
    }
    mImageView = std::make_shared<rt::Image>(texture);
    mImageView->setName("background");
    // Undoes the pixel scale, so a 1920 wide picture taken at scale 2 covers 960 logical units
    // again.
    mImageView->setScale(1 / scale);
    mImageView->setTouchable(false);
    if (mWindowsSprite) mWindowsSprite->addChild(mImageView);
    if (!mModalOverlay) {
        mModalOverlay = std::make_shared<rt::Quad>(WindowLayout::width() + 100, WindowLayout::height() + 100, 0x000000);
        mModalOverlay->setName("modalOverlay");
        mModalOverlay->setAlpha(OVERLAY_ALPHA);
    }
    // Added after the picture, so it lies over it and darkens it; the window staged next goes
    // above both.
    if (mWindowsSprite && mModalOverlay->parent() != mWindowsSprite.get()) mWindowsSprite->addChild(mModalOverlay);
    setLoadingVisible(false);
    mDataChangeView.setVisible(true);
}

// Undoes createScreenWindows(). The picture goes in any case, the overlay only when no window is
// shown any more.
void WindowsManager::removeBackground() {
    // While loading is on screen the machine stays hidden and is not shown from here.
    if (mZantrovaApi && !isLoadingOnScreen()) mZantrovaApi->getDisplayObject().setVisible(true);
    if (mMainSprite) mMainSprite->setVisible(true);
    if (mImageView) {
        ViewUtils::disposeElement(mImageView.get());
        mImageView.reset();
    }
    if (mWindowsArray->getLength() == 0 && mModalOverlay) {
        ViewUtils::disposeElement(mModalOverlay.get());
        mModalOverlay.reset();
    }
}

// ---- create operations

void WindowsManager::createSynchronizationWindow(const SynchronizationWindowType& kind) {
    // An unset hook counts as a valid context.
    if (mEnvironment.isValid3DContext && !mEnvironment.isValid3DContext()) return;
    if (searchWindow<SynchronizationWindow>()) return;
    // Kinds are compared by address, so callers must pass the shared SERVER_INIT object and not a
    // copy. It is the one kind that may open over an error window.
    if (&kind != &SynchronizationWindowType::SERVER_INIT && isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<SynchronizationWindow>(mWindowsSprite, kind, closeFunction(), mLoop, *this), true);
}

void WindowsManager::createDuplicateWindow() {
    closeWebView();
    if (searchWindow<DuplicateOpenWindow>() || isErrorShownOrHeld()) return;
    // Closed before the scene is set: if it was the only window, its closing brings the lobby back
    // and createScreenWindows() takes a fresh picture.
    closeSynchronizationWindow();
    createScreenWindows();
    open(std::make_shared<DuplicateOpenWindow>(mWindowsSprite, closeFunction(), mLoop, mGameController, *this), false);
}

void WindowsManager::createShopWindow(ShopController& shop) {
    if (searchWindow<ShopWindow>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<ShopWindow>(mWindowsSprite, closeFunction(), mLoop, shop), true);
}

void WindowsManager::createLowCreditWindow(ShopController& shop) {
    if (searchWindow<LowCreditWindow>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<LowCreditWindow>(mWindowsSprite, closeFunction(), mLoop, shop, *this, mGameController,
                                           mDataChangeView),
         true);
}

void WindowsManager::createGameCoinsInfoWindow(const GameCoinsInfoWindowType& kind) {
    if (searchWindow<GameCoinsInfoWindow>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<GameCoinsInfoWindow>(mWindowsSprite, closeFunction(), mLoop, kind), false);
}

void WindowsManager::createErrorWindow(bool isServerError) {
    closeWebView();
    // A server error during synchronization waits SERVER_ERROR_DELAY_MS and is dropped if the
    // synchronization window has closed by then. Two errors within the delay start two timers, but
    // the second finds the first one's window in buildErrorWindow() and stops. Without a loop
    // there is no timer, and the error is not shown.
    if (isServerError && searchWindow<SynchronizationWindow>()) {
        if (!mLoop) return;
        mErrorTimers.push_back(rt::Timer::after(*mLoop, SERVER_ERROR_DELAY_MS, [this] {
            // Clears out timers that have already run, so that the list does not grow with every
            // delayed error.
            std::erase_if(mErrorTimers, [](const rt::Timer& t) { return !t.pending(); });
            if (searchWindow<SynchronizationWindow>()) buildErrorWindow(true);
        }));
        return;
    }
    buildErrorWindow(isServerError);
}

void WindowsManager::buildErrorWindow(bool isServerError) {
    // One error window at a time. Most create methods make the same test, so an error also keeps
    // new windows from covering it.
    if (isErrorShownOrHeld()) return;
    createScreenWindows();
    // createScreenWindows() returns early when a window is already open, so the loading view has
    // to be hidden here as well.
    setLoadingVisible(false);
    open(std::make_shared<ErrorWindow>(mWindowsSprite, closeFunction(), mLoop, mGameController, *this, isServerError),
         false);
}

void WindowsManager::createInfoWindow(const InfoWindowType& kind, IDataChangedView& view) {
    closeWebView();
    // Kinds are single objects compared by address. The same kind is not opened twice, while
    // another kind may open above the first one found.
    if (const InfoWindow* first = getWindowByType<InfoWindow>(); first && &first->getType() == &kind) return;
    if (isErrorShownOrHeld()) return;
    // This kind is left out while the stored value under the key reads as 1; other kinds do not
    // look at it.
    if (&kind == &InfoWindowType::GAME_RECONNECT_ERROR_TYPE &&
        ResponseValues::toUInt(LocalDataManager::load(LocalDataManager::KEY_SHOW_POP_UP_BET_CHANGE)) == 1)
        return;
    createScreenWindows();
    open(std::make_shared<InfoWindow>(kind, mWindowsSprite, closeFunction(), mLoop, mGameController, view), false);
}

void WindowsManager::createSettingWindow(NetworkController& network, LocalNotificationController& notifications) {
    if (searchWindow<SettingWindow>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<SettingWindow>(mWindowsSprite, closeFunction(), mLoop, mGameController, network,
                                         notifications, mDataChangeView, GameController::getVersion(), *this,
                                         mGameController.getMainSiteUrl()),
         false);
}

void WindowsManager::createNewsWindows(const std::vector<News>& news, ShopController* shop) {
    if (isErrorShownOrHeld() || news.empty()) return;
    createScreenWindows();
    // One window per item, stacked in list order, so the last item is on top and is seen first.
    // Behind a web view the held list turns this round, and the first item comes out on top.
    for (const News& item : news)
        open(std::make_shared<NewsWindow>(mWindowsSprite, closeFunction(), mLoop, item, *this, shop, mDataChangeView),
             false);
}

void WindowsManager::createSocialChoiceWindow(const SocialChoiceWindowType& type) {
    if (searchWindow<SocialChoiceWindow>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<SocialChoiceWindow>(mWindowsSprite, closeFunction(), mLoop, type, mGameController,
                                              mGameController.getMainSiteUrl(), mEnvironment.defaultSiteUrl,
                                              mEnvironment.openUrl),
         false);
}

void WindowsManager::createWebViewWindow(const std::string& url, std::function<void()> onClose) {
    // Once this window is on the stack, add() holds back what is opened later, until remove() sees
    // the web view gone.
    if (searchWindow<WebViewWindow>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<WebViewWindow>(mWindowsSprite, closeFunction(), mLoop, url, std::move(onClose),
                                         mEnvironment.makeWebView ? mEnvironment.makeWebView() : nullptr,
                                         mEnvironment.openUrl, mEnvironment.okAppId),
         false);
}

void WindowsManager::createWheelWindow(ShopController& shop, IDataChangedView& view) {
    if (searchWindow<WheelWindow>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<WheelWindow>(mWindowsSprite, closeFunction(), mLoop, mGameController, shop, view), false);
}

void WindowsManager::createFriendBonusWindow(SocialController& social, NetworkController& network,
                                             FriendsBonus* bonus) {
    if (searchWindow<FriendsBonusWindow>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<FriendsBonusWindow>(mWindowsSprite, closeFunction(), mLoop, mGameController, social, network,
                                              bonus, *this, mEnvironment.http),
         true);
}

void WindowsManager::createInviteFriendsWindow(SocialController& social) {
    if (searchWindow<InviteFriendsWindow>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<InviteFriendsWindow>(mWindowsSprite, closeFunction(), mLoop, &social, mEnvironment.http),
         false);
}

void WindowsManager::createTournamentRulesWindows() {
    if (searchWindow<TournamentRulesWindows>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<TournamentRulesWindows>(mWindowsSprite, closeFunction(), mLoop, mDataChangeView), false);
}

// True also when the window is only held behind a web view. There is no test for one already open,
// so several results can stack up.
bool WindowsManager::createFinishTournamentWindow(const FinishTournamentWindowData& data) {
    if (isErrorShownOrHeld()) return false;
    createScreenWindows();
    return open(std::make_shared<TournamentFinishWindow>(mWindowsSprite, closeFunction(), mLoop, mDataChangeView, data),
                false) != nullptr;
}

void WindowsManager::createTournamentHistoryWindows() {
    if (searchWindow<TournamentHistoryWindow>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<TournamentHistoryWindow>(mWindowsSprite, closeFunction(), mLoop, mGameController), false);
}

// Like the finish window, it reports false for an error on screen or a window that was not built,
// and does not look for an earlier one.
bool WindowsManager::createTournamentStartWindows(int32_t slotId) {
    if (isErrorShownOrHeld()) return false;
    createScreenWindows();
    return open(
               std::make_shared<TournamentStartWindow>(mWindowsSprite, closeFunction(), mLoop, slotId, mDataChangeView),
               false) != nullptr;
}

void WindowsManager::createAvatarChoiceWindows() {
    if (searchWindow<AvatarChoiceWindow>() || isErrorShownOrHeld()) return;
    const auto& avatars = mGameController.getCustomAvatars();
    // Checked before the scene is set, so that an absent or empty list does not hide the lobby for
    // nothing.
    if (!avatars || avatars->empty()) return;
    createScreenWindows();
    open(std::make_shared<AvatarChoiceWindow>(mWindowsSprite, closeFunction(), mLoop, mDataChangeView, mGameController),
         false);
}

// The caller gets a borrowed pointer, or null when an error window is open or the window was not
// built.
AbstractWindow* WindowsManager::createSlotLoadWindow(ISetGameListeners&, int32_t slotId) {
    if (isErrorShownOrHeld()) return nullptr;
    createScreenWindows();
    return open(std::make_shared<LoadSlotWindow>(mWindowsSprite, closeFunction(), mLoop, slotId, mDataChangeView),
                false);
}

void WindowsManager::createLeaderBoardWindow(const rt::GameServicesScreen& screen, const std::string& boardName) {
    // A newer screen replaces the shown one.
    if (isErrorShownOrHeld()) return;
    // Closed before the scene is set, so if it stood alone the lobby is shown again and pictured
    // anew for its successor.
    if (auto* shown = getWindowByType<LeaderBoardWindow>()) shown->closeWindow();
    createScreenWindows();
    open(std::make_shared<LeaderBoardWindow>(mWindowsSprite, closeFunction(), mLoop, screen, boardName), false);
}

void WindowsManager::createGameCenterWindow(IRatingManager* ratingManager,
                                            const std::optional<std::string>& leaderBoardId) {
    // Not tied to the custom-avatar list: the window shows no avatars.
    if (searchWindow<GameCenterWindow>() || isErrorShownOrHeld()) return;
    createScreenWindows();
    open(std::make_shared<GameCenterWindow>(mWindowsSprite, closeFunction(), mLoop, leaderBoardId, ratingManager),
         false);
}

// ---- open windows of one kind

void WindowsManager::closeSynchronizationWindow() {
    if (auto* w = getWindowByType<SynchronizationWindow>()) w->closeWindow();
}

void WindowsManager::closeSocialChoiceWindow() {
    if (auto* w = getWindowByType<SocialChoiceWindow>()) w->closeWindow();
}

void WindowsManager::closeFriendsBonusWindow() {
    if (auto* w = getWindowByType<FriendsBonusWindow>()) w->closeWindow();
}

void WindowsManager::closeWheelWindow() {
    if (auto* w = getWindowByType<WheelWindow>()) w->closeWindow();
}

void WindowsManager::refreshWheelWindow(bool isBuying) {
    // The first argument says that this refresh does not come from the server; isBuying is handed
    // on as endBuy.
    if (auto* w = getWindowByType<WheelWindow>()) w->stopWheelAndRefreshData(false, isBuying);
}

void WindowsManager::refreshLimitCoinsWindow() {
    if (auto* w = getWindowByType<LowCreditWindow>()) w->refreshData();
}

void WindowsManager::refreshAvatarsWindow(bool hasAvatars) {
    // Without avatars there is nothing left to choose from, so the window closes instead of
    // refreshing.
    if (auto* w = getWindowByType<AvatarChoiceWindow>()) {
        if (hasAvatars) {
            w->refresh();
        } else {
            w->closeWindow();
        }
    }
}

// Rebuilds the purchase windows that are open and leaves the others closed. This relies on
// closeWindow() reporting back through closeCb() before it returns, because the create methods
// refuse while searchWindow() still finds the old one. With both open, the new LowCreditWindow
// ends above the new ShopWindow, whatever their order was.
void WindowsManager::reopensBuyWindows(ShopController& shop) {
    if (auto* w = getWindowByType<ShopWindow>()) {
        w->closeWindow();
        createShopWindow(shop);
    }
    if (auto* w = getWindowByType<LowCreditWindow>()) {
        w->closeWindow();
        createLowCreditWindow(shop);
    }
}

}  // namespace app
