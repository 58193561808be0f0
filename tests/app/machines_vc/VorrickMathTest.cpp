/*
 * Checks the math of one slot game without any screen, partly by direct calls to the rules and
 * partly by the text commands a client would send. A spin or a given window yields the outcome,
 * afterSpin() turns it into a pending super game and a key count on the account, and the commands
 * then play the games that are due. What has to last between calls lives in the account, so a test
 * prepares a situation by writing its fields. Each random source has a fixed seed, which makes the
 * runs repeatable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/SlotMath.h"
#include "devserver/VorrickRules.h"

namespace {

using devserver::SlotAccount;
using devserver::SlotDesign;
using devserver::SlotMath;
using devserver::VorrickRules;
using Window = std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS>;

// Built on first use and shared by the tests; it is const, so nothing carries over from one to the
// next.
const SlotMath& vc() {
    static const SlotMath m(SlotDesign::forGame("VORRICK"));
    return m;
}

// A command without an answer gives "(none)", so a comparison fails with readable text instead of
// an exception.
std::string answer(SlotAccount& a, const std::string& command, const std::string& text, SlotMath::Random& r) {
    return vc().answer(a, command, text, r).value_or("(none)");
}

// The super game played to its end, the key used where it is owned.
void playSuper(SlotAccount& a, SlotMath::Random& r) {
    // "BNSL" has to come first: "BNSO" is refused until it has been answered.
    answer(a, "BNSL", "", r);
    // A lost lock clears superPending and ends the loop early.
    for (int lock = 0; lock < VorrickRules::LOCKS && a.superPending; ++lock)
        answer(a, "BNSO", VorrickRules::key(a) >= VorrickRules::KEY_FULL ? "0" : (lock % 2 ? "1" : "-1"), r);
    // Still pending here means that all the locks were opened, and only then is the super prize
    // due.
    if (a.superPending) answer(a, "SBNS", "", r);
}

TEST(VorrickMath, ReturnsBetweenNinetyAndNinetyEightPercentOverAMillionSpins) {
    SlotMath::Random random(2024);
    // One account serves the whole run, so the key count and the bonus indicators build up over
    // the spins and what they pay is part of the return.
    SlotAccount a;
    const auto& rules = *vc().design().rules;
    int64_t staked = 0, paid = 0, bonuses = 0, supers = 0;
    for (int i = 0; i < 1000000; ++i) {
        staked += a.bet * a.lines;
        auto s = vc().spin(a.bet, a.lines, random);
        rules.afterSpin(vc(), a, s, random);
        paid += s.lineWin;
        // The line win is already counted from the spin, so the account's win starts at zero and
        // collects just what the bonus and super games add.
        a.win = 0;
        if (s.bonus) {
            ++bonuses;
            a.bonusPending = true;
            answer(a, "BONS", "", random);
        }
        if (a.superPending) {
            ++supers;
            playSuper(a, random);
        }
        paid += a.win;
        a.win = 0;
        a.state = 0;
    }
    const double rtp = static_cast<double>(paid) / static_cast<double>(staked);
    EXPECT_GE(rtp, 0.90);
    EXPECT_LE(rtp, 0.98);
    // More than one in 500 spins must lead to each game, so the return cannot pass with a game
    // that hardly ever comes up.
    EXPECT_GT(bonuses, 2000);
    EXPECT_GT(supers, 2000);
}

Window filled(int s) {
    Window w;
    for (auto& reel : w) reel.fill(s);
    return w;
}

TEST(VorrickMath, LocksAndBonusSymbolsDecideTheItemsAndTheKey) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> placed;  // reel, symbol in its middle row
        std::vector<std::string> items;
        int64_t keyAfter;
        bool bonus, super;
    };
    const Case cases[] = {
        {"two locks", {{0, 0}, {3, 0}}, {}, 1, false, false},
        {"three locks", {{0, 0}, {2, 0}, {4, 0}}, {"B:0"}, 0, false, true},
        {"three bonus symbols", {{0, 1}, {1, 1}, {2, 1}}, {"B:1"}, 0, true, false},
        {"both", {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {1, 0}}, {"B:1", "B:0"}, 0, true, true},
        {"one lock", {{2, 0}}, {}, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        // The filling symbols run from 2 to 8, for example 2, 3, 8 on reel 0 and 6, 4, 4 on reel
        // 4, so 0 and 1 stand only where a case places them.
        for (int r = 0; r < 5; ++r) w[static_cast<size_t>(r)] = {2 + r, 3 + r % 3, 8 - r};
        for (const auto& [reel, symbol] : c.placed) {
            auto& rows = w[static_cast<size_t>(reel)];
            // A second symbol on the same reel goes to the top row. In "both", reel 1 first gets 1
            // in the middle and then 0 above it, and so counts for both games.
            rows[rows[1] == 0 || rows[1] == 1 ? 0 : 1] = symbol;
        }
        // A new account starts with key 0: two locks raise it to 1, while three locks start the
        // super game and leave it alone.
        SlotAccount a;
        SlotMath::Random r(1);
        auto s = vc().evaluate(w, 1, 9);
        vc().design().rules->afterSpin(vc(), a, s, r);
        // Only the "B" items are compared, so line wins of the filling symbols cannot disturb a
        // case.
        std::vector<std::string> bonusItems;
        for (const auto& item : s.items)
            if (item[0] == 'B') bonusItems.push_back(item);
        EXPECT_EQ(bonusItems, c.items);
        EXPECT_EQ(s.bonus, c.bonus);
        EXPECT_EQ(a.superPending, c.super);
        EXPECT_EQ(VorrickRules::key(a), c.keyAfter);
    }
    // Symbol 1 never pays on a line.
    EXPECT_TRUE(vc().evaluate(filled(1), 1, 9).items.empty());
}

TEST(VorrickMath, TheKeyCountsUpToTheSuperKeyAndTheSuperGameSpendsIt) {
    SlotMath::Random r(3);
    SlotAccount a;
    EXPECT_EQ(answer(a, "GETK", "", r), "GETK 0");
    a.counters["vc.key"] = 8;
    EXPECT_EQ(answer(a, "GETK", "", r), "GETK 8");
    a.counters["vc.key"] = 9;
    EXPECT_EQ(answer(a, "GETK", "", r), "GETK +");
    // The key opens a lock only in a super game and only when it is owned.
    EXPECT_EQ(answer(a, "BNSO", "0", r), "ERRO BNSO 2");
    // Sets up by hand an account that is due a super game; -1 in the lock counter stands for a
    // game not yet opened by "BNSL".
    a.superPending = true;
    a.state = 3;
    a.counters["vc.lock"] = -1;
    EXPECT_EQ(answer(a, "BNSO", "1", r), "ERRO BNSO 2");  // before "BNSL"
    EXPECT_EQ(answer(a, "BNSL", "", r), "BNSL 5");
    // Refused choices use up no lock: after these two the key still opens the first one, and four
    // remain.
    EXPECT_EQ(answer(a, "BNSO", "2", r), "ERRO BNSO 5");
    EXPECT_EQ(answer(a, "BNSO", "x", r), "ERRO BNSO 6");
    // Opening with the key gives a bare "BNSO" without a number and sets the key back to 0, so the
    // next "0" is refused.
    EXPECT_EQ(answer(a, "BNSO", "0", r), "BNSO");
    EXPECT_EQ(answer(a, "GETK", "", r), "GETK 0");
    EXPECT_EQ(answer(a, "BNSO", "0", r), "ERRO BNSO 5");
    EXPECT_EQ(answer(a, "SBNS", "", r), "ERRO SBNS 2");  // four locks still closed
    // The win cannot be taken while the super game is unfinished.
    EXPECT_EQ(answer(a, "TAKE", "", r), "ERRO TAKE 2");
}

TEST(VorrickMath, TheSuperGameCreditsEachLockAndTheSuperPrizeOnTheTake) {
    SlotMath::Random r(5);
    int finished = 0;
    for (int round = 0; round < 200; ++round) {
        SlotAccount a;
        a.credit = 1000;
        a.bet = 3;
        a.superPending = true;
        a.state = 3;
        a.counters["vc.lock"] = -1;
        answer(a, "BNSL", "", r);
        int64_t expected = 0;
        bool lost = false;
        for (int lock = 0; lock < 5 && !lost; ++lock) {
            const std::string reply = answer(a, "BNSO", "-1", r);
            ASSERT_EQ(reply.substr(0, 5), "BNSO ");
            const int64_t v = std::stoll(reply.substr(5));
            // A zero ends the game but keeps what the earlier locks won. With bet 3 on nine lines,
            // the replies 4, 7, 0 leave (4 + 7) x 27 = 297.
            lost = v == 0;
            EXPECT_TRUE(lost || (v >= 1 && v <= 10)) << v;
            expected += v * 27;
        }
        if (!lost) {
            const std::string reply = answer(a, "SBNS", "", r);
            // This reply is already an amount in credits, not a multiple of the bet as with the
            // locks.
            const int64_t prize = std::stoll(reply.substr(5));
            EXPECT_GE(prize, 10 * 27);
            EXPECT_LE(prize, 100 * 27);
            expected += prize;
            ++finished;
        }
        EXPECT_FALSE(a.superPending);
        EXPECT_EQ(a.win, expected);
        // "GETW" only reads the win; "TAKE" moves it to the credit.
        EXPECT_EQ(answer(a, "GETW", "", r), "GETW " + std::to_string(expected));
        EXPECT_EQ(answer(a, "TAKE", "", r), "TAKE " + std::to_string(expected));
        EXPECT_EQ(a.credit, 1000 + expected);
    }
    // Without enough finished rounds the super prize would go unchecked.
    EXPECT_GT(finished, 5);
}

TEST(VorrickMath, TheBonusGameReportsTheIndicatorsAndCountsAsTheGameDoes) {
    struct Case {
        std::vector<int64_t> outcomes;
        std::array<std::pair<int64_t, int64_t>, 3> before, after;  // level, total
        int64_t won;
    };
    // An outcome from 1 to 3 pays that many total bets and also raises the indicator of that
    // number by one level and by outcome + 1 total bets. In the second case 2 lifts indicator 2
    // from 27 to 54, and 3 lifts indicator 3 from 0 to 36. The fifth level pays the indicator's
    // total and empties it. Larger outcomes only pay.
    const Case cases[] = {
        // The worked example: the tongs fill at 900 + 2 x 9, then 1 and 5 total bets.
        {{1, 5, 0}, {{{4, 900}, {0, 0}, {0, 0}}}, {{{0, 0}, {0, 0}, {0, 0}}}, 918 + 6 * 9},
        {{2, 3, 0}, {{{0, 0}, {1, 27}, {0, 0}}}, {{{0, 0}, {2, 54}, {1, 36}}}, 5 * 9},
        {{0}, {{{3, 10}, {0, 0}, {0, 0}}}, {{{3, 10}, {0, 0}, {0, 0}}}, 0},
        {{25, 20, 15, 10, 5}, {{{0, 0}, {0, 0}, {0, 0}}}, {{{0, 0}, {0, 0}, {0, 0}}}, 75 * 9},
    };
    for (const Case& c : cases) {
        SlotAccount a;
        for (int i = 0; i < 3; ++i) {
            // The counter names count the indicators from 1, level() and total() from 0.
            a.counters["vc.ind" + std::to_string(i + 1) + ".level"] = c.before[static_cast<size_t>(i)].first;
            a.counters["vc.ind" + std::to_string(i + 1) + ".total"] = c.before[static_cast<size_t>(i)].second;
        }
        EXPECT_EQ(VorrickRules::play(a, c.outcomes, 9), c.won);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(VorrickRules::level(a, i), c.after[static_cast<size_t>(i)].first) << i;
            EXPECT_EQ(VorrickRules::total(a, i), c.after[static_cast<size_t>(i)].second) << i;
        }
    }
    // The reply: the indicators as they were, then the drawn outcomes, the last a loss unless
    // all five won; the win held until the take.
    SlotMath::Random r(9);
    for (int round = 0; round < 100; ++round) {
        SlotAccount a;
        a.bonusPending = true;
        a.state = 2;
        a.counters["vc.ind2.level"] = 2;
        a.counters["vc.ind2.total"] = 40;
        const std::string reply = answer(a, "BONS", "", r);
        ASSERT_EQ(reply.substr(0, 18), "BONS 0:0 2:40 0:0 ") << reply;
        std::vector<int64_t> drawn;
        for (size_t at = 18; at < reply.size();) {
            const size_t end = reply.find(' ', at);
            // For the last number end is npos, and substr() then stops at the end of the reply.
            drawn.push_back(std::stoll(reply.substr(at, end - at)));
            at = end == std::string::npos ? reply.size() : end + 1;
        }
        ASSERT_LE(drawn.size(), 5u);
        EXPECT_TRUE(drawn.size() == 5 || drawn.back() == 0);
        // Replays the drawn outcomes on a second account with the same indicators, so the win is
        // checked without knowing the draw.
        SlotAccount check;
        check.counters["vc.ind2.level"] = 2;
        check.counters["vc.ind2.total"] = 40;
        EXPECT_EQ(a.win, VorrickRules::play(check, drawn, 9));
        EXPECT_EQ(a.state, 0);
        EXPECT_EQ(answer(a, "BONS", "", r), "ERRO BONS 2");
    }
}

}  // namespace
