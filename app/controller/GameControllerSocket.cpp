/*
 * Turns app-socket and push-token events into controller state and calls on the lobby view. A
 * client id marks the user as initialised and ends a login. A duplicate session clears that mark,
 * then either logs in again through a growing delay or hands the decision to the view. The
 * remaining handlers check their payload and pass coins, wins, limits and achievements to the
 * view.
 */
#include "app/controller/GameController.h"

#include <algorithm>
#include <cmath>

#include "app/GameEvent.h"
#include "app/LocalDataManager.h"
#include "app/controller/IDataChangedView.h"
#include "app/domain/AddCoinsData.h"
#include "app/domain/LimitCoinsData.h"
#include "app/domain/ResponseValues.h"
#include "app/domain/WinSpin.h"
#include "app/extensions/PushNotificationEvent.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "app/view/windows/native/rating/Achievement.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

using RV = ResponseValues;

// The longest time since the application last went to the background within which a
// duplicate-session answer reconnects at once.
constexpr double MAX_AUTO_REOPEN_TIME_SECONDS = 60;

}  // namespace

// ---------------------------------------------------------------- app socket

void GameController::onClientId(rt::Event& event) {
    // Before the start nothing is touched, so the listener stays registered too.
    if (!mIsStarted) return;
    mClientIdListener.reset();
    mIsInitUser = true;
    mAutoLogins = 0;
    mDataChangeView.closeSynchronizationWindow();
    if (mSocialController->isFirsSocialLogin) decideSocialResultWindow();
    const auto* id = event.dataAs<int32_t>();
    // An event without a payload still completes the login, with client id 0.
    const int32_t clientId = id != nullptr ? *id : 0;
    rt::traceInfo(kChannel, "app socket: client id " + std::to_string(clientId));
    mDataChangeView.setClientId(clientId, getUserId());
    if (mFlashTournaments) mNetworkController->enabledTournament();
}

// Reconnects by itself for a guest, whatever the event type or the time away, and for others only
// after a recent exit. The synchronization window opened here is closed by onClientId.
void GameController::onDuplicate(rt::Event& event) {
    mIsInitUser = false;
    const rt::Value stored = LocalDataManager::load(LocalDataManager::LAST_EXIT_TIME);
    // Whole seconds, compared with a fractional now: a stored 1000.9 counts as 1000, so 1060.0 is
    // still recent and 1060.5 is not. A missing time that reads as 0 never counts as recent.
    const double exitTime = std::trunc(RV::toNumber(stored));
    const double now = static_cast<double>(mLoop->clock().wallMs()) / 1000.0;
    const auto& auth = getUserAuth();
    const bool recent = event.type == GameEvent::ERROR_SERVER_DUPLICATE_OPEN && exitTime > 0 &&
                        now - exitTime <= MAX_AUTO_REOPEN_TIME_SECONDS;
    rt::traceWarning(kChannel, "app socket: the session is open elsewhere (" + event.type + ")");
    if (recent || (auth && auth->isGuest())) {
        mDataChangeView.showSynchronizationWindow(SynchronizationWindowType::START_GAME);
        reconnectAfterDuplicate();
        return;
    }
    mDataChangeView.duplicateOpen();
}

// A null payload still reaches the view, and it sets mHasMoney to false.
void GameController::onCoins(rt::Event& event) {
    if (!mIsStarted) return;
    const auto* data = event.dataAs<AddCoinsData>();
    mDataChangeView.changeMoney(data);
    mHasMoney =
        data != nullptr && static_cast<uint64_t>(data->couinsInBalance) + static_cast<uint64_t>(data->couinsInGame) > 0;
}

void GameController::onLimitCoins(rt::Event& event) {
    const auto* data = event.dataAs<LimitCoinsData>();
    if (data == nullptr || mDataChangeView.getSlotId() == -1) return;
    // The sign of delta picks the window: 0, negative and positive each have their own kind.
    const GameCoinsInfoWindowType& kind = data->delta == 0  ? GameCoinsInfoWindowType::DIVIDE_500000
                                          : data->delta < 0 ? GameCoinsInfoWindowType::DIVIDE_1000
                                                            : GameCoinsInfoWindowType::DIVIDE_800000;
    const DataLocalSaveKey key = LocalDataManager::createKey(LocalDataManager::KEY_SHOW_POP_UP_MONEY_LIMIT.keyString +
                                                             std::to_string(kind.getTypeId()));
    // A stored 1 suppresses this window; the key ends in the kind's type id, so each kind is
    // silenced separately.
    if (RV::toUInt(LocalDataManager::load(key)) != 1) mDataChangeView.showGameInfoWindow(kind);
}

