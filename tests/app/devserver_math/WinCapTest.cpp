/*
 * Checks that no win passes a design's highest win and that replies stay true when the limit cuts
 * a prize. Accounts are set up with a held win just below the limit, a bonus or super game is
 * answered, and the reply is counted the way a client would. That count must equal the credits the
 * account gained, so a cut has to show in the reply as well as in the win. The last test checks
 * the same for the line items of a single spin.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devserver/BrambloMath.h"
#include "devserver/PellidorMath.h"
#include "devserver/SlotMath.h"
#include "devserver/TazzeliRules.h"
#include "devserver/VorrickRules.h"
#include "tests/app/devserver_math/ReplyFields.h"

namespace {

using devserver::SlotAccount;
using devserver::SlotDesign;
using devserver::SlotMath;

using devserver_math_test::split;

std::vector<int64_t> numbers(const std::vector<std::string>& words, size_t from) {
    std::vector<int64_t> out;
    for (size_t i = from; i < words.size(); ++i) out.push_back(std::stoll(words[i]));
    return out;
}

// What a client counts of a reply: the reply's words after the command, the account as it was
// before the reply, and the total bet; in credits.
using Reader = std::function<int64_t(const std::vector<std::string>&, const SlotAccount&, int64_t)>;

struct Machine {
    const char* game;
    Reader bons;
};

const Machine kMachines[] = {
    {"OSTRAVIN",
     [](const std::vector<std::string>& w, const SlotAccount& a, int64_t total) {
         // Built on the first call and kept, since bonusOutcome is called on a SlotMath, while the
         // other machines' readers use static functions.
         static const SlotMath m(SlotDesign::forGame("OSTRAVIN"));
         return m.bonusOutcome(numbers(w, 0), a.fuse > 0).counted * total;
     }},
    {"PELLIDOR",
     [](const std::vector<std::string>& w, const SlotAccount& a, int64_t total) {
         // Takes the fuse as a number, not as a yes or no, because in this game a fuse of 2 does
         // not act like a fuse of 1.
         return devserver::PellidorRules::outcome(numbers(w, 0), a.fuse).counted * total;
     }},
    {"BRAMBLO",
     [](const std::vector<std::string>& w, const SlotAccount& a, int64_t total) {
         return devserver::BrambloRules::outcome(numbers(w, 0), a.fuse > 0).counted * total;
     }},
    {"VORRICK",
     [](const std::vector<std::string>& w, const SlotAccount& a, int64_t total) {
         // play works on a copy because the account handed in is const. Its values start at the
         // fourth word, and its result is already in credits, so it is not multiplied by the total
         // bet.
         SlotAccount played = a;
         return devserver::VorrickRules::play(played, numbers(w, 3), total);
     }},
    {"TAZZELI",
     [](const std::vector<std::string>& w, const SlotAccount&, int64_t total) {
         devserver::TazzeliRules::Bonus b;
         // The first word is the number of lives and the rest are spins, so the loop starts at 1.
         b.lives = std::stoi(w[0]);
         for (size_t i = 1; i < w.size(); ++i) {
             const auto p = split(w[i], ':');
             b.spins.push_back({std::stoi(p[0]), std::stoi(p[1]), std::stoll(p[2])});
         }
         return devserver::TazzeliRules::counted(b) * total;
     }},
};

// A held win that leaves room for `room` total bets and a few credits more.
SlotAccount nearTheCap(const SlotDesign& d, int64_t room, int64_t fuse) {
    SlotAccount a;
    a.credit = 1000;
    a.bet = 25;
    a.lines = 9;
    // The total bet is 25 x 9 = 225. With a highest win of 250000 and room 3 the held win is
    // 250000 - 675 - 7 = 249318: three total bets fit and a fourth does not. The 7 left over
    // checks that a prize counted in total bets is cut to whole ones.
    a.win = d.maxWin - room * 225 - 7;
    a.fuse = fuse;
    a.bonusPending = true;
    a.state = 2;
    return a;
}

TEST(WinCap, NearTheHighestWinEveryBonusReplyPaysWhatItSaysAndNoMore) {
    for (const Machine& m : kMachines) {
        SCOPED_TRACE(m.game);
        const SlotMath math(SlotDesign::forGame(m.game));
        const int64_t maxWin = math.design().maxWin;
        SlotMath::Random random(31);
        int capped = 0;  // games whose draw the cap cut
        for (const int64_t room : {0, 1, 3, 10, 40}) {
            for (int round = 0; round < 60; ++round) {
                SCOPED_TRACE("room " + std::to_string(room) + " round " + std::to_string(round));
                SlotAccount a = nearTheCap(math.design(), room, round % 2);
                // Indicators part-filled, as earlier games leave them.
                a.counters["vc.ind1.level"] = 4;
                a.counters["vc.ind1.total"] = 2000;
                // Copied before the answer, because BONS changes the account and the reader needs
                // the win, fuse and counters the reply was worked out from.
                const SlotAccount before = a;
                const auto reply = math.answer(a, "BONS", "", random);
                ASSERT_TRUE(reply && reply->rfind("BONS ", 0) == 0) << reply.value_or("none");
                const int64_t paid = m.bons(split(reply->substr(5), ' '), before, 225);
                // Were only the win cut and not the reply, the count would come out above what the
                // account gained and fail here.
                EXPECT_EQ(a.win, before.win + paid) << *reply;
                EXPECT_LE(a.win, maxWin);
                capped += a.win > maxWin - 225;
            }
        }
        EXPECT_GT(capped, 0);
    }
}

TEST(WinCap, SuperPrizesAndLocksStopAtTheHighestWin) {
    struct Case {
        const char* game;
        const char* command;
        const char* text;
        // The credits the reply's first value stands for at the total bet.
        int64_t (*credits)(int64_t value, int64_t total);
    };
    // Two ways to read a reply's first value at a total bet of 225: as total bets, where 2 stands
    // for 450 credits, or as credits outright, as VORRICK's SBNS gives them. The unary plus in the
    // table turns each lambda into the plain function pointer the field holds.
    auto bets = [](int64_t v, int64_t total) { return v * total; };
    auto asIs = [](int64_t v, int64_t) { return v; };
    const Case cases[] = {
        {"OSTRAVIN", "SBNS", "", +bets}, {"PELLIDOR", "SBNS", "", +bets}, {"BRAMBLO", "SBNS", "", +bets},
        {"VORRICK", "BNSO", "1", +bets}, {"VORRICK", "SBNS", "", +asIs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " " + c.command);
        const SlotMath math(SlotDesign::forGame(c.game));
        SlotMath::Random random(5);
        for (const int64_t room : {0, 1, 2, 6}) {
            for (int round = 0; round < 40; ++round) {
                SlotAccount a = nearTheCap(math.design(), room, 0);
                // Moves the account from a waiting bonus to a waiting super game, state 3, in
                // which the commands of this table are answered.
                a.bonusPending = false;
                a.superPending = true;
                a.state = 3;
                a.counters["vc.lock"] = std::string(c.command) == "SBNS" ? 5 : 2;
                const int64_t before = a.win;
                const auto reply = math.answer(a, c.command, c.text, random);
                ASSERT_TRUE(reply && reply->rfind(c.command, 0) == 0) << reply.value_or("none");
                const auto w = split(*reply, ' ');
                // A reply without a value counts as 0, so the win must then be unchanged.
                const int64_t value = w.size() > 1 ? std::stoll(w[1]) : 0;
                EXPECT_EQ(a.win, before + c.credits(value, 225)) << *reply;
                EXPECT_LE(a.win, math.design().maxWin);
            }
        }
    }
}

TEST(WinCap, TheLineItemsOfASpinAddUpToTheWinItHolds) {
    // Five 8s on every line at the highest bet pay far more than the highest win.
    const SlotMath bb(SlotDesign::forGame("BRAMBLO"));
    std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS> w{};
    for (auto& reel : w) reel.fill(8);
    const auto spin = bb.evaluate(w, 25, 9);
    int64_t listed = 0;
    for (const auto& item : spin.items) {
        const auto f = split(item, ':');
        // The window holds no scatter, so a bonus item cannot appear among the items.
        ASSERT_EQ(f[0], "L");
        const int64_t amount = std::stoll(f[3]);
        EXPECT_GT(amount, 0) << item;
        listed += amount;
    }
    EXPECT_EQ(spin.lineWin, bb.design().maxWin);
    // The first two lines use up the highest win, and the other seven are left out of the list
    // instead of being shown with 0.
    EXPECT_EQ(listed, spin.lineWin);
    EXPECT_EQ(spin.items.size(), 2u);  // 125 000 twice; the rest of the lines pay nothing more
}

}  // namespace
