/*
 * Tests the shared slot maths on the OSTRAVIN design at two levels: direct calls that evaluate a
 * window, a card or a bonus, and text commands answered on a SlotAccount. The account carries
 * credit, held win, bet, lines and state from one command to the next, so the order of commands
 * matters. A spin's win is held until TAKE moves it to the credit; a bonus, a super game or a risk
 * game has to finish first. Seeded generators make the draws repeatable, and the wide bounds on
 * counts allow for chance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "devserver/MachineDesigns.h"
#include "devserver/SlotMath.h"
#include "tests/app/devserver_math/ReplyFields.h"

namespace {

using devserver::SlotAccount;
using devserver::SlotDesign;
using devserver::SlotMath;
using Window = std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS>;

using devserver_math_test::split;

const SlotMath& ot() {
    static const SlotMath m(SlotDesign::forGame("OSTRAVIN"));
    return m;
}

// Every row of every reel the same symbol, but for the given cells.
Window filled(int symbol) {
    Window w{};
    for (auto& reel : w) reel.fill(symbol);
    return w;
}

TEST(SlotMath, ReturnsBetweenNinetyAndNinetyEightPercentOverAMillionSpins) {
    SlotMath::Random random(12345);
    int64_t staked = 0;
    int64_t paid = 0;
    const int64_t bet = 1;
    const int64_t lines = 9;
    for (int i = 0; i < 1000000; ++i) {
        staked += bet * lines;
        const auto s = ot().spin(bet, lines, random);
        paid += s.lineWin;
        if (s.bonus) {
            // The picks are drawn from the generator that also drives the spins, and a super prize
            // is drawn only when the outcome grants one. Both count in total bets, hence the
            // factor of 9 below.
            const auto o = ot().bonusOutcome(ot().bonusPicks(random), false);
            int64_t prize = o.counted;
            if (o.super) prize += ot().superPrize(random);
            paid += prize * bet * lines;
        }
    }
    const double rtp = static_cast<double>(paid) / static_cast<double>(staked);
    EXPECT_GE(rtp, 0.90);
    EXPECT_LE(rtp, 0.98);
}

// A line item reads L, symbol, line, credits, then the row on each reel of the run with a dash
// where the run has ended. The credits already include the bet: 900 for four 8s at bet 2 means 450
// at bet 1.
TEST(SlotMath, PaysRunsFromTheLeftOnTheLinesInPlay) {
    struct Case {
        const char* name;
        Window window;
        int64_t bet;
        int64_t lines;
        std::vector<std::string> items;
        int64_t win;
    };
    Window middle = filled(1);
    for (int r = 0; r < 4; ++r) middle[static_cast<size_t>(r)][1] = 8;  // four 8s on line 1
    Window vee = filled(2);
    // Line 4 runs top, middle, bottom, middle, top: five 7s there; the rest mixes 2 and 3.
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k) vee[static_cast<size_t>(r)][static_cast<size_t>(k)] = (r + k) % 2 ? 2 : 3;
    const int rows4[5] = {0, 1, 2, 1, 0};
    for (int r = 0; r < 5; ++r) vee[static_cast<size_t>(r)][static_cast<size_t>(rows4[r])] = 7;
    // No two neighbouring reels share a symbol, so only the scatters count.
    const Window scatters = {{{0, 1, 2}, {3, 4, 5}, {6, 0, 7}, {8, 1, 2}, {3, 4, 0}}};
    Window broken = filled(5);
    // Reel 2 holds no 5 in any row, so a run of 5s from the left is one long on every line,
    // whatever follows on reels 3 to 5.
    broken[1][0] = broken[1][1] = broken[1][2] = 6;
    const Case cases[] = {
        {"four in a row on the middle line", middle, 2, 1, {"L:8:1:900:1111-"}, 900},
        {"five 7s on line 4 only when it is in play", vee, 1, 3, {}, 0},
        {"five 7s on line 4", vee, 3, 5, {"L:7:4:2700:01210"}, 2700},
        {"three scatters anywhere", scatters, 1, 9, {}, 0},
        {"a run broken on reel 2 pays nothing", broken, 1, 9, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = ot().evaluate(c.window, c.bet, c.lines);
        auto items = s.items;
        // The bonus item comes last, after the line items. It is taken off here so that the cases
        // list line items only.
        if (s.bonus) {
            ASSERT_FALSE(items.empty());
            EXPECT_EQ(items.back(), "B:0");
            items.pop_back();
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(s.lineWin, c.win);
        EXPECT_EQ(s.bonus, std::string(c.name) == "three scatters anywhere");
    }
    // All nine lines of five 8s: 9 x 1800 at bet 25 is over the highest win, which caps it.
    EXPECT_EQ(ot().evaluate(filled(8), 25, 9).lineWin, 250000);
}

// The reply is the command, five strips with their stops joined by colons, then the items. A strip
// ends with the stops that stay in view, in the order bottom, middle, top, which is why the top
// row is at index 31 and the bottom at 29.
TEST(SlotMath, ASpinsStripsEndInItsWindowAndTheStillWindowListsItBottomUp) {
    SlotMath::Random random(7);
    SlotAccount a;
    a.credit = 1000;
    const auto reply = ot().answer(a, "ROTA", "", random);
    ASSERT_TRUE(reply);
    const auto tokens = split(*reply, ' ');
    ASSERT_GE(tokens.size(), 6u);
    EXPECT_EQ(tokens[0], "ROTA");
    std::string still;
    for (int r = 0; r < 5; ++r) {
        const auto strip = split(tokens[static_cast<size_t>(r + 1)], ':');
        ASSERT_EQ(strip.size(), static_cast<size_t>(SlotDesign::STRIP_SENT));
        const auto& w = a.window[static_cast<size_t>(r)];
        EXPECT_EQ(strip[31], std::to_string(w[0]));  // top
        EXPECT_EQ(strip[30], std::to_string(w[1]));
        EXPECT_EQ(strip[29], std::to_string(w[2]));  // bottom
        still += (r ? " " : "") + strip[29] + " " + strip[30] + " " + strip[31];
    }
    EXPECT_EQ(SlotMath::windowText(a.window), still);
    // A new account plays bet 1 on 9 lines, so the spin costs 9 credits.
    EXPECT_EQ(a.credit, 1000 - 9);
    // The items are the spin's wins, their sum held as the win.
    int64_t sum = 0;
    for (size_t i = 6; i < tokens.size(); ++i) {
        const auto f = split(tokens[i], ':');
        // A bonus item carries no credits, so only the L items are added.
        if (f[0] == "L") sum += std::stoll(f[3]);
    }
    EXPECT_EQ(a.win, sum);
}

TEST(SlotMath, TheSessionsCommandsInTheirWireForms) {
    struct Step {
        const char* command;
        const char* text;
        std::optional<std::string> reply;
    };
    SlotMath::Random random(3);
    SlotAccount a;
    a.credit = 100;
    a.bet = 24;
    a.lines = 9;
    // The steps run in order on one account, so each depends on those before it. Error 5 is a
    // number out of range, 6 a text that is no number, 8 too little credit and 2 a command the
    // state does not allow. FING is not answered at all, which differs from an error reply. SMXB
    // answers 1 when it could set a bet, and the bet itself is read with GETB.
    const Step steps[] = {
        {"GALL", "", "GALL 0 100 0 24 9"},
        {"ROTA", "", "ERRO ROTA 8"},  // 216 is more than the credit
        {"GETC", "", "GETC 100"},
        {"NBET", "", "NBET 25"},
        {"NBET", "", "NBET 1"},  // past the highest bet it starts again
        {"SETB", "30", "ERRO SETB 5"},
        {"SETB", "x", "ERRO SETB 6"},
        {"SETB", "3", "SETB 3"},
        {"GETB", "", "GETB 3"},
        {"SETL", "0", "ERRO SETL 5"},
        {"SETL", "", "ERRO SETL 6"},
        {"SETL", "5", "SETL 5"},
        {"GETL", "", "GETL 5"},
        {"SMXB", "", "SMXB 1"},  // 100 / 5 lines: 20 a line
        {"GETB", "", "GETB 20"},
        {"SETL", "9", "SETL 9"},
        {"FING", "", std::nullopt},
        {"TAKE", "", "TAKE 0"},
        {"BONS", "", "ERRO BONS 2"},
        {"RISK", "", "ERRO RISK 2"},  // nothing to risk
        {"ENDR", "", "ERRO ENDR 2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.command) + " " + s.text);
        EXPECT_EQ(ot().answer(a, s.command, s.text, random), s.reply);
    }
    EXPECT_EQ(a.credit, 100);
    a.credit = 5;
    // 5 credits over 9 lines come to less than 1 a line, so SMXB answers 0 and leaves the bet at
    // 20.
    EXPECT_EQ(ot().answer(a, "SMXB", "", random), "SMXB 0");  // not even the lowest bet on 9 lines
    EXPECT_EQ(a.bet, 20);
}

TEST(SlotMath, AWinIsHeldUntilTakenOrRiskedAndNothingElseMovesMeanwhile) {
    SlotMath::Random random(1);
    SlotAccount a;
    a.credit = 1000000;
    // Spin until a line win without a bonus comes.
    for (int i = 0; i < 1000 && (a.win == 0 || a.bonusPending); ++i) {
        // The order matters: a pending bonus blocks TAKE, and a held win blocks ROTA. So the bonus
        // is played first, then the win is taken, and only then can the next spin run.
        if (a.bonusPending) ot().answer(a, "BONS", "", random);
        if (a.win > 0) ot().answer(a, "TAKE", "", random);
        ot().answer(a, "ROTA", "", random);
    }
    ASSERT_GT(a.win, 0);
    ASSERT_FALSE(a.bonusPending);
    const int64_t win = a.win;
    const int64_t credit = a.credit;
    // With a win held, spinning or changing the bet or the lines is refused with error 2, while
    // GALL and GETW still answer.
    for (const char* c : {"ROTA", "NBET", "SMXB"})
        EXPECT_EQ(ot().answer(a, c, "", random), "ERRO " + std::string(c) + " 2");
    EXPECT_EQ(ot().answer(a, "SETL", "3", random), "ERRO SETL 2");
    EXPECT_EQ(ot().answer(a, "GALL", "", random),
              "GALL 0 " + std::to_string(credit) + " " + std::to_string(win) + " 1 9");
    // The risk game opens on it and ends with the win unchanged.
    const auto risk = ot().answer(a, "RISK", "", random);
    ASSERT_TRUE(risk);
    EXPECT_EQ(risk->substr(0, 5), "RISK ");
    EXPECT_EQ(ot().answer(a, "TAKE", "", random), "ERRO TAKE 2");
    EXPECT_EQ(ot().answer(a, "GETW", "", random), "GETW " + std::to_string(win));
    EXPECT_EQ(ot().answer(a, "ENDR", "", random), "ENDR");
    EXPECT_EQ(ot().answer(a, "TAKE", "", random), "TAKE " + std::to_string(win));
    EXPECT_EQ(a.credit, credit + win);
    EXPECT_EQ(a.win, 0);
}

TEST(SlotMath, ABonusSpinPaysItsPicksInTotalBetsOnTopOfTheLineWins) {
    SlotMath::Random random(2);
    SlotAccount a;
    a.credit = 10000000;
    a.bet = 2;
    int spins = 0;
    while (!a.bonusPending && spins < 100000) {
        // Dropping the win takes the place of a TAKE, so the next ROTA is not refused. At 18
        // credits a spin, 100000 spins cost at most 1800000, so the credit lasts the whole loop.
        a.win = 0;
        ASSERT_TRUE(ot().answer(a, "ROTA", "", random));
        ++spins;
    }
    ASSERT_TRUE(a.bonusPending);
    EXPECT_EQ(a.state, 2);
    EXPECT_EQ(ot().answer(a, "TAKE", "", random), "ERRO TAKE 2");
    const int64_t lineWin = a.win;
    const auto bons = ot().answer(a, "BONS", "", random);
    ASSERT_TRUE(bons);
    const auto f = split(*bons, ' ');
    ASSERT_EQ(f.size(), 5u);
    std::vector<int64_t> picks;
    for (size_t i = 1; i < f.size(); ++i) {
        const int64_t p = std::stoll(f[i]);
        EXPECT_TRUE(p == 0 || (p >= 2 && p <= 25)) << p;  // fits the safes' two places
        picks.push_back(p);
    }
    const auto o = ot().bonusOutcome(picks, false);
    // The bonus adds to the line win of the spin that opened it, at a total bet of 2 x 9 = 18
    // credits.
    EXPECT_EQ(a.win, lineWin + o.counted * 18);
    EXPECT_EQ(a.superPending, o.super);
    EXPECT_EQ(ot().answer(a, "BONS", "", random), "ERRO BONS 2");
}

TEST(SlotMath, TheSameSeedPlaysTheSameSpins) {
    auto play = [](uint64_t seed) {
        SlotMath::Random random(seed);
        SlotAccount a;
        a.credit = 100000;
        std::vector<std::string> out;
        for (int i = 0; i < 20; ++i) {
            // Win, pending bonus and state are cleared before each spin, so that all 20 are really
            // played instead of being refused because of what the last one left.
            a.win = 0;
            a.bonusPending = false;
            a.state = 0;
            out.push_back(*ot().answer(a, "ROTA", "", random));
        }
        return out;
    };
    EXPECT_EQ(play(9), play(9));
    EXPECT_NE(play(9), play(10));
}

TEST(SlotMath, OTsReelsReorderedKeepTheirCountsAndPays) {
    const SlotDesign& base = SlotDesign::forGame("OSTRAVIN");
    for (const uint64_t seed : {11u, 12u}) {
        SCOPED_TRACE(seed);
        const SlotDesign d = devserver::reorderedOstravin(seed);
        EXPECT_NE(d.strips, base.strips);
        for (size_t r = 0; r < 5; ++r) {
            // Both strips are copies, so sorting them to compare the symbol counts leaves the
            // designs as they are.
            auto a = d.strips[r];
            auto b = base.strips[r];
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b) << r;
        }
        EXPECT_EQ(d.helpText(), base.helpText());
    }
}

// Three limits come first: lowest bet, highest bet and highest win. Then each paying symbol has
// three numbers, so the eighth starts at 3 + 7 x 3 = 24 and its pay for three in a row is at 26.
TEST(SlotMath, ThePayDataListsTheLimitsAndTheTable) {
    const auto f = split(SlotDesign::forGame("OSTRAVIN").helpText(), ' ');
    // Two pages of four symbols, each paying five, four and three in a row; the scatter pays none.
    ASSERT_EQ(f.size(), 3u + 24u);
    EXPECT_EQ(f[0], "1");
    EXPECT_EQ(f[1], "25");
    EXPECT_EQ(f[2], "250000");
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ((std::vector<std::string>(f.begin() + 3, f.begin() + 6)), (std::vector<std::string>{"100", "45", "20"}));
    EXPECT_EQ(f[3 + 7 * 3], "1800");  // five 8s
    EXPECT_EQ(f[26], "135");          // three 8s
}

// A session holding a win, in its risk game with the given dealer card.
SlotAccount risking(int64_t win, int dealer) {
    SlotAccount a;
    a.credit = 1000;
    a.win = win;
    // State 1 is the open risk game; OPCA is refused with error 2 in state 0.
    a.state = 1;
    a.dealer = dealer;
    return a;
}

// A card is a number from 0 to 51: divided by 13 it gives the suit digit, and the remainder plus 2
// is the rank in hex. So 51 is suit 3 and 12 + 2 = 14, written 3E, and 25 has rank 14.
TEST(SlotMath, CardCodesCarryTheSuitAndTheRank) {
    EXPECT_EQ(SlotMath::cardCode(0), "02");
    EXPECT_EQ(SlotMath::cardCode(12), "0E");  // the ace of spades
    EXPECT_EQ(SlotMath::cardCode(13), "12");
    EXPECT_EQ(SlotMath::cardCode(51), "3E");
    EXPECT_EQ(SlotMath::cardRank(25), 14);
}

// The rounds step through all 52 dealer cards and all four positions. The reply lists the chosen
// card, the dealer's, the three others and, if the game goes on, the next dealer's card. That
// makes seven words after a win or a tie and six after a loss.
TEST(SlotMath, ARiskRoundDoublesTiesOrLosesTheWinByTheCardsDealt) {
    SlotMath::Random random(3);
    int won = 0, lost = 0, tied = 0;
    for (int round = 0; round < 400; ++round) {
        SlotAccount a = risking(100, round % 52);
        const auto reply = ot().answer(a, "OPCA", std::to_string(1 + round % 4), random);
        ASSERT_TRUE(reply);
        const auto f = split(*reply, ' ');
        ASSERT_GE(f.size(), 6u) << *reply;
        ASSERT_EQ(f[0], "OPCA");
        EXPECT_EQ(f[2], SlotMath::cardCode(round % 52));  // the dealer's card
        // Five distinct cards besides the dealer's (the chosen one, the three others, the next).
        std::vector<std::string> codes(f.begin() + 1, f.end());
        // std::unique only finds equal neighbours, so the codes are sorted first.
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(std::unique(codes.begin(), codes.end()), codes.end()) << *reply;
        // The rank is the second character, read as hex: "0E" gives 14. The dealer's rank comes
        // from the card number, so the two sides are worked out separately.
        const int ours = std::stoi(f[1].substr(1), nullptr, 16), theirs = 2 + (round % 52) % 13;
        if (ours > theirs) {
            ++won;
            EXPECT_EQ(a.win, 200);
            EXPECT_EQ(f.size(), 7u);  // the next dealer's card: the game goes on
            EXPECT_EQ(a.state, 1);
            EXPECT_EQ(SlotMath::cardCode(a.dealer), f[6]);
        } else if (ours == theirs) {
            ++tied;
            EXPECT_EQ(a.win, 100);
            EXPECT_EQ(f.size(), 7u);
        } else {
            ++lost;
            EXPECT_EQ(a.win, 0);
            EXPECT_EQ(f.size(), 6u);  // no further card; the risk game is over
            EXPECT_EQ(a.state, 0);
        }
        EXPECT_EQ(a.credit, 1000);  // nothing is paid before the take
    }
    // Over dealer cards of every rank, winning and losing are about as likely; ties are rarer.
    EXPECT_GT(won, 140);
    EXPECT_GT(lost, 140);
    // Three of the 51 remaining cards share the dealer's rank, so about 400 x 3 / 51 = 24 ties are
    // expected, and about 188 wins and as many losses.
    EXPECT_GT(tied, 10);
    EXPECT_LT(tied, 60);
}

TEST(SlotMath, TheChosenCardIsFairAcrossThePositions) {
    SlotMath::Random random(9);
    std::array<int, 15> ranks{};
    for (int round = 0; round < 2600; ++round) {
        SlotAccount a = risking(10, 0);
        const auto f = split(*ot().answer(a, "OPCA", std::to_string(1 + round % 4), random), ' ');
        ++ranks[static_cast<size_t>(std::stoi(f[1].substr(1), nullptr, 16))];
    }
    // 51 cards without the dealer's two of spades: three twos, four of every other rank.
    EXPECT_GT(ranks[2], 100);
    EXPECT_LT(ranks[2], 210);
    // With 2600 rounds a rank with four cards left should come up about 2600 x 4 / 51 = 204 times,
    // and the twos about 153 times.
    for (int r = 3; r <= 14; ++r) {
        EXPECT_GT(ranks[static_cast<size_t>(r)], 150) << r;
        EXPECT_LT(ranks[static_cast<size_t>(r)], 260) << r;
    }
}

TEST(SlotMath, TheRiskGameEndsAtTheHighestWinAndRefusesWhatDoesNotFit) {
    SlotMath::Random random(5);
    // A win that doubles past half the highest win is the last round's.
    for (int round = 0; round < 50; ++round) {
        SlotAccount a = risking(200000, 0);  // the dealer's two: nothing lower
        const auto f = split(*ot().answer(a, "OPCA", "2", random), ' ');
        if (f[1].substr(1) == "2") continue;  // a tie goes on
        // Doubling 200000 would give 400000, so the win is cut to 250000. At the highest win there
        // is nothing left to play for: no next card is dealt and the account can take at once.
        EXPECT_EQ(a.win, 250000);
        EXPECT_EQ(f.size(), 6u);
        EXPECT_EQ(a.state, 0);
        EXPECT_EQ(ot().answer(a, "TAKE", "", random), "TAKE 250000");
        EXPECT_EQ(a.credit, 251000);
    }
    SlotAccount a = risking(100, 5);
    // There are four positions, so 5 is out of range, and an empty text or "x" is no number. None
    // of these refusals touches the win, as the last check shows.
    EXPECT_EQ(ot().answer(a, "OPCA", "5", random), "ERRO OPCA 5");
    EXPECT_EQ(ot().answer(a, "OPCA", "", random), "ERRO OPCA 6");
    EXPECT_EQ(ot().answer(a, "OPCA", "x", random), "ERRO OPCA 6");
    a.state = 0;
    EXPECT_EQ(ot().answer(a, "OPCA", "1", random), "ERRO OPCA 2");
    EXPECT_EQ(a.win, 100);
}

}  // namespace

// With the fuse, {5, 0, 10, 15} counts 5 + 10 + 15 = 30 and still earns the super game, since the
// loss was saved. A second loss ends the count at 5. Picks after the end add nothing, so the 25 in
// {5, 0, 25, 10} is ignored. A list of one won pick counts its 5 but does not earn the super game.
TEST(SlotMath, TheBonusCountsUpToTheFirstUnsavedLossAndTheSuperGameNeedsEveryPickWon) {
    struct Case {
        std::vector<int64_t> picks;
        bool fuse;
        int64_t counted;
        bool super;
    };
    for (const Case& c : {Case{{5, 10, 15, 20}, false, 50, true}, Case{{5, 0, 10, 15}, true, 30, true},
                          Case{{5, 0, 0, 15}, true, 5, false}, Case{{0, 5, 5, 5}, false, 0, false},
                          Case{{5, 0, 25, 10}, false, 5, false}, Case{{5}, false, 5, false}}) {
        const auto o = ot().bonusOutcome(c.picks, c.fuse);
        EXPECT_EQ(o.counted, c.counted);
        EXPECT_EQ(o.super, c.super);
    }
}

// Starts each account straight in a pending bonus, with the fuse off and on in turn. The outcome
// worked out from the reply's picks must agree with the account on both the win and the super game
// before the test goes on.
TEST(SlotMath, ASuperGameFollowsItsBonusOnlyByTheRuleAndIsHeldUntilTaken) {
    SlotMath::Random random(3);
    int supers = 0;
    for (int round = 0; round < 200; ++round) {
        SlotAccount a;
        a.credit = 1000;
        a.bonusPending = true;
        a.state = 2;
        a.fuse = round % 2;
        const auto bons = ot().answer(a, "BONS", "", random);
        ASSERT_TRUE(bons);
        std::vector<int64_t> picks;
        for (const auto& f : split(bons->substr(5), ' ')) picks.push_back(std::stoll(f));
        const auto o = ot().bonusOutcome(picks, a.fuse > 0);
        ASSERT_EQ(a.superPending, o.super);
        ASSERT_EQ(a.win, o.counted * 9);
        // Without a super game SBNS is refused, and the round ends there.
        if (!o.super) {
            EXPECT_EQ(ot().answer(a, "SBNS", "", random), "ERRO SBNS 2");
            continue;
        }
        ++supers;
        EXPECT_EQ(a.state, 3);
        EXPECT_EQ(ot().answer(a, "TAKE", "", random), "ERRO TAKE 2");
        const int64_t before = a.win;
        const auto sbns = ot().answer(a, "SBNS", "", random);
        ASSERT_TRUE(sbns);
        const int64_t prize = std::stoll(sbns->substr(5));
        EXPECT_TRUE(prize == 0 || (prize >= 5 && prize <= 25));  // fits the doors' five places
        EXPECT_EQ(a.win, before + prize * 9);
        EXPECT_EQ(ot().answer(a, "TAKE", "", random), "TAKE " + std::to_string(before + prize * 9));
        EXPECT_EQ(a.credit, 1000 + before + prize * 9);
    }
    EXPECT_GT(supers, 10);
}
