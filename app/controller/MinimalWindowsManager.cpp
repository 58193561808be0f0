/*
 * Keeps a stack of window records in place of real windows. The create calls first test which
 * windows are open, then push a record through open(), and a record leaves through closeAt(),
 * which also ends its one-second registration. The stack is the state the rules read, so a refusal
 * depends on what was opened and closed before. Time acts on it twice: ticks from the controller
 * make the busy window give up, and a loop timer delays a server error. The controller and the
 * loop are used by the destructor too, so they must outlive the manager.
 */
#include "app/controller/MinimalWindowsManager.h"

#include <algorithm>

#include "app/LocalDataManager.h"
#include "app/controller/GameController.h"
#include "app/domain/ResponseValues.h"
#include "app/controller/IDataChangedView.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SocialChoiceWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {
constexpr std::string_view kChannel = "windows";
}

// One record of the stack, which is also the object the controller ticks. The controller is handed
// a reference to it, so records are held by pointer and keep their address when the vector grows
// or shifts.
class MinimalWindowsManager::Entry : public IOnTimeChangeObject {
public:
    Entry(MinimalWindowsManager& owner, Window window, std::string tickId)
        : mOwner(owner), mWindow(std::move(window)), mTickId(std::move(tickId)) {}

    // Shop, low-credit and friend-bonus windows are registered as well, but their ticks have no
    // effect here.
    void onTimer(rt::Event&) override {
        if (mWindow.className == "SynchronizationWindow") mOwner.onSynchronizationTick(*this);
    }
    std::string getId() const override { return mTickId; }

    MinimalWindowsManager& mOwner;
    Window mWindow;
    std::string mTickId;  // "" when not on the tick
    int mTicks = 0;
    bool mClosing = false;
};

MinimalWindowsManager::MinimalWindowsManager(IDataChangedView& view, GameController& controller, rt::EventLoop* loop,
                                             std::function<bool()> isValidContext)
    : mView(view),
      mController(controller),
      mLoop(loop),
      mIsValidContext(std::move(isValidContext)) {}

MinimalWindowsManager::~MinimalWindowsManager() {
    *mAlive = false;
    if (mServerErrorTimer != 0) mLoop->cancel(mServerErrorTimer);
    // The controller refers to these records, so each registration must end before the vector
    // frees them.
    for (const auto& w : mWindows)
        if (!w->mTickId.empty()) mController.removeSecondTimerObject(*w);
}

std::vector<MinimalWindowsManager::Window> MinimalWindowsManager::windows() const {
    std::vector<Window> out;
    for (const auto& w : mWindows) out.push_back(w->mWindow);
    return out;
}

bool MinimalWindowsManager::isOpen(const std::string& className) const { return count(className) > 0; }

size_t MinimalWindowsManager::count(const std::string& className) const {
    return static_cast<size_t>(std::count_if(mWindows.begin(), mWindows.end(), [&](const auto& w) {
        return w->mWindow.className == className && !w->mClosing;
    }));
}

bool MinimalWindowsManager::isViewErrorWindows() const {
    return isOpen("ErrorWindow") || isOpen("DuplicateOpenWindow");
}

// Applies no rule of its own, so callers must have made their checks. An empty tickId marks a
// window without a registration, and closeAt() and the destructor rely on that mark.
void MinimalWindowsManager::open(const std::string& className, const std::string& kind, bool onTick) {
    // Read before the push: the view is prepared only when the stack goes from empty to one
    // window, not for windows stacked on top.
    const bool first = mWindows.empty();
    std::string tickId;
    // The sequence number keeps ids apart within one millisecond: two shop windows opened at 1000
    // ms could get "ShopWindow1000_1" and "ShopWindow1000_2".
    if (onTick) tickId = className + std::to_string(mLoop->clock().wallMs()) + "_" + std::to_string(++mSequence);
    mWindows.push_back(std::make_unique<Entry>(*this, Window{className, kind}, tickId));
    rt::traceInfo(kChannel, "open " + className + (kind.empty() ? "" : " " + kind));
    if (onTick) mController.addSecondTimerObject(*mWindows.back());
    if (first) {
        mView.preparingToScreen();
        mView.setAutoPlay(false);
        mView.setVisible(true);
    }
}

// The index must be valid. Records above it move down by one, so a caller that is looping over the
// stack has to stop or search again afterwards.
void MinimalWindowsManager::closeAt(size_t index) {
    std::unique_ptr<Entry> entry = std::move(mWindows[index]);
    mWindows.erase(mWindows.begin() + static_cast<std::ptrdiff_t>(index));
    rt::traceInfo(kChannel, "close " + entry->mWindow.className);
    if (!entry->mTickId.empty()) mController.removeSecondTimerObject(*entry);
    if (mWindows.empty()) removeBackground();
    // A window may be closing from inside its own tick: it goes on the next turn.
    entry->mClosing = true;
    // The empty task only owns the record until it has run. A shared pointer keeps the lambda
    // copyable, which a captured unique pointer would not.
    mLoop->post([e = std::shared_ptr<Entry>(std::move(entry))] {});
}

