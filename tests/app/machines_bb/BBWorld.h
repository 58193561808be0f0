#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/machines/bb/MainBB.h"
#include "app/slots/machines/bb/MainGameBB.h"
#include "app/slots/machines/bb/bb.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

// Machine BB on the classic stage through its host, against the dev server's math side, frame by
// frame, each frame's lines answered before the next.
struct BBWorld : SlotWorld {
    using Lines = std::vector<std::string>;
    app::AndroidZantrovaApi* host = nullptr;

    static std::unique_ptr<app::IZantrovaGame> makeBB(const app::SlotContext& c) { return app::bb::make(c); }

    void SetUp() override {
        SlotWorld::SetUp();
        host = &stage.root().add(std::make_unique<app::AndroidZantrovaApi>(
            context(), [] {}, socket.get()));
        host->registerGame(app::QuibloInterface::Bramblo, &makeBB);
        host->addedToStage();
        host->setClientId(5, "user1", "127.0.0.1", math.port());
    }
    void TearDown() override { stage.root().removeChild(host); }

    app::MainBB* machine() const { return dynamic_cast<app::MainBB*>(host->game()); }
    app::MainGameBB* game() const { return dynamic_cast<app::MainGameBB*>(machine()->mainGame()); }
    app::QuibloButtons* panel() const { return host->getButtons(); }
    rt::Clip* clip(const std::string& path) const { return machine()->findClip(path); }
    void frame() {
        pulse.tick();
        settleLines();
    }
    void tap(uint32_t id) {
        panel()->press(id);
        frame();
        panel()->release(id);
    }
    // Started with the given start parameters and waiting for play.
    void start(const std::map<std::string, std::string>& params = {}) {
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
    // The commands sent, of the given ones, in order.
    Lines sentOf(const Lines& commands) const {
        Lines out;
        for (const auto& c : math.commandsOf(1))
            if (std::find(commands.begin(), commands.end(), c) != commands.end()) out.push_back(c);
        return out;
    }
};

}  // namespace slottest
