#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Events.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;
class QuibloButtons;

// What the pick-based bonus games share: the result reply read as a list of values, and the
// pickable objects' clips with their click listeners.
class BonusPicks {
public:
    // The blank-separated unsigned values of a result reply, or none when the reply holds no value
    // or a field that is not an unsigned decimal number of at most 9 digits (the game then goes to
    // the shell's error recovery).
    static std::optional<std::vector<int64_t>> readValues(const std::string& text);
    // The value of pick `step`: a value missing at the end of the list counts as 0.
    static int64_t valueAt(const std::vector<int64_t>& values, int step);

    // The shell's panel when it has the buttons the games use, else null.
    static QuibloButtons* panel(IGameShell* shell);
    // The waiting figure's next idle run, drawn at even chance: the drive label and a pause of
    // 120, or one to three scratches, the drive label and a pause of 60.
    static std::string idleQueue(IGameShell* shell, const std::string& drive, const std::string& scratch);

    BonusPicks() = default;
    BonusPicks(const BonusPicks&) = delete;
    BonusPicks& operator=(const BonusPicks&) = delete;
    ~BonusPicks() { remove(); }

    // Listens for clicks on each clip; a click calls onClick with the clip's index.
    void listen(const std::vector<rt::Clip*>& clips, std::function<void(int)> onClick);
    // Listens for the pointer moving over (true) and out (false) of each clip, until removeHover.
    void listenHover(const std::vector<rt::Clip*>& clips, std::function<void(int, bool)> onHover);
    void removeHover();
    bool hovering() const { return !m_hovered.empty(); }
    void remove();

private:
    struct Listened {
        rt::Clip* clip;
        std::weak_ptr<bool> life;
        rt::ListenerId id;
    };
    static void drop(std::vector<Listened>& list);
    std::vector<Listened> m_listened;
    std::vector<Listened> m_hovered;
};

}  // namespace app