// Removes at most one window and does nothing when there is none. The search runs from the top,
// with three windows as 2, 1, 0, and the test before the decrement keeps the unsigned index from
// wrapping on an empty stack.
void MinimalWindowsManager::close(const std::string& className) {
    for (size_t i = mWindows.size(); i-- > 0;) {
        if (mWindows[i]->mWindow.className == className) {
            closeAt(i);
            return;
        }
    }
}

void MinimalWindowsManager::createSynchronizationWindow(const SynchronizationWindowType& kind) {
    const bool valid = mIsValidContext ? mIsValidContext() : true;
    if (!valid || isOpen("SynchronizationWindow")) return;
    // Kinds are compared by address, so callers must pass the shared SERVER_INIT object itself; a
    // copy with the same name would be refused while an error window is open.
    if (&kind != &SynchronizationWindowType::SERVER_INIT && isOpen("ErrorWindow")) return;
    open("SynchronizationWindow", kind.getName(), true);
}

// Ticks 1 to 29 only count; the 30th opens the error window and then closes this one. With that
// order the stack does not become empty in between, so the view is not prepared a second time.
void MinimalWindowsManager::onSynchronizationTick(Entry& entry) {
    if (++entry.mTicks < SYNCHRONIZATION_TICKS) return;
    createErrorWindow(false);
    // The record is looked up by address because its position may have changed since it was
    // opened, also through the error window just pushed.
    for (size_t i = 0; i < mWindows.size(); ++i) {
        if (mWindows[i].get() == &entry) {
            closeAt(i);
            return;
        }
    }
}

void MinimalWindowsManager::closeSynchronizationWindow() { close("SynchronizationWindow"); }

void MinimalWindowsManager::createDuplicateWindow() {
    if (isOpen("DuplicateOpenWindow") || isOpen("ErrorWindow")) return;
    // If the busy window was alone, the stack is empty for a moment and the view gets its
    // first-window calls again.
    closeSynchronizationWindow();
    open("DuplicateOpenWindow");
}

void MinimalWindowsManager::createGameCoinsInfoWindow(const GameCoinsInfoWindowType& kind) {
    if (isOpen("GameCoinsInfoWindow") || isOpen("ErrorWindow")) return;
    open("GameCoinsInfoWindow", kind.getName());
}

// A no-internet error opens at once, and so does a server error without a busy window. Behind a
// busy window a server error waits, which gives that window time to close by itself.
void MinimalWindowsManager::createErrorWindow(bool isServerError) {
    if (isOpen("ErrorWindow")) return;
    if (isServerError && isOpen("SynchronizationWindow")) {
        // Further server errors during the wait neither restart it nor add a second timer.
        if (mServerErrorTimer != 0) return;
        mServerErrorTimer = mLoop->callLater(SERVER_ERROR_DELAY_MS, [this, alive = std::weak_ptr<bool>(mAlive)] {
            if (alive.expired()) return;
            // Zero means that no wait is running; without this reset later server errors behind a
            // busy window would be ignored.
            mServerErrorTimer = 0;
            // The state is tested again because it may have changed during the wait. If the wait
            // starts at tick 27, the busy window gives up at tick 30 with its own error window,
            // and the timer then finds nothing to do.
            if (isOpen("SynchronizationWindow") && !isOpen("ErrorWindow")) openErrorWindow(true);
        });
        return;
    }
    openErrorWindow(isServerError);
}

void MinimalWindowsManager::openErrorWindow(bool isServerError) {
    open("ErrorWindow", isServerError ? "server" : "no internet");
    // The error window closes the app socket when it opens; its Retry logs in again.
    mController.closeConnection();
}

void MinimalWindowsManager::createInfoWindow(const InfoWindowType& kind, IDataChangedView&) {
    if (isOpen("ErrorWindow")) return;
    // Only the same kind is refused, so info windows of different kinds can be open together.
    for (const auto& w : mWindows)
        if (w->mWindow.className == "InfoWindow" && w->mWindow.kind == kind.getName()) return;
    // This kind, again matched by address, is also held back while the stored bet-change value
    // reads as 1.
    if (&kind == &InfoWindowType::GAME_RECONNECT_ERROR_TYPE &&
        ResponseValues::toUInt(LocalDataManager::load(LocalDataManager::KEY_SHOW_POP_UP_BET_CHANGE)) == 1)
        return;
    open("InfoWindow", kind.getName());
}

