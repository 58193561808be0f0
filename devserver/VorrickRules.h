#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/SlotMath.h"

namespace devserver {

// Machine VC's games beyond the shared model. Three or more bonus symbols (1) in a window win
// the bonus game ("B:1"), three or more locks (0) the super game ("B:0", after "B:1" when both
// come); exactly two locks raise the key level, and at level 9 the player owns the super key.
//
// The bonus game ("BONS") reports the three tool indicators, which the account keeps from game
// to game, and then draws up to five outcomes, the last a loss unless all five win: tools 1 to
// 3 (raising their indicator by one level and 2, 3 or 4 total bets), prizes 5 to 25 total bets.
// An indicator that reaches level 5 pays its total in credits and starts again. The super game
// opens five locks one request at a time ("BNSL", then "BNSO -1", "1" or "0" with the key): a
// pick loses or wins 1 to 10 total bets, the key always opens; with all five open "SBNS" pays
// the super prize in credits. Every prize is added to the held win as it is drawn, and paid on
// the take.
class VorrickRules : public MachineRules {
public:
    static constexpr int64_t KEY_FULL = 9;
    static constexpr int PICKS = 5;
    static constexpr int LOCKS = 5;
    static constexpr int INDICATORS = 3;
    static constexpr int64_t FULL = 5;
    static constexpr int PICK_LOSE_PERCENT = 25;
    static constexpr int LOCK_LOSE_PERCENT = 30;
    static constexpr int64_t LOCK_PRIZE_MIN = 1;
    static constexpr int64_t LOCK_PRIZE_MAX = 10;
    // The super prize, in total bets, and the most its display shows in credits.
    static constexpr int64_t SUPER_PRIZE_MIN = 10;
    static constexpr int64_t SUPER_PRIZE_MAX = 100;
    static constexpr int64_t SUPER_PRIZE_SHOWN = 99999;

    bool handles(const std::string& command) const override;
    std::optional<std::string> answer(const SlotMath& math, SlotAccount& account, const std::string& command,
                                      const std::vector<std::string>& words, SlotMath::Random& random) const override;
    void afterSpin(const SlotMath& math, SlotAccount& account, SlotSpin& spin, SlotMath::Random& random) const override;

    // The account's key level (9: the super key), and its indicators' levels and totals.
    static int64_t key(const SlotAccount& account);
    static int64_t level(const SlotAccount& account, int indicator);
    static int64_t total(const SlotAccount& account, int indicator);
    // The outcomes a bonus game draws, in pick order.
    static std::vector<int64_t> outcomes(SlotMath::Random& random);
    // What a bonus game with these outcomes adds to the held win at the total bet, the
    // indicators' payouts included; the account's indicators move as the game moves them.
    static int64_t play(SlotAccount& account, const std::vector<int64_t>& outcomes, int64_t totalBet);
    // The outcomes cut at the first pick whose payout (its indicator's included) would take the
    // held win past the highest win: that box is empty, and the picking ends there.
    static void fit(const SlotAccount& account, std::vector<int64_t>& outcomes, int64_t totalBet, int64_t room);
};

}  // namespace devserver
