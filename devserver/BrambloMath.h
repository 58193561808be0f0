#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/SlotMath.h"

namespace devserver {

// Bramblo's bonus game as its machine plays it: five ropes, one value per pull in total bets
// (0 = a hard object). The helmet (the fuse) takes the first hit; any other hit ends the pulls.
// The super game follows only when all five values came with no more hits than the helmet took.
class BrambloRules : public MachineRules {
public:
    struct Outcome {
        int64_t counted = 0;  // total bets won
        bool super = false;
    };
    // What the bonus game counts of its values with the helmet on or off.
    static Outcome outcome(const std::vector<int64_t>& values, bool helmet);

    bool handles(const std::string& command) const override;
    std::optional<std::string> answer(const SlotMath& math, SlotAccount& account, const std::string& command,
                                      const std::vector<std::string>& words, SlotMath::Random& random) const override;
};

}  // namespace devserver