void GameController::onWinSpin(rt::Event& event) {
    const auto* win = event.dataAs<WinSpin>();
    if (win == nullptr) return;
    mDataChangeView.onWinSpin(*win);
    // The product is formed in 64 bits. With a bet of 100, a win of 300 calls rateApp and 299 does
    // not.
    if (static_cast<uint64_t>(win->win) >= 3 * static_cast<uint64_t>(win->bet)) mDataChangeView.rateApp(false, false);
}

// Reports a failed reopening only for an explicit false while a slot is open. The flag is cleared
// in every case, so one reopening gives at most one message.
void GameController::onSession(rt::Event& event) {
    const auto* kept = event.dataAs<bool>();
    if (kept != nullptr && !*kept && mIsReopenSlot && mDataChangeView.getSlotId() != -1)
        mDataChangeView.showInfoWindow(InfoWindowType::GAME_RECONNECT_ERROR_TYPE);
    mIsReopenSlot = false;
}

// Needs exactly three strings: the second is the count, the third the achievement's name.
void GameController::onAchievement(rt::Event& event) {
    const auto* items = event.dataAs<std::vector<std::string>>();
    if (items == nullptr || items->size() != 3) return;
    mDataChangeView.incrementalAchievement(Achievement::createAchievement((*items)[2]),
                                           RV::toInt(rt::Value((*items)[1])));
}

// The handlers go first, so even an answer without a usable token ends the wait.
void GameController::onToken(rt::Event& event) {
    removePushHandlers();
    const auto* push = dynamic_cast<const PushNotificationEvent*>(&event);
    if (push == nullptr || !push->token || push->token->empty()) return;
    mNetworkController->sendPushToken(*push->token);
}

void GameController::onPushError(rt::Event&) { removePushHandlers(); }

void GameController::removePushHandlers() { mPushListeners.clear(); }

void GameController::reconnect() {
    mAutoLogins = 0;
    auth(false);
}

// Spaces out repeated logins when two sessions keep displacing each other. The first attempt runs
// at once; later ones wait the first delay, then twice, then four times that, up to the maximum.
void GameController::reconnectAfterDuplicate() {
    if (mDuplicateReconnect.pending()) return;  // one is already waiting
    const double now = nowMs();
    // A long enough quiet spell, or no earlier duplicate, starts the series again from zero.
    if (!mLastDuplicateMs || now - *mLastDuplicateMs > DUPLICATE_QUIET_MS) mDuplicateDelayMs = 0;
    mLastDuplicateMs = now;
    const double delay = mDuplicateDelayMs;
    // Stores the delay for the next duplicate; this call uses the value read before.
    mDuplicateDelayMs = delay == 0 ? DUPLICATE_FIRST_DELAY_MS : std::min(delay * 2, DUPLICATE_MAX_DELAY_MS);
    auto reconnectNow = [this] {
        // Restarts the quiet period at the login itself, so the time spent waiting for the timer
        // does not count as quiet.
        mLastDuplicateMs = nowMs();
        mAutoLogins = 0;
        auth(true);
    };
    if (delay == 0) {
        reconnectNow();
        return;
    }
    rt::traceInfo(kChannel, "app socket: another duplicate session; reconnecting in " +
                                std::to_string(static_cast<int>(delay / 1000)) + " s");
    // Keeping the timer in the member is what lets the pending check drop duplicates that arrive
    // meanwhile.
    mDuplicateReconnect = rt::Timer::after(*mLoop, delay, guard("duplicate reconnect", reconnectNow));
}

void GameController::closeConnection() {
    if (mNetworkController) mNetworkController->closeConnection();
}

}  // namespace app
