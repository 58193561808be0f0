#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/machines/vc/MainVC.h"
#include "app/slots/machines/vc/myMainGameVC.h"
#include "app/slots/machines/vc/vc.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "devserver/ScriptStep.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace vctest {

// Machine VC on the classic stage through its host, against the dev server's math side, frame
// by frame, each frame's lines answered before the next.
struct VCWorld : slottest::SlotWorld {
    app::AndroidZantrovaApi* host = nullptr;

    void SetUp() override {
        SlotWorld::SetUp();
        host = &stage.root().add(std::make_unique<app::AndroidZantrovaApi>(
            context(), [] {}, socket.get()));
        host->registerGame(app::QuibloInterface::Vorrick, &make);
        host->addedToStage();
        host->setClientId(5, "user1", "127.0.0.1", math.port());
    }
    void TearDown() override { stage.root().removeChild(host); }
    static std::unique_ptr<app::IZantrovaGame> make(const app::SlotContext& c) { return app::vc::make(c); }

    app::MainVC* machine() const { return dynamic_cast<app::MainVC*>(host->game()); }
    app::myMainGameVC* game() const { return dynamic_cast<app::myMainGameVC*>(machine()->mainGame()); }
    app::QuibloButtons* panel() const { return host->getButtons(); }
    rt::Clip* clip(const std::string& path) const { return machine()->findClip(path); }
    std::string meter() const { return clip("main_game/msgKey")->currentLabel(); }
    size_t sentCount(const std::string& line) const {
        const auto s = received(1);
        return static_cast<size_t>(std::count(s.begin(), s.end(), line));
    }
    size_t played(const std::string& sound) const { return sounds->playCount(sound); }
    void frame() {
        pulse.tick();
        settleLines();
    }
    // Frames until the condition holds; the frames it took, or -1 after the bound.
    int until(const std::function<bool()>& done, int bound = 8000) {
        for (int i = 0; i < bound; ++i) {
            if (done()) return i;
            frame();
        }
        return done() ? bound : -1;
    }
    void tap(uint32_t id) {
        panel()->press(id);
        frame();
        panel()->release(id);
    }
    // Started and waiting for a spin.
    void start() {
        host->setGameWithId(app::QuibloInterface::Vorrick);
        ASSERT_NE(machine(), nullptr);
        ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN; }));
        frame();
        ASSERT_GE(until([&] { return game()->mode() == app::MainGameFamily::WAIT && panel()->isEnabled(8); }), 0);
    }
    // A spin on the scripted reply, up to the frame in which the fifth reel stands.
    void spin(const std::string& rota) {
        math.script("ROTA", devserver::ScriptStep::reply(rota));
        tap(app::QuibloButtons::START);
        ASSERT_GE(until([&] { return game()->mode() == app::MainGameFamily::SHOW_WIN; }), 0);
    }
};

}  // namespace vctest
