#pragma once
#include <cstdint>
#include <string>

namespace app {

class FlashTournaments;
class IWindowsManager;

// Which tournament windows open when the tournament data changes: the results once per data,
// and the start reminders the player asked for (kept per user in local data until shown).
class TournamentWindowsRule {
public:
    // runningSlot is the machine shown now (IZantrovaApi::CHOOSE in the lobby).
    static void apply(FlashTournaments& tournaments, int32_t runningSlot, const std::string& userId,
                      IWindowsManager& windows);

private:
    static void showResults(FlashTournaments& tournaments, int32_t runningSlot, IWindowsManager& windows);
    static void showReminders(const FlashTournaments& tournaments, int32_t runningSlot, const std::string& userId,
                              IWindowsManager& windows);
};

}  // namespace app
