#pragma once
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/machines/ot/MainOT.h"
#include "app/slots/machines/ot/myMainGameOT.h"
#include "app/slots/machines/ot/ot.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/display/DrawListRasterizer.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

// Machine OT on the host against the dev server's math side, frame by frame, each frame's
// lines answered before the next.
struct OTWorld : SlotWorld {
    using Lines = std::vector<std::string>;
    std::unique_ptr<app::AndroidZantrovaApi> owned;
    app::AndroidZantrovaApi* host = nullptr;

    // On the classic stage, so that it draws; off it otherwise.
    virtual bool onStage() const { return false; }

    void SetUp() override {
        SlotWorld::SetUp();
        auto made = std::make_unique<app::AndroidZantrovaApi>(
            context(), [] {}, socket.get());
        host = made.get();
        if (onStage()) stage.root().add(std::move(made));
        else owned = std::move(made);
        host->registerGame(app::QuibloInterface::Ostravin, &app::ot::make);
        host->addedToStage();
        host->setClientId(5, "user1", "127.0.0.1", math.port());
    }
    void TearDown() override {
        if (onStage()) stage.root().removeChild(host);
        owned.reset();
    }

    app::MainOT* machine() const { return dynamic_cast<app::MainOT*>(host->game()); }
    app::myMainGameOT* game() const { return dynamic_cast<app::myMainGameOT*>(machine()->mainGame()); }
    app::QuibloButtons* panel() const { return host->getButtons(); }
    rt::Clip* clip(const std::string& path) const { return machine()->findClip(path); }
    Lines sent() const { return received(math.lastConnection()); }
    size_t sentCount(const std::string& line) const {
        const Lines s = sent();
        return static_cast<size_t>(std::count(s.begin(), s.end(), line));
    }
    bool enabled(uint32_t id) const { return panel()->isEnabled(id); }
    std::string name(uint32_t id) const {
        const auto* b = panel()->button(id);
        return b ? b->name().value_or("") : "";
    }
    void frame() {
        pulse.tick();
        settle();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void settle() { settleLines(); }
    // A panel button held for one frame.
    void tap(uint32_t id) {
        panel()->press(id);
        frame();
        panel()->release(id);
    }
    // Started and waiting for play.
    void start() {
        host->setGameWithId(12);
        ASSERT_NE(machine(), nullptr);
        ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN && receivedCommand(1, "GETF"); }));
        frame();
        ASSERT_TRUE(pump([&] { return receivedCommand(1, "CKHC") && math.linesOf(1, false).size() >= 7; }));
        settle();
        frame();
        ASSERT_EQ(game()->mode(), app::myMainGameOT::WAIT);
    }
    // A spin that wins `win` on line 2, the server holding the same win, up to the offer.
    void winAndOffer(int64_t win) {
        math.script("ROTA",
                    devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 L:3:2:" + std::to_string(win)));
        tap(app::QuibloButtons::START);
        math.holdWin(1, win);
        for (int n = 0; n < 400 && game()->mode() != app::myMainGameOT::TAKE_OR_RISK; ++n) frame();
        ASSERT_EQ(game()->mode(), app::myMainGameOT::TAKE_OR_RISK);
    }
};

// The same on the classic stage, drawn as the client draws it; TOLVANE_SNAPSHOT_DIR keeps the
// pictures.
struct OTDrawing : OTWorld {
    rt::ClipRenderer renderer{stage};
    bool onStage() const override { return true; }

    rt::Bitmap draw(const std::string& name) {
        rt::DrawList list;
        renderer.drawInto(list);
        rt::Bitmap b = rt::DrawListRasterizer::rasterize(list, 960, 640, 0xFF000000);
        if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR")) b.savePng(std::string(dir) + "/" + name + ".png");
        return b;
    }
};

}  // namespace slottest
