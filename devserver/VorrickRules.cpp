/*
 * Runs the key meter, the bonus game and the super game on top of the shared slot model.
 * afterSpin() counts locks and bonus symbols and marks what was won; answer() then plays it out
 * command by command. A bonus game goes first with "BONS"; the super game follows with "BNSL",
 * then "BNSO" for the locks and "SBNS" for the final prize. Progress lives in the account's named
 * counters and its pending flags, so these rules hold no state of their own, and wins are held to
 * the design's highest win.
 */
#include "devserver/VorrickRules.h"

#include <algorithm>
#include <cstddef>
#include <random>

namespace devserver {

namespace {

using math::errorLine;
using math::kInvalidArgument;
using math::kInvalidOperation;
using math::kInvalidValue;
using math::mulClamped;
using math::roomInBets;
using math::whole;

const char* const KEY = "vc.key";
const char* const LOCK = "vc.lock";  // locks opened in the super game under way; -1 before "BNSL"

// Indicators count from 0 in the code and from 1 in the names: index 0 is "vc.ind1.level".
std::string levelKey(int i) { return "vc.ind" + std::to_string(i + 1) + ".level"; }
std::string totalKey(int i) { return "vc.ind" + std::to_string(i + 1) + ".total"; }

int64_t counter(const SlotAccount& a, const std::string& name, int64_t otherwise = 0) {
    const auto it = a.counters.find(name);
    return it == a.counters.end() ? otherwise : it->second;
}

// Stops at INT64_MAX instead of overflowing. b must not be negative, or the subtraction itself
// would overflow.
int64_t added(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }

int64_t totalBet(const SlotAccount& a) { return mulClamped(a.bet, a.lines); }

void endSuper(SlotAccount& a) {
    a.superPending = false;
    a.state = 0;
    // With the counter gone, the next super game reads as not yet begun. The key meter is left as
    // it is.
    a.counters.erase(LOCK);
}

}  // namespace

int64_t VorrickRules::key(const SlotAccount& a) { return counter(a, KEY); }
int64_t VorrickRules::level(const SlotAccount& a, int i) { return counter(a, levelKey(i)); }
int64_t VorrickRules::total(const SlotAccount& a, int i) { return counter(a, totalKey(i)); }

bool VorrickRules::handles(const std::string& command) const {
    return command == "BONS" || command == "SBNS" || command == "GETK" || command == "BNSL" || command == "BNSO";
}

void VorrickRules::afterSpin(const SlotMath& /*math*/, SlotAccount& a, SlotSpin& spin,
                             SlotMath::Random& /*random*/) const {
    int locks = 0, bonus = 0;
    for (const auto& reel : spin.window) {
        locks += static_cast<int>(std::count(reel.begin(), reel.end(), 0));
        bonus += static_cast<int>(std::count(reel.begin(), reel.end(), 1));
    }
    // The shared model's scatter item is VC's super game; it comes after the bonus game's.
    spin.items.erase(std::remove(spin.items.begin(), spin.items.end(), "B:0"), spin.items.end());
    spin.bonus = bonus >= 3;
    if (spin.bonus) spin.items.push_back("B:1");
    if (locks >= 3) {
        spin.items.push_back("B:0");
        a.superPending = true;
        a.counters[LOCK] = -1;
        // When both games are won, the state is left alone here, and "BONS" moves it to 3 once the
        // bonus game is over.
        if (!spin.bonus) a.state = 3;
    }
    // Exactly two locks move the meter; three open the super game instead. A full meter stays
    // full.
    if (locks == 2) a.counters[KEY] = std::min(KEY_FULL, key(a) + 1);
}

std::vector<int64_t> VorrickRules::outcomes(SlotMath::Random& random) {
    static const int64_t kinds[] = {1, 2, 3, 5, 10, 15, 20, 25};
    // The weights add up to 100, so they read as percentages among the winning picks: a 5 comes in
    // 20 of 100. Losing is drawn separately, before the kind.
    static const int weights[] = {14, 13, 13, 20, 16, 10, 8, 6};
    std::discrete_distribution<int> kind(std::begin(weights), std::end(weights));
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<int64_t> out;
    for (int i = 0; i < PICKS; ++i) {
        if (percent(random) < PICK_LOSE_PERCENT) {
            // A zero ends the list, so it holds either PICKS wins or some wins followed by one 0.
            out.push_back(0);
            break;
        }
        out.push_back(kinds[kind(random)]);
    }
    return out;
}

int64_t VorrickRules::play(SlotAccount& a, const std::vector<int64_t>& outcomes, int64_t total) {
    int64_t won = 0;
    for (const int64_t v : outcomes) {
        if (v <= 0) break;
        won = added(won, mulClamped(v, total));
        // Values 1 to 3 also feed an indicator. With a total bet of 100, a 2 wins 200 and adds 300
        // to the indicator at index 1, raising its level by one.
        if (v > 3) continue;
        const int i = static_cast<int>(v - 1);
        const int64_t lv = level(a, i) + 1;
        // The parameter hides the method of the same name, hence the qualified call.
        const int64_t sum = added(VorrickRules::total(a, i), mulClamped(v + 1, total));
        if (lv >= FULL) {
            // The step that fills the indicator pays its whole sum, this step's share included,
            // and starts it over.
            won = added(won, sum);
            a.counters[levelKey(i)] = 0;
            a.counters[totalKey(i)] = 0;
        } else {
            a.counters[levelKey(i)] = lv;
            a.counters[totalKey(i)] = sum;
        }
    }
    return won;
}

void VorrickRules::fit(const SlotAccount& account, std::vector<int64_t>& outcomes, int64_t totalBet, int64_t room) {
    for (size_t k = 0; k < outcomes.size(); ++k) {
        if (outcomes[k] <= 0) return;
        // Each prefix is replayed on a fresh copy, because an indicator may pay out midway and the
        // real account must not change yet. With a bet of 100 and room for 1000, the picks 5, 10,
        // 0 win 500 and then 1500, so they become 5, 0.
        SlotAccount trial = account;
        const std::vector<int64_t> upTo(outcomes.begin(), outcomes.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        if (play(trial, upTo, totalBet) > room) {
            outcomes.resize(k + 1);
            outcomes[k] = 0;
            return;
        }
    }
}

std::optional<std::string> VorrickRules::answer(const SlotMath& math, SlotAccount& a, const std::string& command,
                                                const std::vector<std::string>& w, SlotMath::Random& random) const {
    auto error = [&](int code) { return errorLine(command, code); };
    const int64_t total = totalBet(a);
    const int64_t maxWin = math.design().maxWin;
    if (command == "GETK") {
        const int64_t k = key(a);
        return "GETK " + (k >= KEY_FULL ? std::string("+") : std::to_string(k));
    }
    if (command == "BONS") {
        if (!a.bonusPending) return error(kInvalidOperation);
        std::string line = "BONS";
        // The levels and sums are written before play() changes them, so the line shows where the
        // game started.
        for (int i = 0; i < INDICATORS; ++i)
            line += " " + std::to_string(level(a, i)) + ":" + std::to_string(VorrickRules::total(a, i));
        auto drawn = outcomes(random);
        // Fitting comes before both the answer and the payout, so the picks sent are the ones
        // paid.
        fit(a, drawn, total, std::max<int64_t>(0, maxWin - a.win));
        for (const int64_t v : drawn) line += " " + std::to_string(v);
        a.win = std::min(maxWin, added(a.win, play(a, drawn, total)));
        a.bonusPending = false;
        a.state = a.superPending ? 3 : 0;
        return line;
    }
    if (command == "BNSL") {
        if (!a.superPending || a.bonusPending) return error(kInvalidOperation);
        // The first call begins the super game; a repeated one keeps the locks already opened and
        // reports how many remain.
        if (counter(a, LOCK, -1) < 0) a.counters[LOCK] = 0;
        return "BNSL " + std::to_string(LOCKS - counter(a, LOCK));
    }
    if (command == "BNSO") {
        const auto choice = w.size() == 1 ? whole(w[0]) : std::nullopt;
        if (!choice) return error(kInvalidArgument);
        if (*choice < -1 || *choice > 1) return error(kInvalidValue);
        const int64_t opened = counter(a, LOCK, -1);
        // A negative count means "BNSL" has not come yet, and a full count leaves only "SBNS" to
        // play.
        if (!a.superPending || a.bonusPending || opened < 0 || opened >= LOCKS) return error(kInvalidOperation);
        // Choice 0 spends a full key meter: the lock opens without a draw and without a prize, and
        // the answer carries no number. Choices -1 and 1 both go on to the same draw.
        if (*choice == 0) {
            if (key(a) < KEY_FULL) return error(kInvalidValue);
            a.counters[KEY] = 0;
            a.counters[LOCK] = opened + 1;
            return std::string("BNSO");
        }
        std::uniform_int_distribution<int> percent(0, 99);
        if (percent(random) < LOCK_LOSE_PERCENT) {
            // Losing ends the super game, but prizes from earlier locks stay in the account's win.
            endSuper(a);
            return std::string("BNSO 0");
        }
        std::uniform_int_distribution<int64_t> prize(LOCK_PRIZE_MIN, LOCK_PRIZE_MAX);
        // The prize is in total bets and is cut to what still fits under the highest win.
        const int64_t v = std::min(prize(random), roomInBets(math.design(), a, total));
        if (v <= 0) {
            // Nothing more fits the highest win: the lock holds nothing.
            endSuper(a);
            return std::string("BNSO 0");
        }
        a.win = std::min(maxWin, added(a.win, mulClamped(v, total)));
        a.counters[LOCK] = opened + 1;
        return "BNSO " + std::to_string(v);
    }
    if (command == "SBNS") {
        // The final prize needs every lock opened, by key or by draw.
        if (!a.superPending || a.bonusPending || counter(a, LOCK, -1) != LOCKS) return error(kInvalidOperation);
        std::uniform_int_distribution<int64_t> bets(SUPER_PRIZE_MIN, SUPER_PRIZE_MAX);
        // The smallest of three limits counts: the largest prize shown, the drawn number of total
        // bets, and the room left under the highest win.
        const int64_t prize =
            std::min({SUPER_PRIZE_SHOWN, mulClamped(bets(random), total), std::max<int64_t>(0, maxWin - a.win)});
        a.win = std::min(maxWin, added(a.win, prize));
        endSuper(a);
        return "SBNS " + std::to_string(prize);
    }
    return std::nullopt;
}

}  // namespace devserver
