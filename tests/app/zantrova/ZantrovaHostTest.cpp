#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/GameEvent.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/IOSZantrovaApi.h"
#include "app/view/zantrova/ISetGameListeners.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/QuibloSocket.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace {

using app::QuibloButtons;
using Log = std::vector<std::string>;

// A machine that records what the host does with it, on machine OT's art.
struct RecordingGame : app::IZantrovaGame {
    // A reference to the fixture's log, shared by the machines and listeners, so entries from
    // different objects keep their true order.
    Log& log;
    int id;
    app::QuibloButtons* panel = nullptr;
    app::GameParams params;
    RecordingGame(std::shared_ptr<const rt::ArtSymbol> art, Log& l, int i)
        : IZantrovaGame(std::move(art), "game" + std::to_string(i)), log(l), id(i) {}
    // Records the button count at the moment of the call, so "wrapped=13" means the panel already
    // had its 13 buttons when the machine received it.
    void setButtons(app::QuibloButtons* p) override {
        panel = p;
        log.push_back("setButtons " + std::to_string(id) + " wrapped=" + std::to_string(p->buttonCount()));
    }
    // Writes "socket" only when both the opener and the crypt it returns are there; a null at
    // either step gives "none".
    void setCrypt(app::CryptOpen* h) override {
        log.push_back(std::string("setCrypt ") + std::to_string(id) + (h && h->getCrypt() ? " socket" : " none"));
    }
    // Copies the parameters so a test can read what the machine was given even if the host's own
    // map changes later. A null pointer counts as an empty map.
    void init(const app::GameParams* p) override {
        params = p ? *p : app::GameParams{};
        log.push_back("init " + std::to_string(id));
    }
    void playSound(const std::string&, double) override {}
    // The parent tells whether the host had already taken the machine off the display. The machine
    // also clears and removes the panel it was given; without that the old frame would still be
    // attached when the next machine starts.
    void removedFromDisplay() override {
        log.push_back("teardown " + std::to_string(id) + (parent() ? " on display" : " off display"));
        if (panel) {
            panel->disableAll();
            panel->remove();
        }
    }
};

// The host base with recording machines registered for a few ids.
struct TestHost : app::IOSZantrovaApi {
    Log& log;
    std::vector<RecordingGame*> made;
    // Passes the socket and close callback on to the base, then registers its recording machines.
    // The callback defaults to doing nothing, which is what the fixture's own host uses.
    TestHost(
        const app::SlotContext& c, app::QuibloSocket* s, Log& l, std::function<void()> onClose = [] {})
        : IOSZantrovaApi(c, std::move(onClose), s), log(l) {
        for (int id : {0, 2, 12}) {
            // The factory runs once per start, so starting the same id twice adds two entries to
            // made.
            registerGame(id, [this, id](const app::SlotContext& ctx) -> std::unique_ptr<app::IZantrovaGame> {
                auto g = std::make_unique<RecordingGame>(ctx.library.symbol("Ostravin"), log, id);
                // The raw pointer is taken before ownership leaves with the return. Entries in
                // made own nothing and dangle once the host has destroyed the machine.
                made.push_back(g.get());
                return g;
            });
        }
    }
    // The cast holds only while the running machine is one of those registered above. With no
    // machine running the result is null.
    RecordingGame* running() const { return static_cast<RecordingGame*>(game()); }
};

// Logs the start and loading callbacks with their arguments. In onStartGame the first number is
// the id being left and the second the new one.
struct RecordingStart : app::ISetGameListeners {
    Log& log;
    explicit RecordingStart(Log& l) : log(l) {}
    void onStartGame(int o, int n) override {
        log.push_back("onStartGame " + std::to_string(o) + " " + std::to_string(n));
    }
    void onStartLoad(int id) override { log.push_back("onStartLoad " + std::to_string(id)); }
    void onLoad(uint64_t a, uint64_t b) override {
        log.push_back("onLoad " + std::to_string(a) + " " + std::to_string(b));
    }
};

// Adds a host, a button listener and a log to the slot world. The members the host refers to are
// declared before it and so outlive it.
struct Host : slottest::SlotWorld {
    Log log;
    slottest::RecordingColumn column;
    std::unique_ptr<TestHost> host;
    std::vector<int> changes;

