#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/SlotMath.h"

namespace devserver {

// Machine TZ's bonus game: lives and a list of spins, each a symbol of the ring, how many of
// the three mini reels show it and its prize per matching reel in total bets. Symbol 0 takes a
// life; the list goes on until the lives are gone, so it always ends with the spin that takes
// the last one.
class TazzeliRules : public MachineRules {
public:
    struct Spin {
        int symbol = 0;
        int count = 0;
        int64_t prize = 0;
    };
    struct Bonus {
        int lives = 1;
        std::vector<Spin> spins;
    };
    // The chance in percent that a spin takes a life.
    static constexpr int LOSE_PERCENT = 30;
    // A game never plays more spins than this; the rest of its lives then go in a row.
    static constexpr int MAX_SPINS = 40;

    bool handles(const std::string& command) const override { return command == "BONS"; }
    std::optional<std::string> answer(const SlotMath& math, SlotAccount& account, const std::string& command,
                                      const std::vector<std::string>& words, SlotMath::Random& random) const override;

    // One bonus game drawn from the model.
    static Bonus draw(SlotMath::Random& random);
    // What a game pays, in total bets: the count times the prize of every spin played, up to the
    // one that takes the last life.
    static int64_t counted(const Bonus& bonus);
    // The played spins' prizes cut, in play order, so that the game pays at most `room` total
    // bets; a spin that no longer fits pays 0.
    static void fit(Bonus& bonus, int64_t room);
    // The "BONS" reply's arguments: the lives, then each spin as "s:c:p".
    static std::string replyText(const Bonus& bonus);
    // The prize per matching reel of a ring symbol, in total bets (0 for symbol 0).
    static int64_t prizeOf(int symbol);
};

}  // namespace devserver
