/*
 * Merges each server update into the lobby's tournament list and counts the tournaments down
 * between updates. refreshData matches entries to existing objects by id, so holders of a shared
 * tournament see its new times, then rebuilds the finish windows and the reminder text.
 * refreshTime takes a second off each countdown, and isNeedRefreshData tells from those countdowns
 * when a new update is due.
 */
#include "app/domain/FlashTournaments.h"

#include <utility>

#include "app/domain/ResponseValues.h"

namespace app {

namespace {

std::optional<std::vector<int32_t>> prizes(const rt::Value& coinsWin) {
    // None for a missing list stays distinct from a list that is present but empty.
    if (!coinsWin.isList()) return std::nullopt;
    return ResponseValues::toIntList(coinsWin);
}

}  // namespace

// Built from null, the lists are empty and the finish-window flag keeps its initial false.
FlashTournaments::FlashTournaments(const rt::Value& tournamentFlash) { refreshData(tournamentFlash); }

void FlashTournaments::refreshData(const rt::Value& tournamentFlash) {
    // The old objects are set aside so that the loop below can claim them by id. Those left
    // unclaimed are released when this vector goes out of scope.
    std::vector<std::shared_ptr<Tournament>> previous = std::move(mTournaments);
    mTournaments.clear();
    mNotificationText.reset();
    if (!ResponseValues::isPresent(tournamentFlash)) return;

    const rt::Value& data = tournamentFlash.get("data");
    if (const auto* entries = data.list()) {
        for (const auto& entry : *entries) {
            const rt::Value& slots = entry.get("slots");
            if (!slots.isList() || slots.size() == 0) continue;
            const std::string id = ResponseValues::toText(entry.get("id"));
            const int32_t timeStart = ResponseValues::toInt(entry.get("time_start"));
            const int32_t timeLeft = ResponseValues::toInt(entry.get("time_left"));
            const int32_t duration = ResponseValues::toInt(entry.get("duration"));
            const int32_t users = ResponseValues::toInt(entry.get("users_total"));
            const int32_t coins = ResponseValues::toInt(entry.get("coins_total"));
            // Each known object is taken once: an id that the data repeats gets an object of its
            // own instead of the same object twice, which the tick would count down twice.
            std::shared_ptr<Tournament> known;
            for (auto& p : previous) {
                // A claimed slot was moved from and is null, so the pointer is tested before its
                // id is read.
                if (p && p->getId() == id) {
                    known = std::move(p);
                    break;
                }
            }
            if (known) {
                known->refreshTimeData(timeStart, timeLeft, duration, users, coins, prizes(entry.get("coins_win")));
                mTournaments.push_back(std::move(known));
            } else {
                mTournaments.push_back(std::make_shared<Tournament>(
                    id, ResponseValues::toText(entry.get("name")), timeStart, timeLeft, duration, users, coins,
                    ResponseValues::toIntList(slots), prizes(entry.get("coins_win"))));
            }
        }
    }

    // Reached only with present data, so a null update leaves the windows and their handled marks
    // alone. Both are emptied together because the marks are indexed by window position.
    mFinishWindows.clear();
    mFinishHandled.clear();
    // Without a "windows" list there is nothing to show and the flag counts as viewed; a list,
    // even an empty one, sets it back to false.
    mIsAlreadyViewFinishWindow = true;
    if (const auto* windows = tournamentFlash.get("windows").list()) {
        mIsAlreadyViewFinishWindow = false;
        for (const auto& window : *windows) {
            if (!window.isMap()) continue;
            if (ResponseValues::toText(window.get("id")) != FINISH_WINDOW_ID) continue;
            const rt::Value& params = window.get("params");
            if (!ResponseValues::isPresent(params)) continue;
            mFinishWindows.emplace_back(ResponseValues::toUInt(params.get("rank")),
                                        ResponseValues::toUInt(params.get("coins")), params.get("slots"));
        }
    }

    // The reminder is taken only along with tournament data; otherwise it stays cleared from the
    // start of this call.
    if (ResponseValues::isPresent(data)) {
        const rt::Value& next = ResponseValues::path(tournamentFlash, "notify.tournament_next");
        if (next.isList() && next.size() > 0) mNotificationText = ResponseValues::toOptionalText(next.at(0));
    }
}

void FlashTournaments::refreshTime() {
    for (auto& t : mTournaments) t->refreshTime(1);
}

bool FlashTournaments::isNeedRefreshData() const {
    for (const auto& t : mTournaments) {
        if (t->isValid() && t->getTimeToStart() == 0 && t->getTimeToFinish() == 0) return true;
    }
    return false;
}

}  // namespace app
