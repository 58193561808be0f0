/*
 * Checks the math side of BRAMBLO without a client: its long-run return, its reels and pays, the
 * rope rule and the order of commands in a bonus round. Random draws come from fixed seeds, so a
 * run repeats exactly. One shared rule set serves the tests, while all state of a round lives in
 * the account passed to answer, which each command checks and changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devserver/BrambloMath.h"
#include "devserver/SlotMath.h"

namespace {

using devserver::BrambloRules;
using devserver::SlotAccount;
using devserver::SlotDesign;
using devserver::SlotMath;

// Built on the first call and shared afterwards; it is const, so no test can change it for
// another.
const SlotMath& bb() {
    static const SlotMath m(SlotDesign::forGame("BRAMBLO"));
    return m;
}

// Skips the command word and reads the numbers after it: "BONS 5 0 7" gives 5, 0, 7. A line
// without a space gives an empty list, and a doubled space would make stoll throw.
std::vector<int64_t> values(const std::string& line) {
    std::vector<int64_t> out;
    size_t at = line.find(' ');
    while (at != std::string::npos) {
        const size_t next = line.find(' ', at + 1);
        out.push_back(std::stoll(line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1)));
        at = next;
    }
    return out;
}

TEST(BrambloMath, ReturnsBetweenNinetyAndNinetyEightPercentOverAMillionSpins) {
    for (const bool helmet : {false, true}) {
        SCOPED_TRACE(helmet);
        // Both passes start from the same seed, so the first spins are alike with and without the
        // helmet.
        SlotMath::Random random(2024);
        int64_t staked = 0, paid = 0, bonuses = 0;
        for (int i = 0; i < 1000000; ++i) {
            staked += 9;
            const auto s = bb().spin(1, 9, random);
            paid += s.lineWin;
            if (!s.bonus) continue;
            ++bonuses;
            const auto o = BrambloRules::outcome(bb().bonusPicks(random), helmet);
            paid += o.counted * 9;
            if (o.super) paid += bb().superPrize(random) * 9;
        }
        const double rtp = static_cast<double>(paid) / static_cast<double>(staked);
        EXPECT_GE(rtp, 0.90);
        EXPECT_LE(rtp, 0.98);
        // One in 140 makes about 7100 bonuses in a million spins, well above this floor.
        EXPECT_GT(bonuses, 5000);  // about one spin in 140
    }
}

TEST(BrambloMath, ItsReelsAndPaysAreItsOwn) {
    const SlotDesign& ot = SlotDesign::forGame("OSTRAVIN");
    const SlotDesign& d = SlotDesign::forGame("BRAMBLO");
    EXPECT_NE(d.pays, ot.pays);
    for (int r = 0; r < SlotDesign::REELS; ++r) {
        // These are copies, so sorting leaves the shared designs in their reel order. After
        // sorting, strips that were only shuffled would compare equal.
        auto a = d.strips[static_cast<size_t>(r)], b = ot.strips[static_cast<size_t>(r)];
        EXPECT_EQ(std::count(a.begin(), a.end(), SlotDesign::SCATTER), 1);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_NE(a, b) << r;  // other symbol counts, not OT's reordered
    }
    ASSERT_NE(d.rules, nullptr);
}

TEST(BrambloMath, TheRopesCountUpToTheFirstUnsavedHitAndTheSuperGameNeedsFiveValues) {
    struct Case {
        std::vector<int64_t> values;
        bool helmet;
        int64_t counted;
        bool super;
    };
    // With {0, 10, 5, 10, 5} the helmet takes the 0 and 30 is counted. Six values still count only
    // the first five, 25, and rule out the super game.
    const Case cases[] = {
        {{5, 10, 5, 10, 5}, false, 35, true},   {{0, 10, 5, 10, 5}, true, 30, true},
        {{0, 0, 5, 10, 5}, true, 0, false},     {{10, 0}, false, 10, false},
        {{5, 5, 5, 5, 5, 5}, false, 25, false}, {{5, 5, 5, 5, 0}, true, 20, true},
        {{5, 5, 5, 5}, true, 20, false},        {{5, 0, 5, 5, 5}, false, 5, false},
    };
    for (const Case& c : cases) {
        const auto o = BrambloRules::outcome(c.values, c.helmet);
        EXPECT_EQ(o.counted, c.counted) << c.values.size() << c.helmet;
        EXPECT_EQ(o.super, c.super) << c.values.size() << c.helmet;
    }
}

TEST(BrambloMath, TheExchangesHoldTheWinByTheRuleAndTheTakePaysIt) {
    SlotMath::Random random(99);
    int supers = 0, zeros = 0, drawn = 0;
    for (int round = 0; round < 400; ++round) {
        SlotAccount a;
        a.credit = 1000;
        a.bet = 2;
        a.lines = 9;
        // Even rounds have no helmet and odd rounds have one.
        a.fuse = round % 2;
        EXPECT_EQ(*bb().answer(a, "BONS", "", random), "ERRO BONS 2");  // no bonus won
        EXPECT_EQ(*bb().answer(a, "SBNS", "", random), "ERRO SBNS 2");
        // Stands in for a spin that won the bonus with 40 already on the meter; before this, both
        // bonus commands are refused.
        a.bonusPending = true;
        a.state = 2;
        a.win = 40;
        EXPECT_EQ(*bb().answer(a, "TAKE", "", random), "ERRO TAKE 2");  // not before the bonus
        const std::string line = *bb().answer(a, "BONS", "", random);
        ASSERT_EQ(line.rfind("BONS ", 0), 0u) << line;
        const auto v = values(line);
        ASSERT_EQ(v.size(), 5u);
        for (int64_t x : v) {
            EXPECT_TRUE(x == 0 || (x >= 2 && x <= 9)) << x;  // the bananas' two places
            zeros += x == 0;
            ++drawn;
        }
        const auto o = BrambloRules::outcome(v, a.fuse > 0);
        // The total bet is 2 on each of 9 lines, so a value is worth 18.
        EXPECT_EQ(a.win, 40 + o.counted * 18);
        EXPECT_EQ(a.superPending, o.super);
        EXPECT_EQ(*bb().answer(a, "GETW", "", random), "GETW " + std::to_string(a.win));
        int64_t prize = 0;
        if (o.super) {
            ++supers;
            EXPECT_EQ(*bb().answer(a, "TAKE", "", random), "ERRO TAKE 2");  // not before the super game
            const std::string s = *bb().answer(a, "SBNS", "", random);
            prize = values(s).at(0);
            EXPECT_TRUE(prize == 0 || (prize >= 5 && prize <= 20)) << s;  // the boards' three places
        } else {
            EXPECT_EQ(*bb().answer(a, "SBNS", "", random), "ERRO SBNS 2");
        }
        // With 30 counted and a prize of 10 this is 40 + 40 * 18 = 760, and the take brings the
        // credit to 1760.
        const int64_t held = 40 + (o.counted + prize) * 18;
        EXPECT_EQ(a.win, held);
        EXPECT_EQ(*bb().answer(a, "TAKE", "", random), "TAKE " + std::to_string(held));
        EXPECT_EQ(a.credit, 1000 + held);
    }
    // At one hit in ten, five pulls succeed in about 59 of 100 rounds without the helmet and 92
    // with it, so some 300 of 400 are expected.
    EXPECT_GT(supers, 150);
    // A hard object about one pull in ten.
    EXPECT_NEAR(static_cast<double>(zeros) / drawn, 0.10, 0.03);
}

}  // namespace
