/*
 * Plays OT's risk game from the offer of a win to its end, mostly against scripted server replies.
 * enter() risks the win, toChoice() runs to the point where the player may choose, and the test
 * then picks a card or takes. A reply has to be scripted before the tap that causes its command,
 * because that tap's frame already exchanges the lines. RISK is sent once per game: later dealer
 * cards come with the OPCA reply, and GETW brings the new win. The last test plays without
 * scripted replies, against the server's own model.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/slots/machines/ot/myRiskGameOT.h"
#include "runtime/sound/SoundRecorder.h"
#include "tests/app/machines/RiskEntry.h"
#include "tests/app/machines_ot/OTWorld.h"

namespace {

using app::GameShell;
using app::myRiskGameOT;
using app::QuibloButtons;
using devserver::ScriptStep;
using B = QuibloButtons;

// OT's risk game entered from the offer of a 100 win.
struct RiskGameOT : slottest::RiskEntry<slottest::OTWorld> {
    myRiskGameOT* risk() const { return dynamic_cast<myRiskGameOT*>(machine()->screen(GameShell::RISK)); }
    // Card 0 is the dealer's and cards 1 to 4 are the player's. A closed card has the label
    // "wait", an open one "s" and its code, as in "s0C".
    std::string cardLabel(int i) const { return risk()->card(i)->currentLabel(); }
    std::string strip() const { return machine()->childClip("msgbox")->currentLabel(); }

    // Risked from the offer; the frame of the press enters the screen.
    void enter(const char* dealer = nullptr) {
        start();
        riskFromOffer(dealer);
    }
    // From the entry, through INIT and the dealer's wait, to the player's choice.
    void toChoice() {
        frame();  // INIT
        // The dealer's card stays closed for thirty frames after INIT and opens on the next,
        // provided the RISK reply is in.
        frames(30);
        frame();
        ASSERT_EQ(risk()->mode(), myRiskGameOT::WAIT_USER);
    }
    size_t plays(const char* sound) const { return sounds->playCount(sound); }
};

TEST_F(RiskGameOT, EnteringSendsOneRiskAndOffersOnlyTheCardsAndTakeOnceTheDealerIsOpen) {
    enter("0C");
    EXPECT_EQ(sentCount("RISK"), 1u);
    // The column's risk set, all disabled until the dealer's card shows.
    EXPECT_EQ(name(B::LINE1), "DEALER");
    EXPECT_EQ(name(B::START), "TAKE");
    EXPECT_EQ(name(B::BET), "RISK");
    for (uint32_t id = B::LINE3; id <= B::LINE9; ++id) {
        EXPECT_EQ(name(id), "CARD");
        EXPECT_EQ(panel()->button(id)->num().value_or(""), std::to_string(id)) << id;
    }
    for (uint32_t id = B::LINE1; id <= B::START; ++id) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(machine()->childClip("tablo")->currentLabel(), "risk");
    frame();  // INIT: the doubled stake on the strip, round 1
    EXPECT_EQ(strip(), "double_to");
    EXPECT_EQ(risk()->roundDisplay()->shown(), "1 ");
    EXPECT_EQ(machine()->display("totalBetText")->shown(), "   100");
    frames(30);
    EXPECT_EQ(cardLabel(0), "wait");
    frame();  // the 31st after INIT
    EXPECT_EQ(cardLabel(0), "s0C");
    EXPECT_EQ(plays("risk_open"), 1u);
    for (uint32_t id = B::LINE1; id <= B::START; ++id) {
        // BET stays disabled although it is named "RISK", and so does LINE1: in this screen only
        // the cards and the take can be pressed.
        const bool wanted = (id >= B::LINE3 && id <= B::LINE9) || id == B::START;
        EXPECT_EQ(enabled(id), wanted) << id;
    }
    EXPECT_EQ(sentCount("RISK"), 1u);
}

TEST_F(RiskGameOT, ALateDealerCardShowsOnTheFirstUpdateAfterIt) {
    start();
    winAndOffer(100);
    math.script("RISK", ScriptStep::silence());
    tap(B::BET);
    // Sixty frames outlast the dealer's wait of 31, so from here only the missing reply keeps the
    // card closed.
    frames(60);
    EXPECT_EQ(risk()->mode(), myRiskGameOT::OPEN_DEALER);
    EXPECT_EQ(cardLabel(0), "wait");
    ASSERT_TRUE(math.pushLine(1, "RISK 2E"));
    // The line must have come in before the frame runs, or that frame would still find no card to
    // show.
    ASSERT_TRUE(
        pump([&] { return observer.in.size() > 0 && observer.in.back().find("RISK 2E") != std::string::npos; }));
    frame();
    EXPECT_EQ(cardLabel(0), "s2E");
    EXPECT_EQ(risk()->mode(), myRiskGameOT::WAIT_USER);
}

TEST_F(RiskGameOT, AWonRoundRevealsInTurnAndGoesOnWithTheNextDealerCardWithoutANewRisk) {
    enter("0C");
    toChoice();
    // The codes are the chosen card, the dealer's, the other three in order, then the next
    // dealer's card. With card 3 picked, 1D goes to card 3, and 02, 23 and 34 go to cards 1, 2 and
    // 4. The sixth code, 2E, is what makes the game go on.
    math.script("OPCA", ScriptStep::reply("OPCA 1D 0C 02 23 34 2E"));
    math.script("GETW", ScriptStep::reply("GETW 200"));
    tap(B::LINE7);
    // The tap's single frame covers both exchanges: OPCA is answered and GETW already sent when it
    // returns.
    EXPECT_EQ(sent().back(), "GETW");
    EXPECT_EQ(sentCount("OPCA 3"), 1u);
    EXPECT_EQ(clip("risk_game.pick")->currentFrame(), 4);
    EXPECT_EQ(strip(), "wait");  // DOUBLING
    for (uint32_t id = B::LINE1; id <= B::START; ++id) EXPECT_FALSE(enabled(id)) << id;
    frames(3);
    EXPECT_EQ(cardLabel(3), "wait");
    frame();  // the pick's 3 frames and the new win in: the chosen card
    EXPECT_EQ(cardLabel(3), "s1D");
    EXPECT_EQ(plays("risk_win"), 1u);
    EXPECT_EQ(machine()->getWin(), 200);
    EXPECT_EQ(clip("risk_game.man")->currentLabel(), "win");
    // These 79 frames end just before the other cards open, so the next frame must be the one that
    // shows them.
    frames(48 + 1 + 30);
    EXPECT_EQ(cardLabel(1), "wait");
    frame();  // 48, then 30: the other three
    EXPECT_EQ(cardLabel(1), "s02");
    EXPECT_EQ(cardLabel(2), "s23");
    EXPECT_EQ(cardLabel(4), "s34");
    frames(78);
    EXPECT_EQ(risk()->mode(), myRiskGameOT::WAIT_PRIZE);
    frame();
    EXPECT_EQ(risk()->mode(), myRiskGameOT::INIT);
    frame();
    // INIT raises the round and closes the player's cards. The dealer's wait then runs as in round
    // 1, but ends in the card kept from the OPCA reply.
    EXPECT_EQ(risk()->roundDisplay()->shown(), "2 ");
    EXPECT_EQ(cardLabel(3), "wait");
    frames(30);
    frame();
    EXPECT_EQ(cardLabel(0), "s2E");
    EXPECT_EQ(sentCount("RISK"), 1u);
    takeWin(200);
}

struct RoundCase {
    const char* name;
    const char* opca;
    const char* getw;
    const char* man;
    // Null when the round must play neither the win nor the forward sound.
    const char* sound;
    uint32_t roundAfter;  // 0: back to MAIN
};

struct RiskRounds : RiskGameOT, ::testing::WithParamInterface<RoundCase> {};

TEST_P(RiskRounds, EndByTheRankRuleAndTheNumberOfCodes) {
    const RoundCase& c = GetParam();
    enter("0C");
    toChoice();
    math.script("OPCA", ScriptStep::reply(c.opca));
    math.script("GETW", ScriptStep::reply(c.getw));
    tap(B::LINE3);
    // Three frames for the pick and one that opens the chosen card.
    frames(4);
    // Skips "OPCA " to reach the first code, the chosen card: "OPCA 2C 0C ..." gives "s2C".
    EXPECT_EQ(cardLabel(1), std::string("s") + std::string(c.opca).substr(5, 2));
    EXPECT_EQ(clip("risk_game.man")->currentLabel(), c.man);
    if (c.sound) {
        EXPECT_EQ(plays(c.sound), 1u);
    }
    // The sum also proves that the other of the two sounds stayed silent.
    EXPECT_EQ(plays("risk_win") + plays("risk_forward"), c.sound ? 1u : 0u);
    // The rest of the round, 159 frames: 80 until the other cards open and 79 more until the
    // screen moves on.
    frames(48 + 1 + 30 + 1 + 78 + 1);
    if (c.roundAfter) {
        EXPECT_EQ(machine()->subgame(), GameShell::RISK);
        frame();
        EXPECT_EQ(risk()->roundDisplay()->shown(), std::to_string(c.roundAfter) + " ");
    } else {
        EXPECT_EQ(machine()->subgame(), GameShell::MAIN);
    }
    EXPECT_EQ(sentCount("RISK"), 1u);
    // ENDR goes out when the player takes the win; a game that ends by itself sends none.
    EXPECT_EQ(sentCount("ENDR"), 0u);
}

// Against the dealer's 0C, 2C ties, 05 loses and 0D wins, so the second character decides. A tie
// keeps the round number at 1. Only a reply of exactly six codes leads to another round: with five
// or seven the game ends even when the round is won.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RiskRounds,
    ::testing::Values(RoundCase{"tie", "OPCA 2C 0C 02 03 04 15", "GETW 100", "forward", "risk_forward", 1},
                      RoundCase{"lost", "OPCA 05 0C 02 03 04", "GETW 0", "lose", nullptr, 0},
                      RoundCase{"wonLast", "OPCA 0D 0C 02 03 04", "GETW 200", "win", "risk_win", 0},
                      RoundCase{"sevenCodes", "OPCA 0D 0C 02 03 04 05 06", "GETW 200", "win", "risk_win", 0}),
    [](const ::testing::TestParamInfo<RoundCase>& i) { return std::string(i.param.name); });

TEST_F(RiskGameOT, ACardClickPicksLikeItsButtonAndOnlyWhileThePlayerChooses) {
    enter("0C");
    risk()->card(3)->dispatchEventWith(rt::ClipNode::CLICK);  // not yet: the dealer is closed
    frame();
    EXPECT_EQ(sentCount("OPCA 3"), 0u);
    frames(30);
    frame();
    risk()->card(0)->dispatchEventWith(rt::ClipNode::CLICK);  // the dealer's card takes none
    // Without a reply the screen stays in OPEN_CARD, so the later clicks and taps all meet a pick
    // that is still pending.
    math.script("OPCA", ScriptStep::silence());
    risk()->card(4)->dispatchEventWith(rt::ClipNode::CLICK);
    // The click changes the mode at once, before any frame runs. That is what shuts out a second
    // card.
    EXPECT_EQ(risk()->mode(), myRiskGameOT::OPEN_CARD);
    frame();
    EXPECT_EQ(sent().back(), "OPCA 4");
    risk()->card(2)->dispatchEventWith(rt::ClipNode::CLICK);
    frame();
    EXPECT_EQ(sentCount("OPCA 2"), 0u);
    // LINE1 ("DEALER") and BET ("RISK") never act.
    tap(B::LINE1);
    tap(B::BET);
    EXPECT_EQ(sent().back(), "OPCA 4");
}

TEST_F(RiskGameOT, StartHeldWithACardPicksAndTakesNothing) {
    enter("0C");
    toChoice();
    math.script("OPCA", ScriptStep::silence());
    // Both buttons are down in the same frame, so the card must win over the take: LINE5 sends
    // "OPCA 2" and no ENDR follows.
    panel()->press(B::START);
    panel()->press(B::LINE5);
    frame();
    panel()->release(B::START);
    panel()->release(B::LINE5);
    EXPECT_EQ(sentCount("OPCA 2"), 1u);
    EXPECT_EQ(sentCount("ENDR"), 0u);
}

TEST_F(RiskGameOT, TakingAtTheFirstChoiceKeepsTheWin) {
    enter("0C");
    toChoice();
    tap(B::START);
    EXPECT_EQ(sentCount("ENDR"), 1u);
    EXPECT_EQ(machine()->subgame(), GameShell::MAIN);
    EXPECT_EQ(machine()->getWin(), 100);
}

struct FaultCase {
    const char* name;
    bool risk;  // the fault is in the RISK reply
    const char* reply;
};

struct RiskFaults : RiskGameOT, ::testing::WithParamInterface<FaultCase> {};

TEST_P(RiskFaults, ResetTheSessionInsteadOfWaitingForEver) {
    const FaultCase& c = GetParam();
    if (c.risk) {
        start();
        winAndOffer(100);
        math.script("RISK", ScriptStep::reply(c.reply));
        tap(B::BET);
    } else {
        enter("0C");
        toChoice();
        math.script("OPCA", ScriptStep::reply(c.reply));
        tap(B::LINE9);
    }
    // A faulty reply must not be followed by a question about the win. The session is reset with
    // one RESE instead, which brings the player back to the main game with a win of 0.
    EXPECT_EQ(sentCount("GETW"), 0u);
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "GTRE") && sentCount("RESE") == 1; }));
    frames(2);
    EXPECT_EQ(machine()->subgame(), GameShell::MAIN);
    EXPECT_EQ(machine()->getWin(), 0);
}

// An OPCA reply needs at least five codes, the chosen card, the dealer's and the other three, so
// four already count as a fault.
INSTANTIATE_TEST_SUITE_P(Replies, RiskFaults,
                         ::testing::Values(FaultCase{"emptyRisk", true, "RISK"},
                                           FaultCase{"opcaWithFourCodes", false, "OPCA 1D 0C 02 03"},
                                           FaultCase{"emptyOpca", false, "OPCA"}),
                         [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

TEST_F(RiskGameOT, AWinThatReadsAsNoNumberCountsAndShowsAsNought) {
    enter("0C");
    toChoice();
    math.script("OPCA", ScriptStep::reply("OPCA 1D 0C 02 03 04 2E"));
    // The number is not read up to the bad character: "2x0" gives 0, not 2.
    math.script("GETW", ScriptStep::reply("GETW 2x0"));
    tap(B::LINE3);
    EXPECT_EQ(machine()->getWin(), 0);
    EXPECT_EQ(machine()->display("winText")->shown(), "       0");
}

TEST_F(RiskGameOT, APlayerRisksAgainstTheModelAndTakesWhatIsLeft) {
    enter();
    // Read while the win is still at risk and not part of the credit, so the final credit must be
    // this plus whatever win is left.
    const int64_t credit = math.session(1)->credit;
    toChoice();
    // Card 1 every round until the win is lost, the game ends, or five rounds have gone.
    for (int round = 0; round < 5 && machine()->subgame() == GameShell::RISK; ++round) {
        tap(B::LINE3);
        // The tap has already left WAIT_USER, so reaching it again means a new round. A return to
        // MAIN also stops the loop, and 400 frames are the limit.
        for (int n = 0; n < 400 && risk()->mode() != myRiskGameOT::WAIT_USER && machine()->subgame() == GameShell::RISK;
             ++n)
            frame();
    }
    const int64_t win = machine()->getWin();
    EXPECT_EQ(win, math.session(1)->win);
    // A game that has ended by itself is already in MAIN and needs no take.
    if (machine()->subgame() == GameShell::RISK) tap(B::START);
    ASSERT_EQ(machine()->subgame(), GameShell::MAIN);
    // The server handles the take in its own time, so its win is awaited before the credit is
    // compared. After a loss the win is 0 already and the credit must be unchanged.
    ASSERT_TRUE(pump([&] { return math.session(1)->win == 0; }));
    EXPECT_EQ(math.session(1)->credit, credit + win);
    EXPECT_EQ(math.session(1)->state, 0);
}

}  // namespace
