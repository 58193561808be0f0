/*
 * Plays the bonus pick games of four slot machines against doubles of the shell around them. The
 * first half is one parameterized suite over `kMembers`: a test resets a game, feeds it a BONS
 * reply, advances frames and reads the commands, errors, win and next screen the shell recorded.
 * The second half is a typed suite for the three machines that lead on to a super game. It plays
 * both games on replies drawn by the dev server's math, so that the win on each side can be
 * compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/slots/frame/BonusGameFamily.h"
#include "app/slots/frame/MathLine.h"
#include "app/slots/machines/bb/BonusGameBB.h"
#include "app/slots/machines/bb/SuperGameBB.h"
#include "app/slots/machines/ot/myBonusGameOT.h"
#include "app/slots/machines/ot/mySuperGameOT.h"
#include "app/slots/machines/pd/myBonusGamePD.h"
#include "app/slots/machines/pd/mySuperGamePD.h"
#include "app/slots/machines/vc/myBonusGameVC.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "devserver/SlotMath.h"
#include "runtime/clip/Clip.h"
#include "tests/app/machines/BonusScreens.h"
#include "tests/app/slots_frame/BonusShellDouble.h"

namespace {

using app::BonusGameFamily;
using app::BonusModes;
using app::IGameShell;
using app::QuibloButtons;
using Lines = std::vector<std::string>;

// One member of the pick family on its own art, with a reply that wins every pick.
struct Member {
    const char* name;
    const char* symbol;
    int picks;
    uint32_t digits;  // of a prize display
    std::function<std::unique_ptr<BonusGameFamily>(rt::Clip*, IGameShell*)> make;
    std::string reply;            // the BONS arguments
    std::vector<int64_t> values;  // the values it plays, in pick order
    int screen;                   // where the game goes after the count
    const char* error;            // what the error recovery is told of a reply it cannot play
};

template <class G>
std::unique_ptr<BonusGameFamily> build(rt::Clip* c, IGameShell* s) {
    return std::make_unique<G>(c, s);
}

// VC differs from the other three: its reply has three fields ahead of the five prize values, it
// goes back to the main screen instead of a super game, and it reports its own error word.
const Member kMembers[] = {
    {"OT", "BonusGameOT", 4, 2, &build<app::myBonusGameOT>, "3 5 7 9", {3, 5, 7, 9}, IGameShell::SUPER, "BONS"},
    {"PD", "BonusGamePD", 5, 6, &build<app::myBonusGamePD>, "2 3 5 5 10", {2, 3, 5, 5, 10}, IGameShell::SUPER, "BONS"},
    {"BB", "BonusGameBB", 5, 2, &build<app::BonusGameBB>, "2 3 4 5 6", {2, 3, 4, 5, 6}, IGameShell::SUPER, "BONS"},
    {"VC",
     "BonusGameVC",
     5,
     2,
     &build<app::myBonusGameVC>,
     "0:0 0:0 0:0 5 10 15 20 25",
     {5, 10, 15, 20, 25},
     IGameShell::MAIN,
     app::myBonusGameVC::BONS_ERROR},
};

std::string trimmed(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

class BonusFamily : public slottest::WidgetWorld, public ::testing::WithParamInterface<Member> {
protected:
    std::unique_ptr<slottest::GameShellDouble> main;
    rt::Clip* clip = nullptr;
    std::unique_ptr<BonusGameFamily> game;

    void SetUp() override {
        WidgetWorld::SetUp();
        main = std::make_unique<slottest::GameShellDouble>(context());
        main->panel = panel.get();
        clip = &stage.root().add(library.create(GetParam().symbol, "bonus"));
        game = GetParam().make(clip, main.get());
    }
    void TearDown() override { game->remove(); }
    void frame() {
        pulse.tick();
        game->update();
    }
    // Asks before each frame and once more after the last, so a condition that already holds costs
    // no frame. The bound turns a stuck game into a failed test instead of an endless loop.
    bool until(const std::function<bool()>& done, int bound = 8000) {
        for (int i = 0; i < bound; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // `i` counts from 0 but the clips are named from 1: `prize(0)` reads "prize1".
    std::string prize(int i) const {
        return trimmed(
            slottest::glyphs(clip->childClip("prize" + std::to_string(i + 1)), static_cast<int>(GetParam().digits)));
    }
};

TEST_P(BonusFamily, TheStartAsksForTheResultAndOffersThePicksOnlyOnceItIsThere) {
    const Member& m = GetParam();
    game->reset();
    EXPECT_EQ(main->sent, std::vector<std::string>{"BONS"});
    EXPECT_EQ(game->mode(), BonusGameFamily::INIT);
    frame();
    for (int i = 0; i < m.picks; ++i) EXPECT_FALSE(panel->isEnabled(static_cast<uint32_t>(i))) << i;
    game->onMath("BONS", m.reply);
    game->onMath("BONS", m.reply);  // a second reply is not read
    frame();
    EXPECT_EQ(game->mode(), BonusGameFamily::WAIT);
    for (int i = 0; i < m.picks; ++i) EXPECT_TRUE(panel->isEnabled(static_cast<uint32_t>(i))) << i;
    EXPECT_EQ(main->sent, std::vector<std::string>{"BONS"});
    EXPECT_TRUE(main->errors.empty());
}

TEST_P(BonusFamily, AReplyThatCannotBePlayedEndsInTheErrorRecoveryAndReadsNothingMore) {
    const Member& m = GetParam();
    // Stray letters, signs, a decimal point, a doubled space and a ten-digit number are all
    // refused, while PD's seven-digit value further down is still played.
    for (const char* bad : {"", "x", "3 -1 2 2", "1234567890", "5 x", "5 -1", "5  10", "1.5", "+5"}) {
        SCOPED_TRACE(std::string("'") + bad + "'");
        main->errors.clear();
        game->reset();
        game->onMath("BONS", bad);
        EXPECT_EQ(main->errors, Lines{m.error});
        EXPECT_EQ(game->mode(), -1);
        frame();
        EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE1));
        // A good reply after a refused one must change nothing: the mode stays -1 through ten
        // frames and no screen is asked for.
        game->onMath("BONS", m.reply);
        for (int i = 0; i < 10; ++i) frame();
        EXPECT_EQ(game->mode(), -1);
        EXPECT_TRUE(main->switched.empty());
    }
}

TEST_P(BonusFamily, ValuesShowInReplyOrderWhereverPickedAndAllCountIntoTheWinAfterGETW) {
    const Member& m = GetParam();
    // The values are multiplied by the total bet and added to the win already held. For OT that
    // gives 40 + 3 * (3 + 5 + 7 + 9) = 112.
    main->win = 40;
    main->totalBet = 3;
    game->reset();
    game->onMath("BONS", m.reply);
    // The picks from the last object down, each by its button.
    std::vector<int> picked;
    std::vector<std::string> shown;  // the picked object's display when the next pick is offered
    // Whenever the game waits, the display of the previous pick is read and the next object down
    // is pressed, for OT 3, 2, 1 and 0. The button is held across one frame so that `update` runs
    // while it is down.
    ASSERT_TRUE(until([&] {
        if (game->mode() == BonusGameFamily::WAIT) {
            if (!picked.empty()) shown.push_back(prize(picked.back()));
            const int next = m.picks - 1 - static_cast<int>(picked.size());
            picked.push_back(next);
            panel->press(static_cast<uint32_t>(next));
            frame();
            panel->release(static_cast<uint32_t>(next));
        }
        return !main->switched.empty();
    }));
    ASSERT_EQ(picked.size(), m.values.size());
    // The last pick is not followed by another wait, so `shown` is one entry shorter than
    // `picked`. OT's last object, picked first, shows 3, the first value: the order of picking
    // decides, not the object.
    for (size_t k = 0; k + 1 < picked.size(); ++k) EXPECT_EQ(shown[k], std::to_string(m.values[k])) << k;
    EXPECT_EQ(main->win, 40 + 3 * std::accumulate(m.values.begin(), m.values.end(), int64_t{0}));
    EXPECT_EQ(std::count(main->sent.begin(), main->sent.end(), "GETW"), 1);
    EXPECT_EQ(main->switched, std::vector<int>{m.screen});
    EXPECT_EQ(game->mode(), -1);
    // A new game starts afresh.
    main->sent.clear();
    game->reset();
    EXPECT_EQ(main->sent, std::vector<std::string>{"BONS"});
    for (int i = 0; i < m.picks; ++i) EXPECT_EQ(prize(i), "") << i;
}

TEST_P(BonusFamily, UnderAutoplayThePicksFollowEachOtherWithoutAButton) {
    const Member& m = GetParam();
    main->autoPlayOn = true;
    game->reset();
    game->onMath("BONS", m.reply);
    ASSERT_TRUE(until([&] { return !main->switched.empty(); }));
    // No bet is set in this test, so the 9 is the shell double's own total bet. For PD the win is
    // 9 * 25 = 225.
    EXPECT_EQ(main->win, 9 * std::accumulate(m.values.begin(), m.values.end(), int64_t{0}));
    for (int i = 0; i < m.picks; ++i) EXPECT_FALSE(panel->isEnabled(static_cast<uint32_t>(i))) << i;
}

INSTANTIATE_TEST_SUITE_P(Machines, BonusFamily, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- with the two-sided super game

// Rounds of a bonus game on the dev server's draws, from a bonus won on the main game.
struct DrawnRounds {
    const char* word;  // the machine's design on the server
    uint64_t seed;
    int rounds;
    // `totalBet` is nine times this in all three machines' rows: 2 goes with 18 and 3 with 27. The
    // server account is given this one, the shell the other.
    int64_t bet;
    int64_t totalBet;
    int64_t win;  // held before the bonus game
    int state;    // the account's game when the bonus is asked for
};

// A prize wider than its display: what the display shows in the mode given, and the win.
struct WidePrize {
    const char* reply;
    int shownIn;
    bool holdBet;  // BET held moves the rest of a value at once
    const char* shown;
    int64_t win;
};

// What a machine's cases use.
struct MachineCases {
    const char* name;
    slottest::BonusArt art;
    DrawnRounds draws;
    std::vector<WidePrize> wide;
};

// A machine whose pick game leads to a two-sided super game, with its own cases.
template <class B, class S>
struct TwoSidedMachine {
    using Bonus = B;
    using Super = S;
    static const MachineCases cases;
};

using OT = TwoSidedMachine<app::myBonusGameOT, app::mySuperGameOT>;
using PD = TwoSidedMachine<app::myBonusGamePD, app::mySuperGamePD>;
using BB = TwoSidedMachine<app::BonusGameBB, app::SuperGameBB>;

template <>
const MachineCases OT::cases{"OT",
                             {"BonusGameOT", "SuperGameOT", "safe", "", 2, 3000},
                             {"OSTRAVIN", 11, 6, 2, 18, 0, 0},
                             {{"100", BonusModes::SHOW_WIN, false, "??", 900}}};
// Six digits have room for 999999 but not for 1234567, which shows as question marks while the win
// still grows by 1234567 * 9 = 11111103. The 0 after each value adds nothing.
template <>
const MachineCases PD::cases{"PD",
                             {"BonusGamePD", "SuperGamePD", "item", "/click", 6, 6000, true},
                             {"PELLIDOR", 17, 8, 3, 27, 0, 0},
                             {{"1234567 0", BonusModes::MOVE_WIN_BEGIN, true, "??????", 1234567 * 9},
                              {"999999 0", BonusModes::MOVE_WIN_BEGIN, true, "999999", 999999 * 9}}};
// BB alone starts with 54 already won, so its rounds also show that the bonus adds to a win and
// does not replace it.
template <>
const MachineCases BB::cases{"BB",
                             {"BonusGameBB", "SuperGameBB", "rope", "", 2, 4000},
                             {"BRAMBLO", 5, 12, 3, 27, 54, 2},
                             {{"100", BonusModes::SHOW_WIN, false, "??", 900}}};

template <class M>
class PickAndSuper : public slottest::BonusScreens<typename M::Bonus, typename M::Super> {
protected:
    PickAndSuper() : slottest::BonusScreens<typename M::Bonus, typename M::Super>(M::cases.art) {}
};

struct MachineName {
    template <class M>
    static std::string GetName(int) {
        // GoogleTest asks for these names while the typed tests register, during static
        // initialization. The `cases` definitions therefore have to stay above the tests, so that
        // they are initialized first.
        return M::cases.name;
    }
};

using TwoSided = ::testing::Types<OT, PD, BB>;
TYPED_TEST_SUITE(PickAndSuper, TwoSided, MachineName);

TYPED_TEST(PickAndSuper, WithTheDevServersDrawsTheWinGrowsByWhatTheServerHoldsThroughTheSuperGame) {
    const DrawnRounds& d = TypeParam::cases.draws;
    const devserver::SlotMath slotMath(devserver::SlotDesign::forGame(d.word));
    // One generator runs through all the rounds, so they draw different replies, while the fixed
    // seed repeats the same series on each run.
    devserver::SlotMath::Random draws(d.seed);
    auto& shellDouble = *this->main;
    shellDouble.autoPlayOn = true;
    int supers = 0;
    for (int round = 0; round < d.rounds; ++round) {
        SCOPED_TRACE(round);
        devserver::SlotAccount a;
        a.bonusPending = true;
        a.state = d.state;
        a.fuse = round % 2;
        a.bet = d.bet;
        shellDouble.totalBet = d.totalBet;
        shellDouble.fuse = static_cast<uint64_t>(a.fuse);
        shellDouble.win = a.win = d.win;
        this->clear();
        // `answer` also moves the account on, adding to `a.win` what the reply grants. The game
        // sees only the reply, so equal wins mean it counted as the server did.
        const auto reply = slotMath.answer(a, "BONS", "", draws);
        ASSERT_TRUE(reply);
        // Cuts off "BONS ", four letters and a space, leaving the arguments alone.
        this->playBonus(reply->substr(5));
        EXPECT_EQ(shellDouble.win, a.win);
        EXPECT_EQ(shellDouble.switched.back() == IGameShell::SUPER, a.superPending);
        if (!a.superPending) continue;
        ++supers;
        // Without this, `switched` would still hold the bonus game's move to the super screen and
        // the wait below would end at once.
        this->clear();
        this->super->reset();
        const auto prize = slotMath.answer(a, "SBNS", "", draws);
        ASSERT_TRUE(prize);
        this->super->onMath("SBNS", prize->substr(5));
        ASSERT_TRUE(this->until(*this->super, [&] { return !shellDouble.switched.empty(); }));
        EXPECT_EQ(shellDouble.win, a.win);
    }
    // Fails if the seed and round count never lead to a super game, since the second half of the
    // loop would then have checked nothing. Keep this in mind when changing either.
    EXPECT_GT(supers, 0);
}

TYPED_TEST(PickAndSuper, APrizeTooWideForItsDisplayShowsQuestionMarksButCountsInFull) {
    for (const WidePrize& w : TypeParam::cases.wide) {
        SCOPED_TRACE(w.reply);
        this->clear();
        this->main->win = 0;
        this->main->autoPlayOn = true;
        std::string shown;
        this->playBonus(w.reply, {}, [&] {
            // Keeps the first reading in the mode asked for, so later frames in that mode cannot
            // overwrite it.
            if (this->bonus->mode() == w.shownIn && shown.empty()) shown = this->prizeShown(0);
            if (w.holdBet && this->bonus->mode() == BonusModes::MOVE_WIN) this->panel->press(QuibloButtons::BET);
        });
        this->panel->release(QuibloButtons::BET);
        EXPECT_EQ(shown, w.shown);
        EXPECT_EQ(this->main->win, w.win);
    }
}

// An SBNS reply carries a single prize, so "5 5", well formed as a list of values, is refused
// along with the broken numbers.
TYPED_TEST(PickAndSuper, MalformedSuperRepliesEndInTheErrorRecovery) {
    // Two values are no prize either.
    for (const char* reply : {"", "5 x", "5 -1", "5  10", "1234567890", "1.5", "+5", "5 5"}) {
        SCOPED_TRACE(reply);
        this->clear();
        this->super->reset();
        this->super->onMath("SBNS", reply);
        EXPECT_EQ(this->main->errors, Lines{"SBNS"});
        EXPECT_EQ(this->super->mode(), -1);
        this->frame(*this->super);
        EXPECT_FALSE(this->panel->isEnabled(QuibloButtons::LINE3));
    }
}

}  // namespace
