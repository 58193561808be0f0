#pragma once
#include <string>

namespace app {

// The state of the running slot as the lobby reads it from the math socket's text. States are
// compared by identity: each is one object of the program.
class SlotState {
public:
    static const SlotState MAIN_GAME;
    static const SlotState RISK_GAME;
    static const SlotState BONUS_GAME;
    static const SlotState SUPER_BONUS_GAME;
    static const SlotState SECOND_BONUS_GAME;
    static const SlotState MESSAGE;
    static const SlotState FREE_SPINS;

    SlotState(const SlotState&) = delete;
    SlotState& operator=(const SlotState&) = delete;

    const std::string& name() const { return mName; }
    bool operator==(const SlotState& other) const { return this == &other; }

    // Whether the device must stay awake in this state of the machine with this host id: the
    // bonus games of Tazzeli and Skarnel, the bonus game and free spins of Tazzeli 2.
    static bool isNeedNotSleep(int hostSlotId, const SlotState& state);

private:
    explicit SlotState(std::string name) : mName(std::move(name)) {}
    std::string mName;
};

}  // namespace app
