#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;
class QuibloButtons;

// The modes of the pick-based bonus games: the same names and numbers in each.
struct BonusModes {
    static constexpr int INIT = 0;
    static constexpr int WAIT = 1;
    static constexpr int OPEN = 2;
    static constexpr int END_OPEN = 3;
    static constexpr int PRIZE = 4;
    static constexpr int WIN = 5;
    static constexpr int LOSE = 6;
    static constexpr int SHOW_WIN = 7;
    static constexpr int MOVE_WIN_BEGIN = 8;
    static constexpr int MOVE_WIN = 9;
    static constexpr int FINISH = 10;
};

// What the pick-based bonus games share: the result reply read as a list of values, and the
// pickable objects' clips with their click listeners.
class BonusPicks {
public:
    // The blank-separated unsigned values of a result reply, or none when the reply holds no value
    // or a field that is not an unsigned decimal number of at most 9 digits (the game then goes to
    // the shell's error recovery).
    static std::optional<std::vector<int64_t>> readValues(const std::string& text);
    // A result reply taken into `values`; one that cannot be read stops the game (mode -1) and
    // ends in the shell's error recovery, and false is returned.
    static bool takeValues(IGameShell* shell, const std::string& command, const std::string& text,
                           std::vector<int64_t>& values, int& mode);
    // The value of pick `step`: a value missing at the end of the list counts as 0.
    static int64_t valueAt(const std::vector<int64_t>& values, int step);

    // The shell's panel when it has the buttons the games use, else null.
    static QuibloButtons* panel(IGameShell* shell);
    // The start of a pick game's panel: buttons 0 to 8 off, their labels restored, and LINE1 to
    // LINE9 named with the object word and the numbers "1" to "5".
    static void namePicks(IGameShell* shell, const char* word);
    // Unless autoplay picks, the pick button of every object still closed is enabled.
    static void offerClosed(IGameShell* shell, const std::vector<bool>& closed);
    // The shell's total bet as the counter's multiplier.
    static uint32_t totalBet(IGameShell* shell);
    // The index of the next value above 0 after `step`; the list's size when none is left.
    static int nextWon(const std::vector<int64_t>& values, int step);
    // The waiting figure's next idle run, drawn at even chance: the drive label and a pause of
    // 120, or one to three scratches, the drive label and a pause of 60.
    static std::string idleQueue(IGameShell* shell, const std::string& drive, const std::string& scratch);
    // A clip sent to a label, playing from it or stopped on it; nothing without the clip.
    static void go(rt::Clip* clip, const char* label, bool play);
    // Whether the clip stands at (or after) the label.
    static bool at(const rt::Clip* clip, const char* label);

    BonusPicks() = default;
    BonusPicks(const BonusPicks&) = delete;
    BonusPicks& operator=(const BonusPicks&) = delete;

    // Listens for clicks on each clip; a click calls onClick with the clip's index.
    void listen(const std::vector<rt::Clip*>& clips, std::function<void(int)> onClick);
    // Listens for the pointer moving over (true) and out (false) of each clip, until removeHover.
    void listenHover(const std::vector<rt::Clip*>& clips, std::function<void(int, bool)> onHover);
    void removeHover();
    bool hovering() const { return !m_hovered.empty(); }
    void remove();

private:
    static void drop(std::vector<rt::Subscription>& list);
    std::vector<rt::Subscription> m_listened;
    std::vector<rt::Subscription> m_hovered;
};

}  // namespace app
