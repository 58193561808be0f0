/*
 * Puts the host on the stage, registers one machine with it and points it at the math server's
 * port, then moves everything on with one pulse. A test calls start() once, then spin() or tap(),
 * and reads the state through the lookups. These go through the host at each call, so no pointer
 * to a game is kept between frames.
 */
#include "tests/app/machines_vc/VCWorld.h"

namespace vctest {

void VCWorld::SetUp() {
    SlotWorld::SetUp();
    // The stage owns the host; the field only points to it.
    host = &stage.root().add(std::make_unique<app::AndroidZantrovaApi>(
        context(), [] {}, socket.get()));
    host->registerGame(app::QuibloInterface::Vorrick, &make);
    host->addedToStage();
    host->setClientId(5, "user1", "127.0.0.1", math.port());
}

void VCWorld::TearDown() { stage.root().removeChild(host); }

std::unique_ptr<app::IZantrovaGame> VCWorld::make(const app::SlotContext& c) { return app::vc::make(c); }

app::MainVC* VCWorld::machine() const { return dynamic_cast<app::MainVC*>(host->game()); }

// For use after start() has selected the machine, as machine() can be null before that.
app::myMainGameVC* VCWorld::game() const { return dynamic_cast<app::myMainGameVC*>(machine()->mainGame()); }

app::QuibloButtons* VCWorld::panel() const { return host->getButtons(); }

rt::Clip* VCWorld::clip(const std::string& path) const { return machine()->findClip(path); }

std::string VCWorld::meter() const { return clip("main_game/msgKey")->currentLabel(); }

size_t VCWorld::sentCount(const std::string& line) const {
    const auto s = received(1);
    return static_cast<size_t>(std::count(s.begin(), s.end(), line));
}

size_t VCWorld::played(const std::string& sound) const { return sounds->playCount(sound); }

void VCWorld::frame() {
    pulse.tick();
    settleLines();
}

int VCWorld::until(const std::function<bool()>& done, int bound) {
    for (int i = 0; i < bound; ++i) {
        if (done()) return i;
        frame();
    }
    return done() ? bound : -1;
}

void VCWorld::tap(uint32_t id) {
    panel()->press(id);
    frame();
    panel()->release(id);
}

void VCWorld::start() {
    host->setGameWithId(app::QuibloInterface::Vorrick);
    ASSERT_NE(machine(), nullptr);
    // A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN; }));
    frame();
    ASSERT_GE(until([&] { return game()->mode() == app::MainGameFamily::WAIT && panel()->isEnabled(8); }), 0);
}

void VCWorld::spin(const std::string& rota) {
    // The reply has to be in place before the tap, whose frame already settles the lines.
    math.script("ROTA", devserver::ScriptStep::reply(rota));
    tap(app::QuibloButtons::START);
    ASSERT_GE(until([&] { return game()->mode() == app::MainGameFamily::SHOW_WIN; }), 0);
}

}  // namespace vctest
