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

private:
    explicit SlotState(std::string name) : mName(std::move(name)) {}
    std::string mName;
};

}  // namespace app