    void SetUp() override {
        SlotWorld::SetUp();
        host = std::make_unique<TestHost>(context(), socket.get(), log);
        host->addButtonListener(&column);
        // The entry is built inside the event, so it captures the host in the middle of a switch:
        // the current id is already the new one, while running() still returns the old machine if
        // there was one.
        host->addEventListener(app::GameEvent::CHANGE_SLOT, [this](rt::Event& e) {
            changes.push_back(*e.dataAs<int>());
            log.push_back("CHANGE_SLOT " + std::to_string(*e.dataAs<int>()) + " current " +
                          std::to_string(host->getCurrentGameId()) + (host->running() ? " old on screen" : ""));
        });
    }
    // The host goes here, while the context and socket it was built on still exist.
    void TearDown() override { host.reset(); }
};

TEST_F(Host, IsMadeHiddenWithItsButtonScreenHiddenAndMasked) {
    EXPECT_FALSE(host->visible());
    EXPECT_EQ(host->getCurrentGameId(), -1);
    EXPECT_EQ(host->getButtons(), nullptr);
    EXPECT_FALSE(host->isAutoPlay());
    // Each child has to be both invisible and fully transparent; either property alone would not
    // pass.
    for (rt::ClipNode* c : host->getButtonScreen().children()) {
        EXPECT_FALSE(c->visible()) << c->name();
        EXPECT_DOUBLE_EQ(c->alpha(), 0) << c->name();
    }
    ASSERT_NE(host->mask(), nullptr);
    EXPECT_DOUBLE_EQ(host->mask()->width(), 650);
    EXPECT_DOUBLE_EQ(host->mask()->height(), 480);
    EXPECT_TRUE(host->params().empty());
    EXPECT_TRUE(host->isValidGameId(0));
    // -1 stands for no machine. It is not a valid game id, although setGameWithId() accepts it as
    // the way to leave a machine.
    EXPECT_FALSE(host->isValidGameId(-1));
}

TEST_F(Host, SetsAMachineUpInTheContractsOrder) {
    RecordingStart listener(log);
    host->setParam("server", "127.0.0.1");
    host->setGameWithId(12, "", &listener);
    // Parameters come last among the machine's calls, so init() can rely on the panel and crypt
    // source it already has. The listener hears of the start only after that, with -1 as the id
    // left behind.
    EXPECT_EQ(log, (Log{"CHANGE_SLOT 12 current 12", "setButtons 12 wrapped=13", "setCrypt 12 socket", "init 12",
                        "onStartGame -1 12"}));
    RecordingGame* g = host->running();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->params.at("server"), "127.0.0.1");
    // The machine takes child 0 and the panel's frame child 1, both ahead of whatever else the
    // button screen holds.
    EXPECT_EQ(host->getButtonScreen().getChildAt(0), g);
    EXPECT_EQ(host->getButtons()->frameImage(), host->getButtonScreen().getChildAt(1));
    EXPECT_FALSE(host->getButtons()->isEnabled(QuibloButtons::FULLSCREEN));
    EXPECT_EQ(host->getCurrentGameId(), 12);
}

TEST_F(Host, LeavingAMachineTakesItOffThenTearsItDownWhileTheNextStartAnnouncesItself) {
    host->setGameWithId(12);
    // Kept to show that the host has one panel and hands it from machine to machine instead of
    // making a new one.
    QuibloButtons* panel = host->getButtons();
    log.clear();
    host->setGameWithId(0);
    // The listeners of CHANGE_SLOT run with the old machine still on the screen.
    EXPECT_EQ(log, (Log{"CHANGE_SLOT 0 current 0 old on screen", "teardown 12 off display", "setButtons 0 wrapped=13",
                        "setCrypt 0 socket", "init 0"}));
    EXPECT_EQ(host->getButtons(), panel);  // the one panel again
    EXPECT_EQ(host->getButtonScreen().getChildAt(1), panel->frameImage());
    // The frame is removed with the old machine and attached again for the new one. A second frame
    // here would mean that a switch leaves one behind.
    size_t frames = 0;
    for (rt::ClipNode* c : host->getButtonScreen().children())
        if (c->name() == "frame") ++frames;
    EXPECT_EQ(frames, 1u);
}

