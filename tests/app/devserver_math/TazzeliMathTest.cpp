/*
 * Tests the TAZZELI game, whose bonus is a series of spins that lasts until its lives are used up.
 * TazzeliRules draws such a game, writes it as reply text and counts its worth in total bets. The
 * tests check the count on fixed games, the shape of many drawn ones, and the path through an
 * account, where BONS adds the bonus to the held win and TAKE pays it out. The payback test joins
 * spins and bonuses in one seeded run.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "devserver/SlotMath.h"
#include "devserver/TazzeliRules.h"
#include "tests/app/devserver_math/ReplyFields.h"

namespace {

using devserver::SlotAccount;
using devserver::SlotDesign;
using devserver::SlotMath;
using devserver::TazzeliRules;
using Spin = TazzeliRules::Spin;

const SlotMath& tz() {
    static const SlotMath m(SlotDesign::forGame("TAZZELI"));
    return m;
}

using devserver_math_test::split;

TEST(TazzeliMath, ReturnsBetweenNinetyAndNinetyEightPercentOverAMillionSpins) {
    SlotMath::Random random(2018);
    int64_t staked = 0;
    int64_t paid = 0;
    int bonuses = 0;
    for (int i = 0; i < 1000000; ++i) {
        staked += 9;
        const auto s = tz().spin(1, 9, random);
        paid += s.lineWin;
        if (s.bonus) {
            ++bonuses;
            // The count is in total bets, so it is multiplied by the 9 credits staked, just as the
            // line wins are already in credits.
            paid += TazzeliRules::counted(TazzeliRules::draw(random)) * 9;
        }
    }
    const double rtp = static_cast<double>(paid) / static_cast<double>(staked);
    EXPECT_GE(rtp, 0.90);
    EXPECT_LE(rtp, 0.98);
    // At that rate about 7100 bonuses are expected, so the bound leaves room for chance but
    // catches a bonus that has become rare.
    EXPECT_GT(bonuses, 5000);  // about one spin in 140
}

TEST(TazzeliMath, TZPlaysItsOwnReelsAndPayTable) {
    const SlotDesign& d = SlotDesign::forGame("TAZZELI");
    const SlotDesign& ot = SlotDesign::forGame("OSTRAVIN");
    EXPECT_NE(d.pays, ot.pays);
    EXPECT_NE(d.helpText(), ot.helpText());
    for (const auto& strip : d.strips) {
        EXPECT_EQ(strip.size(), 32u);
        // One scatter per strip: two never share a window.
        EXPECT_EQ(std::count(strip.begin(), strip.end(), SlotDesign::SCATTER), 1);
        // A symbol missing from one strip could not make a run of five, so each strip must hold
        // every symbol at least once.
        for (int s = 0; s < SlotDesign::SYMBOLS; ++s) EXPECT_NE(std::count(strip.begin(), strip.end(), s), 0) << s;
    }
    ASSERT_NE(d.rules, nullptr);
    EXPECT_TRUE(d.rules->handles("BONS"));
    // The game's own rules answer BONS, while ROTA is left to the shared slot maths.
    EXPECT_FALSE(d.rules->handles("ROTA"));
}

// A spin is symbol, count and prize, and is worth count x prize; symbol 0 costs a life. In the
// last case 1 x 3 + 3 x 8 = 27 is counted before the third loss, and the 3 x 20 after it is not. A
// spin such as {8, 0, 0} pays nothing but costs no life.
TEST(TazzeliMath, AGameCountsCountTimesPrizeUpToTheSpinThatTakesTheLastLife) {
    struct Case {
        const char* name;
        TazzeliRules::Bonus bonus;
        int64_t counted;
    };
    const Case cases[] = {
        {"the example", {2, {{5, 2, 3}, {0, 0, 0}, {0, 0, 0}}}, 6},
        {"one life, one loss", {1, {{0, 0, 0}}}, 0},
        {"spins after the last life", {1, {{0, 0, 0}, {5, 3, 10}}}, 0},
        {"no matching reel", {1, {{8, 0, 0}, {1, 3, 20}, {0, 0, 0}}}, 60},
        {"between the losses", {3, {{7, 1, 3}, {0, 0, 0}, {4, 3, 8}, {0, 0, 0}, {0, 0, 0}, {1, 3, 20}}}, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TazzeliRules::counted(c.bonus), c.counted);
    }
    EXPECT_EQ(TazzeliRules::replyText(cases[0].bonus), "2 5:2:3 0:0:0 0:0:0");
}

TEST(TazzeliMath, EveryDrawnGameEndsWithTheSpinsThatTakeItsLivesAndFitsTheDisplays) {
    SlotMath::Random random(7);
    std::set<int> lives;
    for (int n = 0; n < 5000; ++n) {
        const auto b = TazzeliRules::draw(random);
        lives.insert(b.lives);
        ASSERT_GE(b.lives, 1);
        ASSERT_LE(b.lives, 3);
        ASSERT_FALSE(b.spins.empty());
        ASSERT_LE(b.spins.size(), static_cast<size_t>(TazzeliRules::MAX_SPINS));
        // The last spin is a loss, and the losses equal the lives. Together these mean the game
        // stops exactly on the spin that takes the last life, with nothing drawn after it.
        EXPECT_EQ(b.spins.back().symbol, 0);
        int losses = 0;
        for (const Spin& s : b.spins) {
            losses += s.symbol == 0;
            EXPECT_NE(s.symbol, 2);
            EXPECT_LE(s.symbol, 8);
            EXPECT_LE(s.count, 3);
            EXPECT_EQ(s.prize, s.count > 0 ? TazzeliRules::prizeOf(s.symbol) : 0);
            EXPECT_LE(s.prize, 99999);  // the five-place prize display
        }
        EXPECT_EQ(losses, b.lives);
    }
    EXPECT_EQ(lives, (std::set<int>{1, 2, 3}));
}

TEST(TazzeliMath, BONSAnswersAWonBonusOnceAndTheTakeCreditsItsWin) {
    SlotMath::Random random(3);
    SlotAccount a;
    a.credit = 10000000;
    a.bet = 3;
    EXPECT_EQ(tz().answer(a, "BONS", "", random), "ERRO BONS 2");
    int spins = 0;
    while (!a.bonusPending && spins < 100000) {
        // Clears the held win so that the next ROTA is not refused. At 27 credits a spin the
        // credit outlasts all 100000 turns.
        a.win = 0;
        ASSERT_TRUE(tz().answer(a, "ROTA", "", random));
        ++spins;
    }
    ASSERT_TRUE(a.bonusPending);
    const int64_t lineWin = a.win;
    const auto bons = tz().answer(a, "BONS", "", random);
    ASSERT_TRUE(bons);
    const auto f = split(*bons, ' ');
    ASSERT_GE(f.size(), 3u);
    EXPECT_EQ(f[0], "BONS");
    // The game is rebuilt from the reply alone, lives first and then one symbol:count:prize group
    // per spin, so the count shows what a client would work out.
    TazzeliRules::Bonus b;
    b.lives = std::stoi(f[1]);
    for (size_t i = 2; i < f.size(); ++i) {
        const auto p = split(f[i], ':');
        ASSERT_EQ(p.size(), 3u) << f[i];
        b.spins.push_back({std::stoi(p[0]), std::stoi(p[1]), std::stoll(p[2])});
    }
    EXPECT_EQ(a.win, lineWin + TazzeliRules::counted(b) * 27);
    EXPECT_FALSE(a.bonusPending);
    // No super game follows here, so the win can be taken straight after BONS.
    EXPECT_EQ(a.state, 0);
    EXPECT_EQ(tz().answer(a, "BONS", "", random), "ERRO BONS 2");
    const int64_t credit = a.credit;
    const int64_t win = a.win;
    EXPECT_EQ(tz().answer(a, "TAKE", "", random), "TAKE " + std::to_string(win));
    EXPECT_EQ(a.credit, credit + win);
}

}  // namespace