void MinimalWindowsManager::createNewsWindows(const std::vector<News>& news, ShopController*) {
    if (isOpen("ErrorWindow")) return;
    // One window per news item, with no check for news windows already open: three items add three
    // records.
    for (size_t i = 0; i < news.size(); ++i) open("NewsWindow");
}

void MinimalWindowsManager::createSettingWindow(NetworkController&, LocalNotificationController&) {
    if (isOpen("SettingWindow") || isOpen("ErrorWindow")) return;
    open("SettingWindow");
}

void MinimalWindowsManager::createShopWindow(ShopController&) {
    if (isOpen("ShopWindow") || isOpen("ErrorWindow")) return;
    open("ShopWindow", {}, true);
}

void MinimalWindowsManager::createLowCreditWindow(ShopController&) {
    if (isOpen("LowCreditWindow") || isOpen("ErrorWindow")) return;
    open("LowCreditWindow", {}, true);
}

void MinimalWindowsManager::createWheelWindow(ShopController&, IDataChangedView&) {
    if (isOpen("WheelWindow") || isOpen("ErrorWindow")) return;
    open("WheelWindow");
}

void MinimalWindowsManager::createFriendBonusWindow(SocialController&, NetworkController&, const FriendsBonus&) {
    if (isOpen("FriendBonusWindow") || isOpen("ErrorWindow")) return;
    open("FriendBonusWindow", {}, true);
}

// The create calls refuse a class that is already open, so each window has to be closed first. A
// window opened this way is a new record at the top, with a new tick id.
void MinimalWindowsManager::reopensBuyWindows(ShopController& shop) {
    if (isOpen("ShopWindow")) {
        close("ShopWindow");
        createShopWindow(shop);
    }
    if (isOpen("LowCreditWindow")) {
        close("LowCreditWindow");
        createLowCreditWindow(shop);
    }
}

void MinimalWindowsManager::closeNotInternetWindows() {
    for (const char* name : {"InfoWindow", "DuplicateOpenWindow", "GameCoinsInfoWindow"})
        while (isOpen(name)) close(name);
}

// Looks at the top window only. With a slot-load window above a shop window the key does nothing;
// the shop window is not closed in its place.
void MinimalWindowsManager::doBackButtonRules() {
    if (mWindows.empty()) return;
    const std::string& name = mWindows.back()->mWindow.className;
    if (name == "ErrorWindow" || name == "SynchronizationWindow" || name == "DuplicateOpenWindow" ||
        name == "SlotLoadWindow")
        return;
    closeAt(mWindows.size() - 1);
}

void MinimalWindowsManager::createSocialChoiceWindow(const SocialChoiceWindowType& type) {
    if (isOpen("SocialChoiceWindow") || isOpen("ErrorWindow")) return;
    open("SocialChoiceWindow", type.getName());
}

void MinimalWindowsManager::createWebViewWindow(const std::string&, std::function<void()>) {
    if (isOpen("WebViewWindow") || isOpen("ErrorWindow")) return;
    open("WebViewWindow");
}

void MinimalWindowsManager::refreshAvatarsWindow(bool hasAvatars) {
    if (!hasAvatars) close("AvatarsWindow");
}

void MinimalWindowsManager::createTournamentRulesWindows() {
    if (isOpen("TournamentRulesWindow") || isOpen("ErrorWindow")) return;
    open("TournamentRulesWindow");
}

void MinimalWindowsManager::createTournamentHistoryWindows() {
    if (isOpen("TournamentHistoryWindow") || isOpen("ErrorWindow")) return;
    open("TournamentHistoryWindow");
}

void MinimalWindowsManager::createFinishTournamentWindow(const FinishTournamentWindowData&) {
    if (isOpen("ErrorWindow")) return;
    open("FinishTournamentWindow");
}

// Not limited to one window, so starts for several slots can stack up; the slot id as text, such
// as "7", serves as the kind.
void MinimalWindowsManager::createTournamentStartWindows(int32_t slotId) {
    if (isOpen("ErrorWindow")) return;
    open("TournamentStartWindow", std::to_string(slotId));
}

void MinimalWindowsManager::createGameCenterWindow(IRatingManager&, const std::string&) {
    if (isOpen("GameCenterWindow") || isOpen("ErrorWindow") || !mController.getCustomAvatars()) return;
    open("GameCenterWindow");
}

// The result is null both when the window is refused and when it is recorded, so a caller can't
// tell the two apart by it.
AbstractWindow* MinimalWindowsManager::createSlotLoadWindow(ISetGameListeners&, int32_t slotId) {
    if (isOpen("ErrorWindow")) return nullptr;
    open("SlotLoadWindow", std::to_string(slotId));
    return nullptr;
}

}  // namespace app
