/*
 * Puts the host on the stage, registers machine TZ with it, points it at the math server on the
 * local port and then drives it one frame at a time. machine(), game(), bonus() and clip() go
 * through the host's current game, so start() has to run before they are used.
 */
#include "tests/app/machines_tz/TZWorld.h"

namespace slottest {

void TZWorld::SetUp() {
    SlotWorld::SetUp();
    host = &stage.root().add(std::make_unique<app::AndroidZantrovaApi>(
        context(), [] {}, socket.get()));
    host->registerGame(app::QuibloInterface::Tazzeli, &make);
    host->addedToStage();
    host->setClientId(5, "user1", "127.0.0.1", math.port());
}

// The host was built with a raw pointer to the socket, so it leaves the stage while the fixture
// still owns that socket.
void TZWorld::TearDown() { stage.root().removeChild(host); }

std::unique_ptr<app::IZantrovaGame> TZWorld::make(const app::SlotContext& c) { return app::tz::make(c); }

app::MainTZ* TZWorld::machine() const { return dynamic_cast<app::MainTZ*>(host->game()); }

app::myMainGameTZ* TZWorld::game() const { return dynamic_cast<app::myMainGameTZ*>(machine()->mainGame()); }

app::myBonusGameTZ* TZWorld::bonus() const { return machine()->bonusGame(); }

app::QuibloButtons* TZWorld::panel() const { return host->getButtons(); }

rt::Clip* TZWorld::clip(const std::string& path) const { return machine()->findClip(path); }

TZWorld::Lines TZWorld::commands() const { return math.commandsOf(1); }

size_t TZWorld::sentCount(const std::string& command) const {
    const Lines c = commands();
    return static_cast<size_t>(std::count(c.begin(), c.end(), command));
}

void TZWorld::frame() {
    pulse.tick();
    settleLines();
}

void TZWorld::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// The button stays down for exactly one frame, so the game sees it held on a tick before it is
// released.
void TZWorld::tap(uint32_t id) {
    panel()->press(id);
    frame();
    panel()->release(id);
}

void TZWorld::start() {
    host->setGameWithId(app::QuibloInterface::Tazzeli);
    ASSERT_NE(machine(), nullptr);
    ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN; }));
    frame();
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "CKHC") && machine()->getCredit() > 0; }));
    // The credit may have arrived with the last lines, so these are settled and one more frame is
    // run before the game is expected in WAIT.
    settleLines();
    frame();
    ASSERT_EQ(game()->mode(), app::MainGameFamily::WAIT);
}

}  // namespace slottest
