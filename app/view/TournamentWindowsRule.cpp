#include "app/view/TournamentWindowsRule.h"

#include "app/LocalDataManager.h"
#include "app/controller/IWindowsManager.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/ResponseValues.h"
#include "app/view/zantrova/IZantrovaApi.h"

namespace app {

namespace {

// A tournament of the machine now running (given by the server's slot id).
bool ofRunningMachine(int32_t running, const std::string& serverSlotId) {
    return running != IZantrovaApi::CHOOSE &&
           SlotsPanelController::convertSlotIdToZantrogaSlotId(serverSlotId) == running;
}

}  // namespace

void TournamentWindowsRule::apply(FlashTournaments& tournaments, int32_t runningSlot, const std::string& userId,
                                  IWindowsManager& windows) {
    showResults(tournaments, runningSlot, windows);
    showReminders(tournaments, runningSlot, userId, windows);
}

// The results, once per tournament data: a place among the first three, or a tournament of the
// machine now running. A record is done with only once its window opened, so one refused behind
// an error window comes again; a record without a place is no result.
void TournamentWindowsRule::showResults(FlashTournaments& tournaments, int32_t runningSlot, IWindowsManager& windows) {
    if (tournaments.getIsAlreadyViewFinishWindow()) return;
    bool allHandled = true;
    const auto& records = tournaments.getFinishWindows();
    for (size_t r = 0; r < records.size(); ++r) {
        if (tournaments.isFinishWindowHandled(r)) continue;
        const FinishTournamentWindowData& finish = records[r];
        bool shown = false;
        const rt::Value& slots = finish.getSlots();
        for (size_t i = 0; slots.isList() && i < slots.size() && !shown; ++i)
            shown = ofRunningMachine(runningSlot, ResponseValues::toText(slots.at(i)));
        shown = finish.getRank() > 0 && (finish.getRank() <= 3 || shown);
        if (!shown || windows.createFinishTournamentWindow(finish)) tournaments.setFinishWindowHandled(r);
        else allHandled = false;
    }
    if (allHandled) tournaments.setIsAlreadyViewFinishWindow(true);
}

// The start reminders the player asked for: a started tournament of another machine opens its
// start window (one still waiting has time to finish too); one of the machine now running needs
// none; an unknown id waits, and so does one whose window was refused.
void TournamentWindowsRule::showReminders(const FlashTournaments& tournaments, int32_t runningSlot,
                                          const std::string& userId, IWindowsManager& windows) {
    const rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    rt::Value map = stored.isMap() ? stored.clone() : rt::Value::makeMap();
    const rt::Value& ids = map.get(userId);
    rt::Value left = rt::Value::makeList();
    for (size_t i = 0; ids.isList() && i < ids.size(); ++i) {
        const std::string id = ResponseValues::toText(ids.at(i));
        const Tournament* found = nullptr;
        for (const auto& t : tournaments.getTournaments()) {
            if (t && t->getId() == id && t->getTimeToStart() == 0 && t->getTimeToFinish() > 0 &&
                !t->getSlots().empty()) {
                found = t.get();
                break;
            }
        }
        bool inRunning = false;
        for (size_t s = 0; found && s < found->getSlots().size() && !inRunning; ++s)
            inRunning = ofRunningMachine(runningSlot, std::to_string(found->getSlots()[s]));
        const bool done =
            found &&
            (inRunning || windows.createTournamentStartWindows(SlotsPanelController::convertSlotIdToZantrogaSlotId(
                              std::to_string(found->getSlots().front()))));
        if (!done) left.push(ids.at(i).clone());
    }
    // Every credit push comes here: an unchanged list is not stored again.
    if (stored.isMap() && ids.isList() && left.deepEquals(ids)) return;
    map.set(userId, left);
    LocalDataManager::save(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT, map);
}

}  // namespace app
