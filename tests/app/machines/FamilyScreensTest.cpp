// The risk game, the message strip and the help pages of every built-in machine, on the machine
// as the host starts it, against the dev server's math side.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "app/slots/frame/HelpFamily.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/slots/frame/RiskGameFamily.h"
#include "app/slots/machines/pd/MainPD.h"
#include "runtime/core/Trace.h"
#include "runtime/sound/SoundRecorder.h"
#include "tests/app/machines/FamilyWorld.h"
#include "tests/app/machines/RiskEntry.h"

namespace {

using app::GameShell;
using app::IMsgBox;
using app::RiskGameFamily;
using devserver::ScriptStep;
using B = app::QuibloButtons;

// Drives a machine through button taps, touches and scripted server lines, one frame at a time,
// and compares its clips, displays, modes and sent commands with what is expected. A risk test
// calls `enter` and then, before any other frame, `toChoice`, because the latter counts frames
// from the entry; only after that do the cards take a tap. A reply has to be scripted before the
// tap that sends its command. Differences between machines come from the `lookOf` table or from
// `is` checks in the test bodies. Command and sound counts add up over a whole test, so repeated
// steps compare with a count taken beforehand.
struct FamilyScreens : slottest::RiskEntry<slottest::FamilyMachine> {
    // The cast gives null for a screen of another type, and the helpers below dereference it, so
    // these tests fit only machines whose RISK screen is a RiskGameFamily.
    RiskGameFamily* risk() const { return dynamic_cast<RiskGameFamily*>(machine()->screen(GameShell::RISK)); }
    app::HelpFamily* help() const { return dynamic_cast<app::HelpFamily*>(machine()->screen(GameShell::HELP)); }
    // Card 0 is the dealer's, 1 to 4 are the player's. The label is "wait" while the card is down
    // and "s" plus the server's code when it is up: code 0C gives "s0C".
    std::string card(int i) const { return risk()->card(i)->currentLabel(); }
    std::string label(const char* child) const { return clip(std::string("risk_game.") + child)->currentLabel(); }
    size_t plays(const char* sound) const { return sounds->playCount(sound); }
    // Frames until the condition holds; how many (the bound when it never does).
    int until(const std::function<bool()>& done, int bound = 2000) {
        int n = 0;
        // The condition is tested before each frame, so one that already holds costs no frame and
        // returns 0. Reaching the bound is no failure in itself; the caller has to check the
        // result or the state afterwards.
        while (!done() && n < bound) {
            frame();
            ++n;
        }
        return n;
    }
    // Risked from the offer of a 100 win; with a dealer, the risk game's replies are scripted.
    void enter(const char* dealer = nullptr) {
        // The machine must have finished its opening and be waiting before a win can be offered
        // and risked.
        startToWait();
        riskFromOffer(dealer);
    }
    // From the entry to the player's choice: INIT, then the dealer's 30 frames.
    void toChoice() {
        // The first frame runs INIT and leaves OPEN_DEALER. The dealer's card is still down after
        // 30 more, and the next one turns it and opens the choice, so the whole way takes 32
        // frames.
        frame();
        ASSERT_EQ(risk()->mode(), RiskGameFamily::OPEN_DEALER);
        frameN(30);
        ASSERT_EQ(card(0), "wait");
        frame();
        ASSERT_EQ(risk()->mode(), RiskGameFamily::WAIT_USER);
    }
    // Only these of ids 0 to 8 enabled, on the panel and in the column.
    void expectEnabled(const std::vector<uint32_t>& on) const {
        // Each id is checked both ways, so a button that is wrongly enabled fails as much as one
        // that is wrongly disabled. Panel and column are compared separately because they could
        // drift apart.
        for (uint32_t id = B::LINE1; id <= B::START; ++id) {
            const bool wanted = std::find(on.begin(), on.end(), id) != on.end();
            EXPECT_EQ(panel()->isEnabled(id), wanted) << id;
            EXPECT_EQ(columnButton(id).enabled, wanted) << id;
        }
    }
};

// What differs between the machines' risk screens after the reveal of the chosen card, and in
// their displays.
struct RiskEvent {
    // Names the event in a failure message.
    const char* what;
    // Has to stay true or be caught on its first frame, as it is polled once before each frame.
    std::function<bool(const FamilyScreens&)> seen;
    int gap;  // frames after the event before it; -1 where the art's animation decides
};

// One row for each machine. The display strings include their blanks, since the position of the
// digits differs: a stake of 100 is "   100" on OT but "  100 " on PD.
struct RiskLook {
    const char* machine;
    std::string stake;               // the total-bet display with a stake of 100
    std::string roundOne, roundTwo;  // the round display
    std::string winShown;            // the score board's win after "GETW 200"
    // Consecutive equal modes are listed once, starting with the mode right after the tap on the
    // card.
    std::vector<int> modes;          // the modes from the pick to the next round
    std::vector<RiskEvent> events;   // from the reveal of the chosen card on
};

// Leaves out card 3, the one the won-round test picks: it is already face up at the reveal and
// would say nothing about the others.
bool othersUp(const FamilyScreens& f) { return f.card(1) != "wait" && f.card(2) != "wait" && f.card(4) != "wait"; }
bool nextRound(const FamilyScreens& f) { return f.risk()->mode() == RiskGameFamily::INIT; }
// Captures the bare pointers, so both arguments must outlive the returned function, as string
// literals do. The comparison is by content because `label` returns a std::string.
std::function<bool(const FamilyScreens&)> labelIs(const char* child, const char* l) {
    return [child, l](const FamilyScreens& f) { return f.label(child) == l; };
}

const RiskLook& lookOf(const std::string& machine) {
    using R = RiskGameFamily;
    // Static, so the reference handed out stays valid after the call. Gaps add up from the reveal:
    // on BB the others turn at frame 49, the mascot in that same frame, the cloud at 80 and the
    // next round starts at 159.
    static const std::vector<RiskLook> looks = {
        {"OT",
         "   100",
         "1 ",
         "2 ",
         "     200",
         {R::OPEN_CARD, R::WAIT_SAY, R::SHOW_CARD, R::WAIT_PRIZE, R::INIT},
         {{"others", othersUp, 80}, {"end", nextRound, 79}}},
        {"PD",
         "  100 ",
         "1 ",
         "2 ",
         "    200 ",
         {R::OPEN_CARD, R::SHOW_CLOUD, R::SHOW_CARD, R::WAIT_PRIZE, R::INIT},
         {{"message", labelIs("msg", "win"), 1}, {"others", othersUp, 59}, {"end", nextRound, 109}}},
        {"BB",
         "   100",
         "  1",
         "  2",
         "     200",
         {R::OPEN_CARD, R::SHOW_CARD, R::SHOW_CLOUD, R::WAIT_PRIZE, R::INIT},
         {{"others", othersUp, 49},
          {"mascot", labelIs("tamrik", "win"), 0},
          {"cloud", labelIs("cloud", "win"), 31},
          {"end", nextRound, 79}}},
        {"VC",
         "   100",
         "1 ",
         "2 ",
         "     200",
         {R::OPEN_CARD, R::WAIT_SAY, R::SHOW_CLOUD, R::SHOW_CARD, R::WAIT_PRIZE, R::INIT},
         {{"clouds", labelIs("cloud", "clouds"), 49},
          {"cloud's outcome", labelIs("cloud", "clouds-W"), -1},
          {"others", othersUp, 21},
          {"end", nextRound, 79}}},
        {"TZ",
         "  100",
         " 1",
         " 2",
         "     200",
         {R::OPEN_CARD, R::SHOW_CARD, R::LOOK, R::SHOW_CLOUD, R::WAIT_PRIZE, R::END_ROUND, R::INIT},
         {{"mascot", labelIs("strawberry", "win"), 1},
          {"its clouds", labelIs("strawberry", "win-clouds"), -1},
          {"the clouds' outcome", labelIs("strawberry", "clouds-W"), -1},
          {"others", othersUp, 21},
          {"end", nextRound, 79}}},
    };
    for (const auto& l : looks)
        if (machine == l.machine) return l;
    // A name with no row gets the first one, OT's. A machine added to the suite therefore needs
    // its own row unless it behaves exactly like OT.
    return looks.front();
}

TEST_P(FamilyScreens, EnteringRiskAsksOnceAndTheColumnOffersOnlyTheCardsAndTakeOnceTheDealerShows) {
    enter("0C");
    EXPECT_EQ(sentCount("RISK"), 1u);
    const std::vector<std::pair<uint32_t, std::pair<const char*, const char*>>> names = {
        {B::LINE1, {"DEALER", ""}}, {B::LINE3, {"CARD", "1"}}, {B::LINE5, {"CARD", "2"}}, {B::LINE7, {"CARD", "3"}},
        {B::LINE9, {"CARD", "4"}},  {B::BET, {"RISK", ""}},    {B::START, {"TAKE", ""}}};
    // The panel button holds the name and the column button the label and number, so both are
    // checked for the same id.
    for (const auto& [id, n] : names) {
        EXPECT_EQ(panel()->button(id)->name().value_or(""), n.first) << id;
        // The column shows the name in the lobby's words.
        std::string label = columnButton(id).label;
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(label, n.first) << id;
        EXPECT_EQ(columnButton(id).number, n.second) << id;
    }
    // The dealer's card is not up yet, so nothing can be pressed, not even START to take.
    expectEnabled({});
    EXPECT_EQ(machine()->childClip("tablo")->currentLabel(), "risk");
    EXPECT_EQ(shown("totalBetText"), lookOf(name()).stake);
    toChoice();
    EXPECT_EQ(card(0), "s0C");
    EXPECT_EQ(plays("risk_open"), 1u);
    EXPECT_EQ(risk()->roundDisplay()->shown(), lookOf(name()).roundOne);
    expectEnabled({B::LINE3, B::LINE5, B::LINE7, B::LINE9, B::START});
    EXPECT_EQ(sentCount("RISK"), 1u);
}

TEST_P(FamilyScreens, AWonRoundRevealsInTheMachinesOwnTimeAndGoesOnWithoutANewRiskUntilTake) {
    const RiskLook& look = lookOf(name());
    enter("0C");
    toChoice();
    // The first code goes to the chosen card: 1D shows on card 3. Further on, 23 shows on card 2,
    // and the last code, 2E, is the dealer's card of the next round.
    math.script("OPCA", ScriptStep::reply("OPCA 1D 0C 02 23 34 2E"));
    math.script("GETW", ScriptStep::reply("GETW 200"));
    tap(B::LINE7);
    // LINE3, LINE5, LINE7 and LINE9 stand for cards 1 to 4, so LINE7 sends "OPCA 3". Its reply is
    // handled within the tap, which is why GETW is already the last command sent.
    EXPECT_EQ(sentCount("OPCA 3"), 1u);
    EXPECT_EQ(sent().back(), "GETW");
    EXPECT_EQ(clip("risk_game.pick")->currentFrame(), 4);
    expectEnabled({});
    // The strip at a pick: VC doubles (without "?"), PD goes idle, the others show DOUBLING's idle frame.
    if (is("VC")) {
        EXPECT_EQ(strip(), "double_to");
        EXPECT_EQ(glyphs("msgbox.textMsgDoubleTo", 8), "     200");
    } else {
        EXPECT_EQ(strip(), "wait");
    }
    // Starts with the mode the tap left, so the recorded list can be compared with the table from
    // OPEN_CARD on.
    std::vector<int> modes{risk()->mode()};
    // Every frame from here to the next round has to go through this lambda; a plain `frame` could
    // skip over a mode that lasts a single frame.
    auto frameAndMode = [&] {
        frame();
        if (risk()->mode() != modes.back()) modes.push_back(risk()->mode());
    };
    for (int i = 0; i < 3; ++i) frameAndMode();
    EXPECT_EQ(card(3), "wait");
    frameAndMode();  // the pick's 3 frames, then the reveal
    EXPECT_EQ(card(3), "s1D");
    EXPECT_EQ(machine()->getWin(), 200);
    EXPECT_EQ(shown("winText"), look.winShown);
    for (const RiskEvent& e : look.events) {
        // Restarts for each event, so `n` is the distance from the event before it, or from the
        // reveal for the first one. An event seen in the same frame as the last gives 0.
        int n = 0;
        while (!e.seen(*this) && n < 2000) {
            frameAndMode();
            ++n;
        }
        // An event that never comes ends the test here, as the gaps and modes after it would mean
        // nothing.
        ASSERT_LT(n, 2000) << e.what;
        // An event with a gap of -1 must still occur, and in its place in the order, but its frame
        // count is left open.
        if (e.gap >= 0) {
            EXPECT_EQ(n, e.gap) << e.what;
        }
    }
    EXPECT_EQ(modes, look.modes);
    EXPECT_EQ(card(2), "s23");  // the others in card order
    EXPECT_EQ(plays("risk_win"), 1u);
    EXPECT_EQ(plays("risk_forward"), 0u);
    // The loop stopped on seeing INIT; one more frame runs it, which puts up the new round number
    // and turns the cards down.
    frame();
    EXPECT_EQ(risk()->roundDisplay()->shown(), look.roundTwo);
    EXPECT_EQ(card(3), "wait");
    until([&] { return risk()->mode() == RiskGameFamily::WAIT_USER; });
    EXPECT_EQ(card(0), "s2E");
    // The second round runs on the dealer code that came with OPCA, so no further RISK goes out.
    EXPECT_EQ(sentCount("RISK"), 1u);
    takeWin(200);
}

TEST_P(FamilyScreens, APlayerRisksAgainstTheModelCardByCardAndTakesWhatIsLeft) {
    // Without a dealer code the replies come from the server's own model, so the outcome is open
    // and the checks below have to hold for a win and for a loss.
    enter();
    // Read after the spin and before the rounds, so the final credit must be this plus whatever is
    // left to take.
    const int64_t credit = math.session(1)->credit;
    toChoice();
    EXPECT_EQ(card(0), "s" + devserver::SlotMath::cardCode(math.session(1)->dealer));
    int rounds = 0;
    // Ends after four rounds or as soon as a loss leaves the risk game. The round that loses is
    // counted too, so `rounds` equals the number of cards picked.
    for (; rounds < 4 && machine()->subgame() == GameShell::RISK; ++rounds) {
        tap(B::LINE7);
        // Waits for either outcome; waiting for WAIT_USER alone would run to the bound after a
        // loss.
        until([&] { return risk()->mode() == RiskGameFamily::WAIT_USER || machine()->subgame() != GameShell::RISK; });
    }
    EXPECT_EQ(sentCount("OPCA 3"), static_cast<size_t>(rounds));
    EXPECT_EQ(sentCount("RISK"), 1u);
    const int64_t win = machine()->getWin();
    EXPECT_EQ(win, math.session(1)->win);
    // Taking is possible only while the risk game is still open. After a loss the machine is
    // already on MAIN and `win` is what the server holds as well.
    if (machine()->subgame() == GameShell::RISK) tap(B::START);
    ASSERT_EQ(machine()->subgame(), GameShell::MAIN);
    // Plays a frame at each poll, because the count-up needs frames while the server's session
    // needs its lines handled. Both the server's win and the machine's mode have to settle before
    // the credit is compared.
    ASSERT_TRUE(pump([&] {
        frame();
        return math.session(1)->win == 0 && game()->mode() == app::MainGameFamily::WAIT;
    }));
    EXPECT_EQ(math.session(1)->credit, credit + win);
    EXPECT_EQ(math.session(1)->state, 0);
}

TEST_P(FamilyScreens, RepliesTheRiskGameCannotUseResetTheSessionAndTheMachinePlaysOn) {
    struct Fault {
        const char* name;
        bool inRisk;  // the fault is the reply to "RISK"
        const char* reply;
    };
    // Called once for all three faults, so each later fault also shows that the machine really
    // plays on after the one before.
    startToWait();
    for (const Fault f : {Fault{"empty RISK", true, "RISK"}, Fault{"OPCA of four codes", false, "OPCA 1D 0C 02 03"},
                          Fault{"empty OPCA", false, "OPCA"}}) {
        SCOPED_TRACE(f.name);
        // Both counts grow over the loop, so they are taken before the fault and compared by their
        // increase.
        const size_t reset = sentCount("RESE");
        const size_t risked = sentCount("RISK");
        winAndOffer(100);
        // RISK goes out inside the tap on BET, so its bad reply has to be waiting by then. For the
        // other faults RISK is answered by the model and the dealer's card opens as usual.
        if (f.inRisk) math.script("RISK", ScriptStep::reply(f.reply));
        tap(B::BET);
        EXPECT_EQ(sentCount("RISK"), risked + 1);
        if (!f.inRisk) {
            toChoice();
            math.script("OPCA", ScriptStep::reply(f.reply));
            tap(B::LINE9);
        }
        // Compared with zero rather than with a count: no pass of the loop may have got as far as
        // asking for the win.
        EXPECT_EQ(sentCount("GETW"), 0u);
        ASSERT_TRUE(pump([&] { return sentCount("RESE") == reset + 1; }));
        EXPECT_EQ(after("RESE").front(), "GTRE");
        // Back on MAIN with nothing won, and the panel works again.
        EXPECT_LT(until([&] { return game()->mode() == app::MainGameFamily::WAIT && panel()->isEnabled(B::START); }),
                  2000);
        ASSERT_EQ(machine()->subgame(), GameShell::MAIN);
        EXPECT_EQ(machine()->getWin(), 0);
        EXPECT_TRUE(columnButton(B::START).enabled);
    }
}

TEST_P(FamilyScreens, AServerCodeWithoutAFaceLeavesTheCardDownWithATraceLine) {
    std::vector<std::string> lines;
    // The sink writes into the local `lines`, so the previous one must be put back before this
    // test returns. A fatal failure inside `toChoice` returns only from `toChoice`, so the
    // restoring line is still reached.
    auto previous = rt::setTraceSink([&](rt::TraceLevel, std::string_view channel, std::string_view message) {
        if (channel == "clip") lines.emplace_back(message);
    });
    enter("ZZ");
    toChoice();
    rt::setTraceSink(previous);
    EXPECT_EQ(card(0), "wait");
    EXPECT_EQ(risk()->rank("ZZ"), 0);
    ASSERT_FALSE(lines.empty());
    // The last clip trace has to name the missing label with its quotes, "s" plus the code.
    EXPECT_NE(lines.back().find("\"sZZ\""), std::string::npos) << lines.back();
    // The player still chooses or takes.
    expectEnabled({B::LINE3, B::LINE5, B::LINE7, B::LINE9, B::START});
}

TEST_P(FamilyScreens, AFingerOnTheArtReachesTheCardsAndThePagesButtonsThroughTheHostsFrame) {
    // Presses the centre of the node's bounds through the stage instead of calling the node, so
    // hit testing and the host's placement take part. Bounds at x 100 with a width of 40 are
    // touched at 120.
    auto touch = [&](rt::ClipNode* n) {
        const rt::ArtRect b = n->globalBounds();
        stage.pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        stage.pointerUp(b.x + b.width / 2, b.y + b.height / 2);
        settleLines();
    };
    host->setVisible(true);
    enter("0C");
    toChoice();
    // With no reply the risk game stays at the pick, so the test can count the command and then
    // leave by `setGame`.
    math.script("OPCA", ScriptStep::silence());
    touch(risk()->card(4));
    EXPECT_EQ(sentCount("OPCA 4"), 1u);
    machine()->setGame(GameShell::MAIN);
    // HELP can be pressed only once MAIN waits again and the panel has enabled it.
    until([&] { return game()->mode() == app::MainGameFamily::WAIT && panel()->isEnabled(B::HELP); });
    tap(B::HELP);
    ASSERT_EQ(machine()->subgame(), GameShell::HELP);
    touch(clip("help_game.nextButton"));
    EXPECT_EQ(help()->page(), 2);
    touch(clip("help_game.exitButton"));
    EXPECT_EQ(machine()->subgame(), GameShell::MAIN);
}

// ---- the message strip

TEST_P(FamilyScreens, TheStripsScenesKeepTheirTimesOnTheMachine) {
    startToWait();
    const auto& d = design();
    // WAIT: the idle picture for 16 updates, the bet range at the 17th.
    machine()->setMsgBox(IMsgBox::WAIT);
    for (int u = 1; u <= 16; ++u) {
        frame();
        ASSERT_EQ(strip(), "wait") << u;
    }
    frame();
    EXPECT_EQ(strip(), "play");
    // Pads on the left to `n` cells: 5 in three cells is "  5". The number must not have more than
    // `n` digits, or the unsigned subtraction wraps and the string cannot be built.
    auto cells = [](int64_t v, size_t n) {
        const std::string s = std::to_string(v);
        return std::string(n - s.size(), ' ') + s;
    };
    EXPECT_EQ(glyphs("msgbox.textMsgPlay1", 3), cells(d.minBet, 3));
    // The upper end of the range is the highest bet on all nine lines: a bet of 100 gives "900".
    EXPECT_EQ(glyphs("msgbox.textMsgPlay2", 3), cells(9 * d.maxBet, 3));
    // TAKE: PD's three looks every 12 updates, the others' two every 32.
    machine()->setMsgBox(IMsgBox::TAKE);
    // Pairs of an update and the look expected there, chosen on both sides of each change. PD
    // keeps its first look through update 28, then shows "take" for 29 to 40, "take2" for 41 to 52
    // and "take3" again at 53.
    std::vector<std::pair<int, const char*>> looks;
    if (is("PD")) looks = {{1, "take3"}, {28, "take3"}, {29, "take"}, {40, "take"}, {41, "take2"}, {53, "take3"}};
    else looks = {{1, "take"}, {16, "take"}, {17, "take2"}, {48, "take2"}, {49, "take"}};
    // Runs on across the pairs, so their updates must be in rising order and count from the TAKE
    // call.
    int u = 0;
    for (const auto& [at, look] : looks) {
        while (u < at) {
            frame();
            ++u;
        }
        EXPECT_EQ(strip(), look) << "update " << at;
    }
    // Two spins in a row: OT, PD and VC alternate their messages, BB and TZ do not.
    machine()->setMsgBox(IMsgBox::MOVE);
    // Read without a frame in between: the call itself changes the strip.
    const std::string first = strip();
    machine()->setMsgBox(IMsgBox::WAIT);
    machine()->setMsgBox(IMsgBox::MOVE);
    EXPECT_EQ(first, "move");
    EXPECT_EQ(strip(), is("BB") || is("TZ") ? "move" : "move2");
}

TEST_P(FamilyScreens, PdsShellHandsTheStripTheWinningSymbolAndItsCount) {
    if (!is("PD")) GTEST_SKIP() << "PD's strip alone shows the symbols";
    startToWait();
    // The call with symbol and count is made on MainPD, so the shell is cast to it first.
    auto* pd = dynamic_cast<app::MainPD*>(machine());
    ASSERT_NE(pd, nullptr);
    // Symbol 6 three times with a win of 40: icons 1 to 3 stand on frame 7, one above the symbol's
    // number, and icons 4 and 5 are hidden.
    pd->setMsgBox(IMsgBox::WIN, 2, 40, 6, 3);
    EXPECT_EQ(strip(), "win");
    EXPECT_EQ(glyphs("msgbox.textMsgWin2", 6), "    40");
    for (int i = 1; i <= 5; ++i) {
        rt::Clip* icon = clip("msgbox.el" + std::to_string(i));
        if (i <= 3) {
            EXPECT_EQ(icon->currentFrame(), 7) << i;
        } else {
            EXPECT_EQ(icon->currentLabel(), "hide") << i;
        }
    }
    // The next scene has to hide the icons, or the symbols of the old win would stay beside its
    // text.
    pd->setMsgBox(IMsgBox::TAKE);
    EXPECT_EQ(clip("msgbox.el1")->currentLabel(), "hide");
}

TEST_P(FamilyScreens, TheDoubledAmountFitsTheServersRangeAndAnOverflowShowsNoOtherNumber) {
    startToWait();
    const int64_t top = design().maxWin;  // the largest doubled amount the server can offer
    machine()->setMsgBox(IMsgBox::DOUBLE_TO, static_cast<uint32_t>(top));
    // The question mark takes one of the eight cells, so an amount can have seven digits at most.
    const std::string amount = std::to_string(top) + "?";
    EXPECT_EQ(glyphs("msgbox.textMsgDoubleTo", 8), std::string(8 - amount.size(), ' ') + amount);
    machine()->setMsgBox(IMsgBox::DOUBLE_TO, 123456789);
    // Nine digits and the question mark need ten cells. Every cell then shows "?" instead of a cut
    // number that could pass for a real amount.
    EXPECT_EQ(glyphs("msgbox.textMsgDoubleTo", 8), "????????");
    // A line win as high as the server pays.
    machine()->setMsgBox(IMsgBox::WIN, 9, static_cast<uint32_t>(top));
    // Expected without padding, so this also holds the design's highest win to exactly six digits.
    EXPECT_EQ(glyphs("msgbox.textMsgWin2", 6), std::to_string(top));
}

// ---- the help pages

// Twenty-four pay values that fit four cells.
const char* kPays = "501 402 303 504 405 306 507 408 309 510 411 312 513 414 315 516 417 318 519 420 321 522 423 324";

TEST_P(FamilyScreens, AHelpReplyFillsTheStripAndThePagesAndThePagesTurnRound) {
    // Scripted before the start because the machine asks for HELP while it opens. The fields are
    // the lowest bet, the highest bet and the highest win, then three pays for each of eight
    // symbols.
    math.script("HELP", ScriptStep::reply(std::string("HELP 5 100 250000 ") + kPays));
    startToWait();
    EXPECT_EQ(glyphs("msgbox.textMsgPlay1", 3), "  5");
    EXPECT_EQ(glyphs("msgbox.textMsgPlay2", 3), "900");
    tap(B::HELP);
    ASSERT_EQ(machine()->subgame(), GameShell::HELP);
    app::HelpFamily& h = *help();
    EXPECT_EQ(h.page(), 1);
    EXPECT_EQ(h.playTo(1)->shown(), "  5");
    EXPECT_EQ(h.playTo(2)->shown(), "900");
    EXPECT_EQ(h.playTo(3)->shown(), "  9");
    EXPECT_EQ(h.playTo(4)->shown(), "100");
    // BB and TZ have no fifth display, so the highest win is checked only on the others.
    const bool upTo = !is("BB") && !is("TZ");
    ASSERT_EQ(h.playTo(5) != nullptr, upTo);
    if (upTo) {
        EXPECT_EQ(h.playTo(5)->shown(), "250000");
    }
    expectEnabled({B::LINE1, B::LINE9, B::START});
    // Back from page 1 is the last page; PD clicks on every turn, the others only on the panel's press.
    const size_t clicks = plays("button_click");
    tap(B::LINE1);
    // VC has six pages and the others five, so turning back from page 1 lands on a different
    // number.
    EXPECT_EQ(h.page(), is("VC") ? 6 : 5);
    EXPECT_EQ(clip("help_game.screen")->currentFrame(), h.page());
    EXPECT_EQ(clip("help_game.page")->currentFrame(), h.page());
    EXPECT_EQ(plays("button_click") - clicks, is("PD") ? 2u : 1u);
    frameN(40);
    tap(B::LINE9);
    tap(B::LINE9);  // held on over two frames: one turn
    EXPECT_EQ(h.page(), 1);
    // Frames without the button let its release be seen; otherwise the next tap would count as the
    // same hold and turn no page.
    frameN(2);
    tap(B::LINE9);
    EXPECT_EQ(h.page(), 2);
    // Each symbol fills five displays from three pays: 501 on display 1, 402 on 2 and 3, 303 on 4
    // and 5. Display 20 is the last of the fourth symbol and so shows the twelfth value, 312.
    EXPECT_EQ(h.pay(1)->shown(), " 501");
    EXPECT_EQ(h.pay(3)->shown(), " 402");
    EXPECT_EQ(h.pay(20)->shown(), " 312");
    frameN(2);
    tap(B::LINE9);
    // The same displays serve page 3, which starts at the thirteenth value, 513, and ends with the
    // twenty-fourth, 324.
    EXPECT_EQ(h.pay(1)->shown(), " 513");
    EXPECT_EQ(h.pay(19)->shown(), " 324");
    // Left on START's release.
    panel()->press(B::START);
    // Holding START for several frames must not leave the page; only the release does.
    frameN(3);
    EXPECT_EQ(machine()->subgame(), GameShell::HELP);
    panel()->release(B::START);
    frame();
    EXPECT_EQ(machine()->subgame(), GameShell::MAIN);
}

TEST_P(FamilyScreens, ThePagesShowTheMachinesOwnPayTableAndAShortReplyLeavesBlanks) {
    startToWait();
    const auto& d = design();
    tap(B::HELP);
    ASSERT_EQ(machine()->subgame(), GameShell::HELP);
    app::HelpFamily& h = *help();
    EXPECT_EQ(h.playTo(1)->text(), std::to_string(d.minBet));
    EXPECT_EQ(h.playTo(4)->text(), std::to_string(d.maxBet));
    if (h.playTo(5)) {
        EXPECT_EQ(h.playTo(5)->shown(), std::to_string(d.maxWin));
    }
    // Page 2: symbols 1 to 4, page 3: symbols 5 to 8; five in a row on one display, four and
    // three in a row on two each. Every value fits its cells.
    for (int page = 2; page <= 3; ++page) {
        frameN(2);
        tap(B::LINE9);
        ASSERT_EQ(h.page(), page);
        for (int g = 0; g < 4; ++g) {
            // Page 2 reads entries 1 to 4 and page 3 entries 5 to 8: the last group of page 3
            // gives 3 + 1 + 4 = 8. Entry 0 is not shown on these pages.
            const auto& pays = d.pays[static_cast<size_t>(g + 1 + 4 * (page - 2))];
            // Five displays for each symbol, numbered from 1, so the groups start at 1, 6, 11 and
            // 16.
            const int first = 5 * g + 1;
            // The design stores the pays from three in a row upwards, while the displays start
            // with five in a row, hence the reversed indices.
            const std::vector<std::pair<int, int64_t>> shownPays = {{first, pays[2]},
                                                                    {first + 1, pays[1]},
                                                                    {first + 2, pays[1]},
                                                                    {first + 3, pays[0]},
                                                                    {first + 4, pays[0]}};
            for (const auto& [display, pay] : shownPays) {
                const std::string s = std::to_string(pay);
                EXPECT_EQ(h.pay(display)->shown(), std::string(4 - s.size(), ' ') + s) << display;
            }
        }
    }
    // Fewer fields than the pages read: the missing ones blank, in the strip too; a value too
    // wide for its cells shows "?" in every cell.
    machine()->setGame(GameShell::MAIN);
    // Twelve pays follow the three leading fields, enough for page 2 alone. The line is pushed
    // without a request, so the pages have to take new values after they were first filled.
    ASSERT_TRUE(math.pushLine(1, "HELP 3 12345 1 99999 5 6 7 8 9 10 11 12 13 14 15"));
    // The machine sends GTRE after each HELP it handles and sent one while opening, so the second
    // marks this line as handled.
    ASSERT_TRUE(pump([&] { return sentCount("GTRE") >= 2; }));
    settleLines();
    EXPECT_EQ(h.playTo(1)->shown(), "  3");
    EXPECT_EQ(h.playTo(4)->shown(), "???");
    EXPECT_EQ(h.pay(1)->text(), "99999");
    EXPECT_EQ(h.pay(1)->shown(), "????");
    EXPECT_EQ(h.pay(20)->text(), "15");
    // The second text is the value for page 3, which this reply does not reach.
    EXPECT_EQ(h.pay(20)->text2(), "");
    ASSERT_TRUE(math.pushLine(1, "HELP 3"));
    ASSERT_TRUE(pump([&] { return sentCount("GTRE") >= 3; }));
    settleLines();
    EXPECT_EQ(h.playTo(1)->text(), "3");
    // With no highest bet there is nothing to multiply by nine, and the display must be blank
    // rather than show 0.
    EXPECT_EQ(h.playTo(2)->text(), "");
    EXPECT_EQ(h.playTo(4)->text(), "");
    EXPECT_EQ(h.pay(1)->text(), "");
    EXPECT_EQ(glyphs("msgbox.textMsgPlay1", 3), "  3");
    EXPECT_EQ(glyphs("msgbox.textMsgPlay2", 3), "   ");
}

// Runs every test above once for each entry of `kMachines`, so a new entry there is covered at
// once, and its expected looks have to be in place with it.
INSTANTIATE_TEST_SUITE_P(Built, FamilyScreens, ::testing::ValuesIn(slottest::kMachines), slottest::machineName);

}  // namespace
