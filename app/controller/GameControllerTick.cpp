#include "app/controller/GameController.h"

#include "app/GoogleAnalytics.h"
#include "app/controller/IDataChangedView.h"
#include "app/domain/ResponseValues.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

using RV = ResponseValues;

}  // namespace

// ---------------------------------------------------------------- one-second tick

void GameController::onTick(rt::Event& event) {
    if (!mIsStarted) return;
    const TickChanges changes = countDown();
    // 1. The common bonus's seconds go to the view, also at 0.
    if (changes.commonBonusTime) mDataChangeView.setBonusTime(*changes.commonBonusTime);
    // 2. A sale at its last second asks for a fresh catalogue 2000 ms later, every tick until it comes.
    if (changes.saleRefreshDue) {
        std::erase_if(mSaleRefreshTimers, [](const rt::Timer& t) { return !t.pending(); });
        mSaleRefreshTimers.push_back(rt::Timer::after(*mLoop, SALE_REFRESH_DELAY_MS,
                                                      [this] { guarded("sale refresh", [&] { refreshInitData(); }); }));
    }
    // 3. Tournaments that have run out are asked for again, at most every 5000 ms and not while
    // the panel shows a started one.
    if (changes.tournamentsNeedData) {
        const double now = nowMs() - mStartMs;
        if (now - mLastRefreshTournamentTime >= TOURNAMENT_REFRESH_MS &&
            !mDataChangeView.isViewActiveTournamentPanel()) {
            mLastRefreshTournamentTime = now;
            requestTournaments(nullptr, false, false, false, {});
        }
    }
    // 4. A tournament that has just started may have a reminder waiting for it.
    if (changes.tournamentStarted && mFlashTournaments) mDataChangeView.showTournamentWindows(*mFlashTournaments);
    // 5. The registered one-second listeners, in the order they came.
    mTimerController.update(event);
}

void GameController::getBonus() {
    mNetworkController->getBonus(guard("bonus reply", [this](const rt::Value& reply) { onBonusReply(reply); }));
}

void GameController::onBonusReply(const rt::Value& reply) {
    if (reply.isNull()) return;
    // 1. A collected bonus plays its animation and is counted.
    const int32_t value = RV::toInt(reply.get("bonus_common_value"));
    if (value > 0) {
        mDataChangeView.showBonusAnimation("+" + std::to_string(value));
        GoogleAnalytics::sendEvent("click", GoogleAnalytics::BONUS_COLLECT);
    }
    // 2. The next bonus's countdown; a reply without its time keeps the one the lobby has.
    if (!readCommonBonus(reply)) {
        rt::traceWarning(kChannel, "bonus: no common-bonus time in the reply; the countdown goes on as it was");
        return;
    }
    if (mCommonBonus->leftTime > 0) mDataChangeView.setBonusTime(mCommonBonus->leftTime);
}

void GameController::getTournamentData(ReplyCallback callback, bool history, bool top, bool users,
                                       const std::string& ratingId) {
    requestTournaments(std::move(callback), history, top, users, ratingId);
}

void GameController::requestTournaments(ReplyCallback callback, bool history, bool top, bool users,
                                        const std::string& ratingId) {
    // The reply of this request goes to this caller only.
    mNetworkController->refreshTournamentsData(
        guard("tournament reply",
              [this, callback = std::move(callback)](const rt::Value& reply) { onTournamentReply(reply, callback); }),
        history, top, users, ratingId);
}

void GameController::onTournamentReply(const rt::Value& reply, const ReplyCallback& callback) {
    // 1. While the GPU context is lost the reply waits, with its caller, in steps of 500 ms.
    if (mIsStarted && !contextValid()) {
        std::erase_if(mTimeOutTournament, [](const rt::Timer& t) { return !t.pending(); });
        mTimeOutTournament.push_back(rt::Timer::after(*mLoop, RETRY_MS, [this, reply, callback] {
            guarded("tournament reply", [&] { onTournamentReply(reply, callback); });
        }));
        return;
    }
    // 2. While started, every reply refreshes the shared tournaments, and the view shows them.
    if (mIsStarted && readTournaments(reply)) {
        mDataChangeView.showTournamentWindows(*mFlashTournaments);
        mDataChangeView.setSlotsArray(mSlots ? *mSlots : std::vector<SlotData>{});
    }
    // 3. The caller of this request gets its own reply, whatever it holds.
    if (callback) callback(reply);
}

}  // namespace app
