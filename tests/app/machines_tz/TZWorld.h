#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/MainGameFamily.h"
#include "app/slots/machines/tz/MainTZ.h"
#include "app/slots/machines/tz/myBonusGameTZ.h"
#include "app/slots/machines/tz/myMainGameTZ.h"
#include "app/slots/machines/tz/tz.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

// Machine TZ on the classic stage through its host, against the dev server's math side, frame
// by frame, each frame's lines answered before the next.
struct TZWorld : SlotWorld {
    using Lines = std::vector<std::string>;
    app::AndroidZantrovaApi* host = nullptr;

    void SetUp() override {
        SlotWorld::SetUp();
        host = &stage.root().add(std::make_unique<app::AndroidZantrovaApi>(
            context(), [] {}, socket.get()));
        host->registerGame(app::QuibloInterface::Tazzeli, &make);
        host->addedToStage();
        host->setClientId(5, "user1", "127.0.0.1", math.port());
    }
    void TearDown() override { stage.root().removeChild(host); }
    static std::unique_ptr<app::IZantrovaGame> make(const app::SlotContext& c) { return app::tz::make(c); }

    app::MainTZ* machine() const { return dynamic_cast<app::MainTZ*>(host->game()); }
    app::myMainGameTZ* game() const { return dynamic_cast<app::myMainGameTZ*>(machine()->mainGame()); }
    app::myBonusGameTZ* bonus() const { return machine()->bonusGame(); }
    app::QuibloButtons* panel() const { return host->getButtons(); }
    rt::Clip* clip(const std::string& path) const { return machine()->findClip(path); }
    Lines commands() const { return math.commandsOf(1); }
    size_t sentCount(const std::string& command) const {
        const Lines c = commands();
        return static_cast<size_t>(std::count(c.begin(), c.end(), command));
    }
    void frame() {
        pulse.tick();
        settleLines();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void tap(uint32_t id) {
        panel()->press(id);
        frame();
        panel()->release(id);
    }
    // Started and waiting for play.
    void start() {
        host->setGameWithId(app::QuibloInterface::Tazzeli);
        ASSERT_NE(machine(), nullptr);
        ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN; }));
        frame();
        ASSERT_TRUE(pump([&] { return receivedCommand(1, "CKHC") && machine()->getCredit() > 0; }));
        settleLines();
        frame();
        ASSERT_EQ(game()->mode(), app::MainGameFamily::WAIT);
    }
};

}  // namespace slottest
