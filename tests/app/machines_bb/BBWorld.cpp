/*
 * Runs machine BB inside its real host and keeps client and math side in step. SetUp builds the
 * host, registers the game and connects it; start then passes the parameters, opens the game and
 * waits until it is ready for play. From there a test moves on with frame or tap, and each frame
 * settles the lines before it returns.
 */
#include "tests/app/machines_bb/BBWorld.h"

namespace slottest {

std::unique_ptr<app::IZantrovaGame> BBWorld::makeBB(const app::SlotContext& c) { return app::bb::make(c); }

void BBWorld::SetUp() {
    SlotWorld::SetUp();
    host = &stage.root().add(std::make_unique<app::AndroidZantrovaApi>(
        context(), [] {}, socket.get()));
    host->registerGame(app::QuibloInterface::Bramblo, &makeBB);
    host->addedToStage();
    host->setClientId(5, "user1", "127.0.0.1", math.port());
}

void BBWorld::TearDown() { stage.root().removeChild(host); }

// Null when no game is open or it is of another type; start checks this before anything else reads
// through it.
app::MainBB* BBWorld::machine() const { return dynamic_cast<app::MainBB*>(host->game()); }

app::MainGameBB* BBWorld::game() const { return dynamic_cast<app::MainGameBB*>(machine()->mainGame()); }

app::QuibloButtons* BBWorld::panel() const { return host->getButtons(); }

rt::Clip* BBWorld::clip(const std::string& path) const { return machine()->findClip(path); }

void BBWorld::frame() {
    pulse.tick();
    settleLines();
}

void BBWorld::tap(uint32_t id) {
    panel()->press(id);
    // The frame between press and release lets the game see the button held during a tick.
    frame();
    panel()->release(id);
}

void BBWorld::start(const std::map<std::string, std::string>& params) {
    for (const auto& [k, v] : params) host->setParam(k, v);
    host->setGameWithId(app::QuibloInterface::Bramblo);
    ASSERT_NE(machine(), nullptr);
    ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN && receivedCommand(1, "GETF"); }));
    frame();
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "CKHC") && math.linesOf(1, false).size() >= 7; }));
    settleLines();
    frame();
    ASSERT_EQ(game()->mode(), app::MainGameBB::WAIT);
}

BBWorld::Lines BBWorld::sentOf(const Lines& commands) const {
    Lines out;
    // Walks the sent commands, not the wanted ones, so repeats and sending order are kept.
    for (const auto& c : math.commandsOf(1))
        if (std::find(commands.begin(), commands.end(), c) != commands.end()) out.push_back(c);
    return out;
}

}  // namespace slottest