TEST_F(Host, StartingTheRunningMachineAgainTearsItDownFirst) {
    host->setGameWithId(12);
    RecordingGame* first = host->running();
    int lows = 0;
    host->addEventListener(app::IZantrovaGame::LOW_CREDIT_EVENT, [&](rt::Event&) { ++lows; });
    log.clear();
    // Asking for the running id is not a no-op: it goes through the full leave and start, the same
    // as a switch to another id.
    host->setGameWithId(12);
    EXPECT_EQ(log, (Log{"CHANGE_SLOT 12 current 12 old on screen", "teardown 12 off display",
                        "setButtons 12 wrapped=13", "setCrypt 12 socket", "init 12"}));
    ASSERT_EQ(host->made.size(), 2u);
    EXPECT_EQ(host->running(), host->made[1]);
    // The pointers can be compared because the old machine is still alive at this point, so the
    // new one cannot have been given its address.
    EXPECT_NE(host->running(), first);
    // One machine on the button screen, and only the new one's events reach the host.
    size_t machines = 0;
    for (rt::ClipNode* c : host->getButtonScreen().children())
        if (dynamic_cast<RecordingGame*>(c) != nullptr) ++machines;
    EXPECT_EQ(machines, 1u);
    host->running()->dispatchEventWith(app::IZantrovaGame::LOW_CREDIT_EVENT);
    // The event is sent once by the new machine, so a count of 2 would mean the host was listening
    // twice.
    EXPECT_EQ(lows, 1);
    // The old one goes on the next turn.
    loop.poll();
}

TEST_F(Host, IdsOutsideTheRangeChangeNothing) {
    RecordingStart listener(log);
    host->setGameWithId(12);
    log.clear();
    // 16 lies just above the range and -2 just below -1. Such a call returns before the listener
    // or CHANGE_SLOT hears of it, and machine 12 keeps running.
    host->setGameWithId(16, "", &listener);
    host->setGameWithId(-2, "", &listener);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(host->getCurrentGameId(), 12);
}

TEST_F(Host, ChooseHidesStopsSoundsAndIsAnnouncedEachTime) {
    RecordingStart listener(log);
    host->setVisible(true);
    // A sound has to be playing first, or the count of 0 further down would prove nothing.
    mixer.play("add_credit");
    host->setGameWithId(-1, "", &listener);
    EXPECT_EQ(log, (Log{"CHANGE_SLOT -1 current -1", "onStartGame -1 -1"}));
    EXPECT_FALSE(host->visible());
    EXPECT_EQ(mixer.playingCount(), 0u);
    // Going to -1 while already there is announced again, so listeners can get the same id twice
    // in a row.
    host->setGameWithId(-1);
    EXPECT_EQ(changes, (std::vector<int>{-1, -1}));
}

// Id 7 is within the range but has no factory here. The old machine is left in the normal way and
// the current id becomes 7, yet nothing replaces it, so a valid current id does not guarantee that
// game() is non-null.
TEST_F(Host, AStartOfAnIdWithoutAClassShowsNothing) {
    host->setGameWithId(12);
    log.clear();
    host->setGameWithId(7);
    EXPECT_EQ(log, (Log{"CHANGE_SLOT 7 current 7 old on screen", "teardown 12 off display"}));
    EXPECT_EQ(host->game(), nullptr);
    // Machine and frame are both gone, so child 0 is now one of the button screen's other
    // children.
    EXPECT_NE(host->getButtonScreen().getChildAt(0)->name(), "frame");
    EXPECT_EQ(host->getButtons()->frameImage(), nullptr);
}

TEST_F(Host, TheMuteStateOfALeftMachineGoesToTheNext) {
    host->setGameWithId(12);
    EXPECT_FALSE(host->getButtons()->isMute());
    host->setMute(true);
    EXPECT_TRUE(host->isMute());
    host->setGameWithId(-1);
    EXPECT_FALSE(host->isAutoPlay());
    // The mute set on 12 passes through -1, where no machine runs, and reaches 0. Cleared on 0, it
    // stays cleared on 2, so the latest state is the one carried over.
    host->setGameWithId(0);
    EXPECT_TRUE(host->getButtons()->isMute());
    host->setMute(false);
    host->setGameWithId(2);
    EXPECT_FALSE(host->getButtons()->isMute());
}

