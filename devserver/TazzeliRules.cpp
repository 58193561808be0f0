/*
 * Plays the bonus game that "BONS" starts. answer() draws a complete game at once, cuts its prizes
 * to the room left under the machine's maximum win, adds the result to the account and sends the
 * list of spins. The cut has to come before the counting and the reply, so that the spins shown
 * add up to the win credited.
 */
#include "devserver/TazzeliRules.h"

#include <algorithm>
#include <array>

namespace devserver {

namespace {

// The ring's paying symbols with their prize per matching reel (in total bets) and how often
// a spin that keeps the lives lands on each, out of 100.
struct RingSymbol {
    int symbol;
    int64_t prize;
    int weight;
};
// The weights add up to 100 and the average prize is 5.08; with 1.2 matching reels on average, a
// spin that keeps the lives pays about 6.1 total bets.
constexpr std::array<RingSymbol, 7> kRing = {
    {{1, 20, 5}, {3, 10, 8}, {4, 8, 10}, {5, 5, 14}, {6, 4, 16}, {7, 3, 20}, {8, 2, 27}}};
// How many mini reels show the symbol, 0 to 3, out of 100.
constexpr std::array<int, 4> kCountWeights = {25, 40, 25, 10};
// Lives 1, 2 and 3, out of 100.
constexpr std::array<int, 3> kLivesWeights = {30, 40, 30};

// Draws an index with a chance in proportion to its weight. For weights 30, 40, 30 and a draw of
// 50, the remainder goes to 20 and then -20, so index 1 is chosen. The weights must add up to more
// than 0.
template <size_t N, class Weights>
size_t pick(const Weights& weights, SlotMath::Random& random) {
    int total = 0;
    for (size_t i = 0; i < N; ++i) total += weights(i);
    std::uniform_int_distribution<int> at(0, total - 1);
    int r = at(random);
    for (size_t i = 0; i < N; ++i) {
        r -= weights(i);
        if (r < 0) return i;
    }
    return N - 1;
}

}  // namespace

int64_t TazzeliRules::prizeOf(int symbol) {
    for (const auto& r : kRing)
        if (r.symbol == symbol) return r.prize;
    return 0;
}

TazzeliRules::Bonus TazzeliRules::draw(SlotMath::Random& random) {
    Bonus b;
    b.lives = 1 + static_cast<int>(pick<3>([](size_t i) { return kLivesWeights[i]; }, random));
    std::uniform_int_distribution<int> percent(0, 99);
    int lost = 0;
    while (lost < b.lives) {
        // Forces losses once only enough spins remain for the lives left: with 3 lives untouched,
        // spins 38 to 40 all take one.
        const bool lose =
            static_cast<int>(b.spins.size()) >= MAX_SPINS - (b.lives - lost) || percent(random) < LOSE_PERCENT;
        if (lose) {
            b.spins.push_back({0, 0, 0});
            ++lost;
            continue;
        }
        const RingSymbol& s = kRing[pick<kRing.size()>([](size_t i) { return kRing[i].weight; }, random)];
        const int count = static_cast<int>(pick<4>([](size_t i) { return kCountWeights[i]; }, random));
        // A spin that no mini reel matches pays nothing, and says so.
        b.spins.push_back({s.symbol, count, count > 0 ? s.prize : 0});
    }
    return b;
}

int64_t TazzeliRules::counted(const Bonus& bonus) {
    int64_t won = 0;
    int lives = bonus.lives;
    for (const Spin& s : bonus.spins) {
        if (lives <= 0) break;
        if (s.symbol == 0) {
            --lives;
            continue;
        }
        won += math::mulClamped(s.count, s.prize);
    }
    return won;
}

// With room 50, a spin of 3 at 20 is cut to 16, leaving 2 for the next. Spins with count 0 are
// skipped, which avoids dividing by zero.
void TazzeliRules::fit(Bonus& bonus, int64_t room) {
    int lives = bonus.lives;
    for (Spin& s : bonus.spins) {
        if (lives <= 0) break;
        if (s.symbol == 0) {
            --lives;
            continue;
        }
        if (s.count <= 0) continue;
        s.prize = std::min<int64_t>(s.prize, room / s.count);
        room -= math::mulClamped(s.count, s.prize);
    }
}

std::string TazzeliRules::replyText(const Bonus& bonus) {
    std::string t = std::to_string(bonus.lives);
    for (const Spin& s : bonus.spins)
        t += " " + std::to_string(s.symbol) + ":" + std::to_string(s.count) + ":" + std::to_string(s.prize);
    return t;
}

std::optional<std::string> TazzeliRules::answer(const SlotMath& math, SlotAccount& a, const std::string& command,
                                                const std::vector<std::string>& /*words*/,
                                                SlotMath::Random& random) const {
    if (command != "BONS") return std::nullopt;
    if (!a.bonusPending) return math::errorLine(command, math::kInvalidOperation);
    Bonus b = draw(random);
    const int64_t total = math::mulClamped(a.bet, a.lines);
    fit(b, math::roomInBets(math.design(), a, total));
    a.win = std::min(math.design().maxWin, a.win + math::mulClamped(counted(b), total));
    // Clearing this makes a second "BONS" fail instead of paying again.
    a.bonusPending = false;
    a.superPending = false;
    a.state = 0;
    return "BONS " + replyText(b);
}

}  // namespace devserver
