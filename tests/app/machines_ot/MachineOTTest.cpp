/*
 * Runs machine OT on a host wired to the dev server's math side and checks its opening, score
 * board, session reset, leaving, mute and start without art. The fixture registers the machine and
 * sets the client, then startAndOpen selects id 12 and waits until the opening exchange has been
 * answered. Replies are scripted before the command that draws them is sent. Network results
 * arrive while the loop is pumped, so tests wait with pump before checking them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameEvent.h"
#include "app/slots/machines/ot/MainOT.h"
#include "app/slots/machines/ot/myMainGameOT.h"
#include "app/slots/machines/ot/ot.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/clip/ClipText.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace {

using app::GameShell;
using app::QuibloButtons;

// Machine OT as the lobby starts it: through the created host, against the dev server's math
// side.
struct MachineOT : slottest::SlotWorld {
    std::unique_ptr<app::AndroidZantrovaApi> host;
    std::vector<int> changes;

    void SetUp() override {
        SlotWorld::SetUp();
        host = std::make_unique<app::AndroidZantrovaApi>(
            context(), [] {}, socket.get());
        host->registerGame(app::QuibloInterface::Ostravin, &app::ot::make);
        // Registered before addedToStage and before a game is chosen, so changes holds the slot
        // ids announced from here on, in order.
        host->addEventListener(app::GameEvent::CHANGE_SLOT,
                               [this](rt::Event& e) { changes.push_back(*e.dataAs<int>()); });
        host->addedToStage();
        host->setClientId(5, "user1", "127.0.0.1", math.port());
    }
    // The host was given the raw socket pointer, so it goes first, while the fixture's socket and
    // context still exist.
    void TearDown() override { host.reset(); }

    // Null when no game is running, since the cast of a null pointer is null. shown() dereferences
    // it unchecked and needs a started machine.
    app::MainOT* machine() const { return dynamic_cast<app::MainOT*>(host->game()); }
    std::string shown(const char* display) const { return machine()->display(display)->shown(); }

    // Started by id and through its session, with the first frame's requests answered.
    void startAndOpen() {
        host->setGameWithId(12);
        ASSERT_NE(machine(), nullptr);
        // Asks for the last connection rather than number 1, because some tests start a second
        // machine, which gets connection 2.
        ASSERT_TRUE(pump(
            [&] { return machine()->subgame() == GameShell::MAIN && receivedCommand(math.lastConnection(), "GETF"); }));
        // This frame makes the machine ask for GALL and CKHC, which follow the five commands of
        // the opening.
        frames(1);
        // The credit is part of the GALL reply, so a credit above zero shows the game state was
        // applied. A test that scripts a zero credit cannot use this helper, as the wait would
        // fail.
        ASSERT_TRUE(
            pump([&] { return math.linesOf(math.lastConnection(), false).size() >= 7 && machine()->getCredit() > 0; }));
    }
};

TEST_F(MachineOT, StartedByIdItOpensItsSessionAndShowsTheScoreBoard) {
    startAndOpen();
    EXPECT_EQ(changes, (std::vector<int>{-1, 12}));
    EXPECT_EQ(math.commandsOf(1), (std::vector<std::string>{"OPEN", "CONF", "HELP", "GTRE", "GETF", "GALL", "CKHC"}));
    EXPECT_EQ(received(1).front(), "OPEN OSTRAVIN 2.11 gp|user1 5");
    app::MainOT& m = *machine();
    EXPECT_EQ(m.version(), "Ostravin v2.11");
    EXPECT_EQ(m.getCredit(), 10000);
    EXPECT_EQ(shown("creditText"), "   10000");
    EXPECT_EQ(shown("bplLText"), "1");
    EXPECT_EQ(shown("bplRText"), "1");
    // Bet 1 on 9 lines, padded on the left to six characters; the credit above is padded to eight.
    EXPECT_EQ(shown("totalBetText"), "     9");
    EXPECT_EQ(shown("winText"), "     9  ");  // no win pending: the lines
    EXPECT_EQ(m.childClip("tablo")->currentLabel(), "line");
    EXPECT_TRUE(m.childClip("main_game")->visible());
    EXPECT_FALSE(m.childClip("blue_screen")->visible());
    EXPECT_FALSE(m.childText("info")->visible());
    // The reels show the server's still window; the main game keeps the pay data's minimum bet.
    auto* main = dynamic_cast<const app::myMainGameOT*>(m.mainGame());
    ASSERT_NE(main, nullptr);
    const auto window = math.session(1)->window;
    for (int r = 0; r < 5; ++r) {
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(app::myRail::symbolOf(main->rail(r)->clipAt(row)),
                      window[static_cast<size_t>(r)][static_cast<size_t>(row)]);
    }
    EXPECT_EQ(main->minBet(), 1);
    EXPECT_TRUE(main->rail(0)->motionBlur());  // the host's "motion-blur" is "1"
    EXPECT_EQ(host->getButtons()->buttonCount(), 13u);
}

TEST_F(MachineOT, APendingWinFromTheGameStateShowsOnTheBoard) {
    math.script("GALL", devserver::ScriptStep::reply("GALL 0 1500 300 2 9"));
    startAndOpen();
    app::MainOT& m = *machine();
    EXPECT_EQ(m.getCredit(), 1500);
    EXPECT_EQ(m.getWin(), 300);
    EXPECT_EQ(m.getBet(), 2);
    EXPECT_EQ(m.getLines(), 9);
    EXPECT_EQ(shown("creditText"), "    1500");
    EXPECT_EQ(shown("totalBetText"), "    18");
    EXPECT_EQ(shown("bplRText"), "2");
    // The lines came last and show in the win field; the win is held.
    EXPECT_EQ(shown("winText"), "     9  ");
    // Setting the win to the value it already has still redraws the field, replacing the lines
    // shown there.
    m.setWin(m.getWin());
    EXPECT_EQ(shown("winText"), "     300");
    EXPECT_EQ(m.childClip("tablo")->currentLabel(), "win");
}

TEST_F(MachineOT, AGameStateItCannotUseResetsTheSession) {
    // The reply stops after the credit, leaving out win, bet and lines.
    math.script("GALL", devserver::ScriptStep::reply("GALL 0 1500"));
    host->setGameWithId(12);
    ASSERT_TRUE(pump([&] { return machine()->subgame() == GameShell::MAIN && receivedCommand(1, "GETF"); }));
    frames(1);
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "RESE"); }));
    ASSERT_TRUE(pump([&] { return machine()->subgame() == GameShell::MAIN && math.commandsOf(1).size() >= 10; }));
    // Indices 0 to 6 are the opening's seven commands, so the recovery starts at 7. The wait for
    // ten commands keeps begin() + 10 within the list.
    const auto cmds = math.commandsOf(1);
    EXPECT_EQ(std::vector<std::string>(cmds.begin() + 7, cmds.begin() + 10),
              (std::vector<std::string>{"RESE", "GTRE", "GETF"}));
}

TEST_F(MachineOT, CreditFromTheServerReEnablesTheButtonsAndThePanelClicksThroughTheMachine) {
    startAndOpen();
    QuibloButtons* panel = host->getButtons();
    // START is still off here, so finding it enabled after the pushed credit proves a change.
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::START));
    math.pushAddCredit(1, 2500);
    ASSERT_TRUE(pump([&] { return machine()->getCredit() == 2500; }));
    EXPECT_EQ(sounds->playCount("add_credit"), 1u);
    for (uint32_t id = QuibloButtons::LINE1; id <= QuibloButtons::AUTOPLAY; ++id) EXPECT_TRUE(panel->isEnabled(id));
    EXPECT_FALSE(panel->firstShow());
    ASSERT_TRUE(pump([&] { return math.commandsOf(1).back() == "CKHC"; }));
    panel->press(QuibloButtons::HELP);
    const auto plays = sounds->entries(rt::SoundRecorder::Kind::Play);
    EXPECT_EQ(plays.back().name, "button_click");
    EXPECT_DOUBLE_EQ(plays.back().volume, 0.2);
}

TEST_F(MachineOT, LeavingTheMachineTearsItDownAndTheServerSeesTheConnectionClose) {
    startAndOpen();
    // Made visible first, so that the hidden host below is the result of leaving.
    host->setVisible(true);
    host->setGameWithId(-1);
    EXPECT_EQ(host->game(), nullptr);
    EXPECT_FALSE(host->visible());
    EXPECT_EQ(host->getButtons()->buttonCount(), 0u);
    EXPECT_EQ(host->getButtons()->frameImage(), nullptr);
    EXPECT_FALSE(socket->connected());
    // The server learns of the close through the loop, hence the wait. Its session record stays
    // readable after the connection has ended.
    ASSERT_TRUE(pump([&] { return !math.session(1)->open; }));
    EXPECT_TRUE(math.session(1)->closedByClient);
    // Gives a reconnect the time and frames to happen; the count staying at 1 shows that none
    // does.
    loop.advance(30000);
    frames(5);
    EXPECT_EQ(math.connectionCount(), 1u);
    // The next machine connects the same socket again.
    startAndOpen();
    EXPECT_EQ(math.connectionCount(), 2u);
    EXPECT_EQ(received(2).front(), "OPEN OSTRAVIN 2.11 gp|user1 5");
    EXPECT_EQ(host->getButtons()->frameImage(), host->getButtonScreen().getChildAt(1));
}

TEST_F(MachineOT, TheMuteOfTheLeftMachineHoldsInTheNextOne) {
    startAndOpen();
    // Shows that the sound is heard before muting, so the later silence has a cause.
    machine()->playSound("add_credit");
    EXPECT_EQ(sounds->playCount("add_credit"), 1u);
    host->setMute(true);
    ASSERT_TRUE(host->isMute());
    host->setGameWithId(-1);
    ASSERT_TRUE(pump([&] { return math.openConnections() == 0; }));
    // The next machine starts muted: its panel shows it and it plays nothing.
    startAndOpen();
    EXPECT_EQ(math.connectionCount(), 2u);
    EXPECT_TRUE(host->isMute());
    // The recorder keeps counting across machines, so the checks compare with counts taken here
    // instead of with zero.
    const size_t played = sounds->playCount();
    const size_t credits = sounds->playCount("add_credit");
    machine()->playSound("add_credit");
    frames(2);
    EXPECT_EQ(sounds->playCount(), played);
    // Unmuted, it plays again, and the machine after it starts with sound.
    host->setMute(false);
    machine()->playSound("add_credit");
    EXPECT_EQ(sounds->playCount("add_credit"), credits + 1);
    host->setGameWithId(-1);
    startAndOpen();
    EXPECT_FALSE(host->isMute());
}

TEST_F(MachineOT, WithoutItsArtTheMachineDoesNotStart) {
    // The context differs from the fixture's in its clip library, which holds no art. The library
    // and context are declared before the host, so they outlive it.
    rt::ClipLibrary empty(&mixer);
    app::SlotContext c{loop, pulse, empty, &mixer, &application, &random};
    app::AndroidZantrovaApi bare(
        c, [] {}, socket.get());
    bare.registerGame(app::QuibloInterface::Ostravin, &app::ot::make);
    bare.setGameWithId(12);
    // The chosen id is kept although no game was created, and no connection to the server is
    // opened.
    EXPECT_EQ(bare.getCurrentGameId(), 12);
    EXPECT_EQ(bare.game(), nullptr);
    EXPECT_EQ(math.connectionCount(), 0u);
}

}  // namespace