TEST_F(Host, AutoplayAndMuteRequestsNeedAPanelWithButtons) {
    // No machine has run yet, so there is no panel to take the two requests and they are lost
    // without an error.
    host->setAutoPlay(true);
    host->setMute(true);
    host->setGameWithId(12);
    EXPECT_FALSE(host->isAutoPlay());
    EXPECT_FALSE(host->isMute());  // the request before was not kept
    host->getButtons()->enable(QuibloButtons::AUTOPLAY);
    host->setAutoPlay(true);
    EXPECT_TRUE(host->isAutoPlay());
    // Autoplay ends with the machine, whereas mute is carried to the next one.
    host->setGameWithId(-1);
    EXPECT_FALSE(host->isAutoPlay());
}

TEST_F(Host, CreditAddedEnablesTheButtonsOnlyInTheMainGameAndNotOnAutoplayInView) {
    host->setGameWithId(12);
    QuibloButtons* panel = host->getButtons();
    RecordingGame* g = host->running();
    // The rule in the table: the buttons come on in the main game unless autoplay is running in
    // view. With autoplay on, the shown host keeps them off (second row) and the hidden one turns
    // them on (third row).
    struct Case {
        const char* what;
        bool visible;
        bool autoplay;
        const app::SlotState* state;
        bool enables;
    };
    const Case cases[] = {
        {"shown, autoplay off", true, false, &app::SlotState::MAIN_GAME, true},
        {"shown, autoplay on", true, true, &app::SlotState::MAIN_GAME, false},
        {"hidden, autoplay on", false, true, &app::SlotState::MAIN_GAME, true},
        {"risk game", false, false, &app::SlotState::RISK_GAME, false},
        {"bonus game", true, false, &app::SlotState::BONUS_GAME, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets autoplay to the state the case needs and ends with the buttons disabled, so one
        // found enabled later was enabled by the event. The AUTOPLAY button is enabled just for
        // the change and then released and disabled again.
        panel->disableAll();
        panel->enable(QuibloButtons::AUTOPLAY);
        panel->setAutoPlay(c.autoplay);
        panel->release(QuibloButtons::AUTOPLAY);
        panel->disable(QuibloButtons::AUTOPLAY);
        host->setVisible(c.visible);
        // The observer supplies the game state, so it has to be set before the event is sent.
        observer.state = c.state;
        g->dispatchEventWith(app::IZantrovaGame::CREDIT_ADDED_EVENT);
        // Walks the ids from LINE1 to AUTOPLAY inclusive, which relies on those constants being
        // consecutive.
        for (uint32_t id = QuibloButtons::LINE1; id <= QuibloButtons::AUTOPLAY; ++id)
            EXPECT_EQ(panel->isEnabled(id), c.enables) << id;
    }
}

TEST_F(Host, ASpinDisablesTheLogoButtonOnlyWhileTheLogoShowsItsBrand) {
    host->setGameWithId(12);
    QuibloButtons* panel = host->getButtons();
    panel->enable(QuibloButtons::FULLSCREEN);
    host->running()->dispatchEventWith(app::IZantrovaGame::SPIN_BEGIN_EVENT);
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::FULLSCREEN));
    // On the "demo" frame the logo no longer shows the brand, so the same event must leave the
    // button enabled. The button is enabled again first because the earlier spin turned it off.
    host->getButtonScreen().logo()->gotoAndStop("demo");
    panel->enable(QuibloButtons::FULLSCREEN);
    host->running()->dispatchEventWith(app::IZantrovaGame::SPIN_BEGIN_EVENT);
    EXPECT_TRUE(panel->isEnabled(QuibloButtons::FULLSCREEN));
}

