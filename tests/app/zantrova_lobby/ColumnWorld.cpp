/*
 * Runs the lobby's button column against a machine panel on a hand-driven clock, with simulated
 * touches. The column gets a fake host and a fake controller whose public fields a test sets
 * directly. The host has no machine panel until wrapMachine() stores one, and from then on
 * autoplay and mute calls go through to it. Time moves only when a test calls frame() or
 * seconds(), or advances the loop itself.
 */
#include "tests/app/zantrova_lobby/ColumnWorld.h"

namespace columntest {

int FakeApi::getCurrentGameId() const { return current; }

bool FakeApi::isAutoPlay() const { return buttons && buttons->isAutoPlay(); }

void FakeApi::setAutoPlay(bool on) {
    if (buttons) buttons->setAutoPlay(on);
}

void FakeApi::setMute(bool on) {
    if (buttons) buttons->setMute(on);
}

rt::Clip& FakeApi::getDisplayObject() { return *clip; }

app::QuibloButtons* FakeApi::getButtons() const { return buttons; }

void FakeApi::addButtonListener(app::IZantrovaButtonChangeListener* l) { listener = l; }

void FakeApi::setClientId(int64_t, const std::string&, const std::string&, int64_t) {}

void FakeApi::setGameWithId(int id, const std::string&, app::ISetGameListeners*) { current = id; }

bool FakeApi::isValidGameId(int id) const { return id >= 0 && id < 16; }

bool FakeApi::isLoadedGameToDevice(int, const std::string&) { return true; }

bool FakeApi::isInternalGame(int id) const { return id == 0 || id == 2 || id == 4 || id == 12; }

int64_t FakeController::getSlotWin() const { return win; }

int32_t FakeController::getLastLineCount() const { return lines; }

bool FakeController::hasMoney() const { return money; }

void FakeController::addChangeSlotStateListener(app::IChangeSlotStateListener* l) { listener = l; }

void ColumnWorld::SetUpTestSuite() { testsupport::GeneratedAssets::load(assetsMixer); }

void ColumnWorld::TearDownTestSuite() { testsupport::GeneratedAssets::unload(); }

void ColumnWorld::SetUp() {
    PanelWorld::SetUp();
    pulse.setFrameRate(60);
    gpu = std::make_unique<rt::GpuRuntime>(pulse);
    nativeStage = std::make_unique<rt::Stage>(pulse, 960, 640);
    app::LayoutsManager::destroyInstance();
    app::LayoutsManager::getInstance().init(*nativeStage);
    // The column must exist before the machine: the next line passes the current value of
    // api.listener, which stays null until addButtonListener() has been called.
    buttons = std::make_unique<app::GameButtonsPanel>(gpu->stage(), &api, &controller, &gpu->juggler(), &loop);
    machine = std::make_unique<app::QuibloButtons>(api.listener, &loop);
}

void ColumnWorld::TearDown() {
    // api.buttons is set by wrapMachine(), so a test that wrapped nothing skips remove().
    if (machine && api.buttons) machine->remove();
    api.buttons = nullptr;
    buttons.reset();
    machine.reset();
    gpu.reset();
    app::LayoutsManager::destroyInstance();
}

void ColumnWorld::wrapMachine() {
    auto g = std::make_unique<slottest::FakeGame>(library.symbol("Ostravin"));
    // The raw pointer is taken before the move, because g is empty afterwards and createButtons()
    // still needs the game.
    game = g.get();
    screen->addChildAt(std::move(g), 0);
    api.buttons = machine.get();
    machine->createButtons(screen, game, &patterns);
}

// The extra 0.01 ms puts a frame just past 1/60 s, so the 66 steps of seconds(1.1) add up to
// slightly more than 1100 ms.
void ColumnWorld::frame() { loop.advance(1000.0 / 60.0 + 0.01); }

void ColumnWorld::seconds(double s) {
    for (double t = 0; t < s; t += 1.0 / 60.0) frame();
}

void ColumnWorld::down(rt::DisplayObject& o) {
    const rt::Point p = o.localToGlobal({o.width() / 2, o.height() / 2});
    gpu->touches().touchDown(1, p.x, p.y);
    frame();
}

void ColumnWorld::up(rt::DisplayObject& o) {
    // The point is worked out anew, so the finger lifts where the button is now, even if the
    // column slid since down().
    const rt::Point p = o.localToGlobal({o.width() / 2, o.height() / 2});
    gpu->touches().touchUp(1, p.x, p.y);
    frame();
}

}  // namespace columntest
