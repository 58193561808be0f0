/*
 * Plays the PELLIDOR game's maths, over a million spins for the payback and then on single
 * accounts stepped through the bonus by command. The tests share one const SlotMath and pass in
 * the SlotAccount and the seeded Random, so session and draws belong to the test. Numbers in a
 * reply are parsed back and run through PellidorRules::outcome, whose total must match what the
 * account gained. A session has to go BONS, then SBNS if the super game was won, then TAKE.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devserver/PellidorMath.h"
#include "devserver/SlotMath.h"

namespace {

using devserver::PellidorRules;
using devserver::SlotAccount;
using devserver::SlotDesign;
using devserver::SlotMath;

const SlotMath& pd() {
    static const SlotMath m(SlotDesign::forGame("PELLIDOR"));
    return m;
}

// Splits on single spaces, so "5 10 0" gives 5, 10 and 0; the piece after the last space is parsed
// once the loop ends. std::stoll throws on an empty piece, so an empty reply or a doubled space
// fails the test.
std::vector<int64_t> values(const std::string& reply) {
    std::vector<int64_t> out;
    size_t start = 0;
    for (size_t end; (end = reply.find(' ', start)) != std::string::npos; start = end + 1)
        out.push_back(std::stoll(reply.substr(start, end - start)));
    out.push_back(std::stoll(reply.substr(start)));
    return out;
}

TEST(PellidorMath, ReturnsBetweenNinetyAndNinetyEightPercentOverAMillionSpins) {
    SlotMath::Random random(2012);
    int64_t staked = 0;
    int64_t paid = 0;
    const int64_t bet = 1;
    const int64_t lines = 9;
    for (int i = 0; i < 1000000; ++i) {
        staked += bet * lines;
        const auto s = pd().spin(bet, lines, random);
        paid += s.lineWin;
        if (s.bonus) {
            const auto o = PellidorRules::outcome(PellidorRules::trolleys(random), 0);
            int64_t prize = o.counted;
            if (o.super) prize += PellidorRules::superPrize(random);
            // Prizes are counted in total bets while lineWin is in credits, so they are scaled by
            // bet * lines, 9 here: a prize of 60 adds 540 credits.
            paid += prize * bet * lines;
        }
    }
    const double rtp = static_cast<double>(paid) / static_cast<double>(staked);
    EXPECT_GE(rtp, 0.90);
    EXPECT_LE(rtp, 0.98);
}

// A fuse of 1 passes over the first 0 and counts the rest, 5 + 10 + 20 + 25 = 60, with the super
// game won. With a fuse of 0 or 2 the same values stop at the 0 with 15. A second 0 ends the count
// even with the fuse.
TEST(PellidorMath, TheFuseOfOneForgivesTheFirstMudAndCountsTowardsTheSuperGame) {
    struct Case {
        std::vector<int64_t> values;
        int64_t fuse;
        int64_t counted;
        bool super;
    };
    const Case cases[] = {
        {{5, 10, 0, 20, 25}, 1, 60, true}, {{5, 10, 0, 20, 25}, 0, 15, false}, {{5, 10, 0, 20, 25}, 2, 15, false},
        {{5, 5, 5, 5, 5}, 0, 25, true},    {{5, 0, 0, 5, 5}, 1, 5, false},     {{0, 5, 5, 5, 5}, 0, 0, false},
        {{5, 5, 5, 5}, 1, 20, true},  // a value missing at the end is mud
    };
    for (const Case& c : cases) {
        const auto o = PellidorRules::outcome(c.values, c.fuse);
        EXPECT_EQ(o.counted, c.counted) << c.values[2] << " fuse " << c.fuse;
        EXPECT_EQ(o.super, c.super) << c.values[2] << " fuse " << c.fuse;
    }
}

TEST(PellidorMath, TheTrolleysAndTheCratesPayTheirDrawInTotalBetsHeldUntilTaken) {
    SlotMath::Random random(5);
    int supers = 0;
    std::vector<int64_t> seen;
    for (int round = 0; round < 300; ++round) {
        SlotAccount a;
        a.credit = 1000;
        a.bet = 2;
        a.lines = 7;
        a.bonusPending = true;
        a.state = 2;
        a.fuse = round % 3;
        EXPECT_EQ(pd().answer(a, "SBNS", "", random), "ERRO SBNS 2");
        const auto bons = pd().answer(a, "BONS", "", random);
        ASSERT_TRUE(bons);
        ASSERT_EQ(bons->rfind("BONS ", 0), 0u);
        const auto v = values(bons->substr(5));
        ASSERT_EQ(v.size(), 5u);
        for (int64_t x : v) {
            const auto& table = PellidorRules::trolleyValues();
            EXPECT_TRUE(x == 0 || std::find(table.begin(), table.end(), x) != table.end()) << x;
            // Each fits the trolley's six cells.
            EXPECT_LT(x, 1000000);
            seen.push_back(x);
        }
        const auto o = PellidorRules::outcome(v, a.fuse);
        // The total bet is 2 x 7 = 14 credits, and the win started at 0, so the draw is the whole
        // win.
        EXPECT_EQ(a.win, o.counted * 14);
        EXPECT_EQ(a.superPending, o.super);
        EXPECT_EQ(pd().answer(a, "GETW", "", random), "GETW " + std::to_string(a.win));
        EXPECT_EQ(pd().answer(a, "BONS", "", random), "ERRO BONS 2");  // one draw per bonus
        // A won super game has to be drawn before the take; without one, BONS has already brought
        // the state to 0.
        if (o.super) {
            ++supers;
            EXPECT_EQ(a.state, 3);
            EXPECT_EQ(pd().answer(a, "TAKE", "", random), "ERRO TAKE 2");
            const int64_t before = a.win;
            const auto sbns = pd().answer(a, "SBNS", "", random);
            ASSERT_TRUE(sbns);
            const int64_t prize = std::stoll(sbns->substr(5));
            const auto& table = PellidorRules::superPrizes();
            EXPECT_TRUE(prize == 0 || std::find(table.begin(), table.end(), prize) != table.end());
            EXPECT_EQ(a.win, before + prize * 14);
        }
        EXPECT_EQ(a.state, 0);
        const int64_t held = a.win;
        EXPECT_EQ(pd().answer(a, "TAKE", "", random), "TAKE " + std::to_string(held));
        EXPECT_EQ(a.credit, 1000 + held);
        EXPECT_EQ(a.win, 0);
    }
    EXPECT_GT(supers, 5);
    EXPECT_NE(std::count(seen.begin(), seen.end(), 0), 0);
}

TEST(PellidorMath, ItsReelsAndPaysAreItsOwnAndItsLineItemsCarryTheirMasks) {
    const SlotDesign& d = SlotDesign::forGame("PELLIDOR");
    const SlotDesign& ot = SlotDesign::forGame("OSTRAVIN");
    EXPECT_NE(d.pays, ot.pays);
    for (size_t r = 0; r < 5; ++r) {
        EXPECT_EQ(d.strips[r].size(), 32u);
        EXPECT_EQ(std::count(d.strips[r].begin(), d.strips[r].end(), SlotDesign::SCATTER), 1);
    }
    EXPECT_NE(d.rules, nullptr);
    // Symbol 2 on the first three reels of line 4 (top, middle, bottom): its mask names the rows.
    std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS> w{};
    for (auto& reel : w) reel = {5, 6, 7};
    w[0][0] = 2;
    w[1][1] = 2;
    w[2][2] = 2;
    const auto s = pd().evaluate(w, 1, 9);
    ASSERT_FALSE(s.items.empty());
    EXPECT_EQ(s.items[0], "L:2:4:" + std::to_string(d.pays[2][0]) + ":012--");
}

}  // namespace