TEST_F(Host, LowCreditOfTheMachineIsRaisedOnTheHost) {
    int lows = 0;
    // The listener sits on the host and is added before any machine exists, so it has to keep
    // working through the switch from 12 to 0.
    host->addEventListener(app::IZantrovaGame::LOW_CREDIT_EVENT, [&](rt::Event&) { ++lows; });
    host->setGameWithId(12);
    RecordingGame* g = host->running();
    g->dispatchEventWith(app::IZantrovaGame::LOW_CREDIT_EVENT);
    EXPECT_EQ(lows, 1);
    host->setGameWithId(0);
    g = host->running();
    g->dispatchEventWith(app::IZantrovaGame::LOW_CREDIT_EVENT);
    EXPECT_EQ(lows, 2);  // the old machine's listener went with it
}

TEST_F(Host, ClientDataFillsTheParametersAndTakesARunningMachineOff) {
    host->setGameWithId(12);
    host->setVisible(true);
    log.clear();
    // New client data ends the running game through the same path as setGameWithId(-1), so a
    // machine never continues with the parameters of the previous client.
    host->setClientId(42, "user7", "math.local", 3150);
    EXPECT_EQ(log, (Log{"CHANGE_SLOT -1 current -1 old on screen", "teardown 12 off display"}));
    EXPECT_FALSE(host->visible());
    // Compares the whole map, so an extra key fails as well. The client id is the name with "gp|"
    // in front, and the numbers 42 and 3150 are stored as text.
    EXPECT_EQ(host->params(), (app::GameParams{{"server", "math.local"},
                                               {"port", "3150"},
                                               {"client-id", "gp|user7"},
                                               {"terminal", "42"},
                                               {"motion-blur", "1"}}));
    host->setGameWithId(0);
    EXPECT_EQ(host->running()->params.at("client-id"), "gp|user7");
}

TEST_F(Host, TheServersCloseOfTheMathSocketReachesTheCloseCallback) {
    int closes = 0;
    TestHost h(context(), socket.get(), log, [&] { ++closes; });
    // Called twice on purpose: if each call registered its own close listener, one drop would be
    // counted as 2.
    h.addedToStage();
    h.addedToStage();
    // A shell that does nothing, needed only because connecting takes one. Its autoReconnect()
    // returns 0.
    struct Shell : app::ISocketShell {
        void onReconnect(const std::string&) override {}
        void onConnect(int) override {}
        void onDisconnect() override {}
        void onSocketDataIn() override {}
        uint32_t autoReconnect() override { return 0; }
    } shell;
    socket->connectToServer(&shell, "127.0.0.1", math.port());
    // Waits for both ends, since the client may see the connection before the server has counted
    // it, and a drop at that moment could miss it.
    ASSERT_TRUE(pump([&] { return socket->connected() && math.openConnections() == 1; }));
    math.drop(1);
    ASSERT_TRUE(pump([&] { return !socket->connected(); }));
    EXPECT_EQ(closes, 1);
}

TEST_F(Host, TheCreatedHostStartsOnlyItsBuiltInMachinesAtOnce) {
    // Built without a module store, so only the machines compiled into the host can start.
    app::AndroidZantrovaApi android(
        context(), [] {}, socket.get());
    // -1 is in the list, so leaving a machine counts as internal and needs no download.
    EXPECT_EQ(android.internalSlots(), (std::vector<int>{-1, 0, 2, 4, 12}));
    EXPECT_TRUE(android.isInternalGame(-1));
    EXPECT_TRUE(android.isInternalGame(12));
    EXPECT_FALSE(android.isInternalGame(5));
    // A built-in machine counts as loaded even without an address, while 5 with an address does
    // not.
    EXPECT_TRUE(android.isLoadedGameToDevice(12, ""));
    EXPECT_FALSE(android.isLoadedGameToDevice(5, "http://example.invalid/pd"));
    // A module id goes to module loading, which without a module store opens the download
    // window only to report its failure.
    RecordingStart listener(log);
    android.setGameWithId(5, "http://example.invalid/pd", &listener);
    // No CHANGE_SLOT or onStartGame follows the failed load, and the current id stays -1, so a
    // failed download does not count as a switch.
    EXPECT_EQ(log, (Log{"onStartLoad 5", "onLoad 0 0"}));
    EXPECT_EQ(android.getCurrentGameId(), -1);
}

}  // namespace
