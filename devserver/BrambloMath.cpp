#include "devserver/BrambloMath.h"

#include <algorithm>
#include <memory>

#include "devserver/MachineDesigns.h"

namespace devserver {

BrambloRules::Outcome BrambloRules::outcome(const std::vector<int64_t>& values, bool helmet) {
    constexpr size_t ROPES = 5;
    Outcome out;
    bool saved = helmet;
    for (size_t i = 0; i < ROPES; ++i) {
        const int64_t v = i < values.size() ? values[i] : 0;
        if (v > 0) {
            out.counted += v;
            continue;
        }
        if (!saved) break;
        saved = false;
    }
    const auto zeros = std::count(values.begin(), values.end(), 0);
    out.super = values.size() == ROPES && zeros <= (helmet ? 1 : 0);
    return out;
}

bool BrambloRules::handles(const std::string& command) const { return command == "BONS"; }

std::optional<std::string> BrambloRules::answer(const SlotMath& math, SlotAccount& a, const std::string& command,
                                                const std::vector<std::string>& /*words*/,
                                                SlotMath::Random& random) const {
    if (!a.bonusPending) return math::errorLine(command, math::kInvalidOperation);
    const SlotDesign& d = math.design();
    const int64_t total = math::mulClamped(a.bet, a.lines);
    std::vector<int64_t> values = math.bonusPicks(random);
    math::fitPicks(values, math::roomInBets(d, a, total));
    const Outcome o = outcome(values, a.fuse > 0);
    a.win = std::min(d.maxWin, a.win + math::mulClamped(o.counted, total));
    a.bonusPending = false;
    a.superPending = o.super;
    a.state = o.super ? 3 : 0;
    std::string line = "BONS";
    for (const int64_t v : values) line += " " + std::to_string(v);
    return line;
}

// Reels of its own, one scatter each; the lines return about 75 %, the ropes and boards about
// 17 % more without the helmet and 22 % with it (it saves a hit and opens the boards more often),
// so the return stays between 90 and 98 % either way. The ropes' values fit the bananas' two
// places (2 to 9) and the boards' prizes their three (5 to 20).
SlotDesign brambloDesign() {
    SlotDesign d;
    d.strips = {{
        {2, 5, 3, 2, 6, 1, 1, 1, 5, 4, 3, 2, 5, 3, 6, 1, 2, 7, 2, 5, 0, 6, 1, 7, 4, 8, 4, 2, 1, 3, 4, 3},
        {4, 4, 7, 6, 5, 5, 2, 6, 1, 3, 1, 2, 1, 5, 6, 2, 8, 3, 4, 3, 3, 4, 3, 2, 0, 7, 2, 1, 4, 5, 1, 1},
        {1, 8, 2, 3, 4, 6, 3, 5, 3, 2, 5, 2, 3, 1, 1, 6, 2, 1, 6, 4, 4, 7, 1, 5, 7, 4, 2, 0, 5, 2, 7, 3},
        {2, 1, 4, 1, 3, 1, 7, 6, 7, 4, 2, 5, 3, 0, 1, 5, 2, 3, 2, 4, 2, 4, 2, 6, 5, 4, 1, 1, 8, 3, 5, 6},
        {2, 1, 1, 5, 0, 1, 2, 8, 5, 1, 6, 4, 3, 7, 7, 3, 2, 5, 1, 4, 4, 4, 5, 3, 3, 6, 3, 6, 1, 2, 2, 5},
    }};
    d.pays = {{{0, 0, 0},
               {12, 40, 100},
               {12, 50, 125},
               {25, 60, 180},
               {35, 100, 250},
               {50, 150, 375},
               {75, 225, 600},
               {150, 500, 1500},
               {375, 1250, 5000}}};
    d.bonusPicks = 5;
    d.bonusPickMin = 2;
    d.bonusPickMax = 9;
    d.bonusLosePercent = 10;
    d.superLosePercent = 50;
    d.superPrizeMin = 5;
    d.superPrizeMax = 20;
    d.rules = std::make_shared<BrambloRules>();
    return d;
}

}  // namespace devserver
