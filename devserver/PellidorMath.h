#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/SlotMath.h"

namespace devserver {

// Pellidor's own bonus and super games: five trolleys, each gold of a value from PD's table or
// mud; a fuse flag of exactly 1 forgives the first mud. The super game follows when the gold
// trolleys and the fuse make five, and pays one crate's prize from its own table or nothing.
// Every prize is in total bets, added to the held win, and credited on "TAKE".
class PellidorRules : public MachineRules {
public:
    static constexpr int TROLLEYS = 5;
    static constexpr int MUD_PERCENT = 30;
    static constexpr int SUPER_LOSE_PERCENT = 40;
    static const std::vector<int64_t>& trolleyValues();
    static const std::vector<int64_t>& superPrizes();

    struct Outcome {
        int64_t counted = 0;  // the gold counted, up to the first mud the fuse does not forgive
        bool super = false;
    };
    static std::vector<int64_t> trolleys(SlotMath::Random& random);
    static Outcome outcome(const std::vector<int64_t>& values, int64_t fuseFlag);
    static int64_t superPrize(SlotMath::Random& random);

    bool handles(const std::string& command) const override;
    std::optional<std::string> answer(const SlotMath& math, SlotAccount& account, const std::string& command,
                                      const std::vector<std::string>& words, SlotMath::Random& random) const override;
};

}  // namespace devserver
