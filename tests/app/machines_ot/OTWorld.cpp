/*
 * Runs machine OT inside its host against the test's math server and lets a test move it one frame
 * at a time. SetUp builds the host and registers OT's factory with it; start() then opens the game
 * and pumps until the main game waits for play. From there tests press panel buttons, run frames
 * and read what the server received on its last connection. The reads that go through machine() or
 * game() need start() to have run.
 */
#include "tests/app/machines_ot/OTWorld.h"

namespace slottest {

bool OTWorld::onStage() const { return false; }

void OTWorld::SetUp() {
    SlotWorld::SetUp();
    auto made = std::make_unique<app::AndroidZantrovaApi>(
        context(), [] {}, socket.get());
    // Taken before the move below empties made. This pointer owns nothing: the owner is the
    // stage's root or owned, as onStage() decides.
    host = made.get();
    if (onStage()) stage.root().add(std::move(made));
    else owned = std::move(made);
    host->registerGame(app::QuibloInterface::Ostravin, &app::ot::make);
    host->addedToStage();
    host->setClientId(5, "user1", "127.0.0.1", math.port());
}

void OTWorld::TearDown() {
    if (onStage()) stage.root().removeChild(host);
    owned.reset();
}

// Null while the host has no game or one of another type; start() checks for this before using it.
app::MainOT* OTWorld::machine() const { return dynamic_cast<app::MainOT*>(host->game()); }

app::myMainGameOT* OTWorld::game() const { return dynamic_cast<app::myMainGameOT*>(machine()->mainGame()); }

app::QuibloButtons* OTWorld::panel() const { return host->getButtons(); }

rt::Clip* OTWorld::clip(const std::string& path) const { return machine()->findClip(path); }

OTWorld::Lines OTWorld::sent() const { return received(math.lastConnection()); }

size_t OTWorld::sentCount(const std::string& line) const {
    const Lines s = sent();
    return static_cast<size_t>(std::count(s.begin(), s.end(), line));
}

bool OTWorld::enabled(uint32_t id) const { return panel()->isEnabled(id); }

std::string OTWorld::name(uint32_t id) const {
    const auto* b = panel()->button(id);
    return b ? b->name().value_or("") : "";
}

void OTWorld::frame() {
    pulse.tick();
    settle();
}

void OTWorld::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void OTWorld::settle() { settleLines(); }

void OTWorld::tap(uint32_t id) {
    // The frame runs with the button down, and the next frame is the first to see it up.
    panel()->press(id);
    frame();
    panel()->release(id);
}

void OTWorld::start() {
    host->setGameWithId(12);
    ASSERT_NE(machine(), nullptr);
    // Each pump waits for the server to have received the named command before the next frame
    // runs. A failed ASSERT returns from this function only, not from the calling test.
    ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN && receivedCommand(1, "GETF"); }));
    frame();
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "CKHC") && math.linesOf(1, false).size() >= 7; }));
    settle();
    frame();
    ASSERT_EQ(game()->mode(), app::myMainGameOT::WAIT);
}

void OTWorld::winAndOffer(int64_t win) {
    // The reply must be scripted before the tap, whose frame already sends the spin. With a win of
    // 100 it ends in "L:3:2:100".
    math.script("ROTA",
                devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 L:3:2:" + std::to_string(win)));
    tap(app::QuibloButtons::START);
    math.holdWin(1, win);
    // The limit of 400 frames turns an offer that does not come into a failed assertion instead of
    // an endless loop.
    for (int n = 0; n < 400 && game()->mode() != app::myMainGameOT::TAKE_OR_RISK; ++n) frame();
    ASSERT_EQ(game()->mode(), app::myMainGameOT::TAKE_OR_RISK);
}

bool OTDrawing::onStage() const { return true; }

rt::Bitmap OTDrawing::draw(const std::string& name) {
    rt::DrawList list;
    renderer.drawInto(list);
    rt::Bitmap b = rt::DrawListRasterizer::rasterize(list, 960, 640, 0xFF000000);
    // The picture is returned either way; with the variable set, draw("ot_risk") also saves
    // ot_risk.png in that directory.
    if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR")) b.savePng(std::string(dir) + "/" + name + ".png");
    return b;
}

}  // namespace slottest
