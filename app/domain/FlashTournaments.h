#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/domain/FinishTournamentWindowData.h"
#include "app/domain/Tournament.h"
#include "runtime/value/Value.h"

namespace app {

// What the lobby keeps of the server's "tournament_flash": the current tournaments, the
// finish windows to show, the reminder text and whether the finish windows were shown.
class FlashTournaments {
public:
    explicit FlashTournaments(const rt::Value& tournamentFlash);

    // Takes new server data. A tournament whose id is known keeps its object (name and slots
    // as first received; times, counts and prizes new); tournaments no longer named are dropped;
    // entries without a non-empty "slots" list are skipped. A null object empties the list but
    // keeps the finish windows and the flag.
    void refreshData(const rt::Value& tournamentFlash);

    const std::vector<std::shared_ptr<Tournament>>& getTournaments() const { return mTournaments; }
    // One second off every tournament's countdowns.
    void refreshTime();
    const std::vector<FinishTournamentWindowData>& getFinishWindows() const { return mFinishWindows; }
    // Some valid tournament has ended (both countdowns at 0) and its result is due.
    bool isNeedRefreshData() const;
    const std::optional<std::string>& getNotificationText() const { return mNotificationText; }
    bool getIsAlreadyViewFinishWindow() const { return mIsAlreadyViewFinishWindow; }
    void setIsAlreadyViewFinishWindow(bool flag) { mIsAlreadyViewFinishWindow = flag; }
    // One finish record (by its index in getFinishWindows) is done with: its window opened, or
    // it needs none. New server data start over.
    bool isFinishWindowHandled(size_t index) const { return index < mFinishHandled.size() && mFinishHandled[index]; }
    void setFinishWindowHandled(size_t index) {
        if (index >= mFinishWindows.size()) return;
        if (mFinishHandled.size() < mFinishWindows.size()) mFinishHandled.resize(mFinishWindows.size(), false);
        mFinishHandled[index] = true;
    }

    static constexpr const char* FINISH_WINDOW_ID = "tournament_flash_finish";

private:
    std::vector<std::shared_ptr<Tournament>> mTournaments;
    std::vector<FinishTournamentWindowData> mFinishWindows;
    std::vector<bool> mFinishHandled;
    std::optional<std::string> mNotificationText;
    bool mIsAlreadyViewFinishWindow = false;
};

}  // namespace app
