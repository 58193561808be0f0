#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "app/Assets.h"
#include "app/LocalDataManager.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/zantrova/IZantrovaApi.h"
#include "app/view/zantrova/lobby/GameButtonsPanel.h"
#include "app/view/zantrova/lobby/IGameButtonsPanelController.h"
#include "runtime/core/Stage.h"
#include "runtime/display/GpuRuntime.h"
#include "tests/app/zantrova/PanelWorld.h"
#include "tests/support/GeneratedAssets.h"

namespace columntest {

// The slot host as the column sees it: the machine panel once a machine is wrapped.
struct FakeApi : app::IZantrovaApi {
    app::QuibloButtons* buttons = nullptr;
    app::IZantrovaButtonChangeListener* listener = nullptr;
    int current = -1;
    rt::Clip* clip = nullptr;
    int getCurrentGameId() const override { return current; }
    bool isAutoPlay() const override { return buttons && buttons->isAutoPlay(); }
    void setAutoPlay(bool on) override {
        if (buttons) buttons->setAutoPlay(on);
    }
    void setMute(bool on) override {
        if (buttons) buttons->setMute(on);
    }
    rt::Clip& getDisplayObject() override { return *clip; }
    app::QuibloButtons* getButtons() const override { return buttons; }
    void addButtonListener(app::IZantrovaButtonChangeListener* l) override { listener = l; }
    void setClientId(int64_t, const std::string&, const std::string&, int64_t) override {}
    void setGameWithId(int id, const std::string&, app::ISetGameListeners*) override { current = id; }
    bool isValidGameId(int id) const override { return id >= 0 && id < 16; }
    bool isLoadedGameToDevice(int, const std::string&) override { return true; }
    bool isInternalGame(int id) const override { return id == 0 || id == 2 || id == 4 || id == 12; }
};

struct FakeController : app::IGameButtonsPanelController {
    int64_t win = 0;
    int32_t lines = 0;
    bool money = true;
    app::IChangeSlotStateListener* listener = nullptr;
    int64_t getSlotWin() const override { return win; }
    int32_t getLastLineCount() const override { return lines; }
    bool hasMoney() const override { return money; }
    void addChangeSlotStateListener(app::IChangeSlotStateListener* l) override { listener = l; }
};

// The slot world of the panel tests with a GPU layer: the registry on the generated resources,
// the 960 by 640 layout, and the column over a wrapped machine panel.
class ColumnWorld : public slottest::PanelWorld {
protected:
    static inline rt::SoundMixer assetsMixer;
    static void SetUpTestSuite() { testsupport::GeneratedAssets::load(assetsMixer); }
    static void TearDownTestSuite() { testsupport::GeneratedAssets::unload(); }

    std::unique_ptr<rt::GpuRuntime> gpu;
    std::unique_ptr<rt::Stage> nativeStage;
    FakeApi api;
    FakeController controller;
    std::unique_ptr<app::GameButtonsPanel> buttons;
    std::unique_ptr<app::QuibloButtons> machine;

    void SetUp() override {
        PanelWorld::SetUp();
        pulse.setFrameRate(60);
        gpu = std::make_unique<rt::GpuRuntime>(pulse);
        nativeStage = std::make_unique<rt::Stage>(pulse, 960, 640);
        app::LayoutsManager::destroyInstance();
        app::LayoutsManager::getInstance().init(*nativeStage);
        buttons = std::make_unique<app::GameButtonsPanel>(gpu->stage(), &api, &controller, &gpu->juggler(), &loop);
        machine = std::make_unique<app::QuibloButtons>(api.listener, &loop);
    }
    void TearDown() override {
        if (machine && api.buttons) machine->remove();
        api.buttons = nullptr;
        buttons.reset();
        machine.reset();
        gpu.reset();
        app::LayoutsManager::destroyInstance();
    }

    // A machine wrapped into the column's panel.
    void wrapMachine() {
        auto g = std::make_unique<slottest::FakeGame>(library.symbol("Ostravin"));
        game = g.get();
        screen->addChildAt(std::move(g), 0);
        api.buttons = machine.get();
        machine->createButtons(screen, game, &patterns);
    }
    void frame() { loop.advance(1000.0 / 60.0 + 0.01); }
    void seconds(double s) {
        for (double t = 0; t < s; t += 1.0 / 60.0) frame();
    }
    void down(rt::DisplayObject& o) {
        const rt::Point p = o.localToGlobal({o.width() / 2, o.height() / 2});
        gpu->touches().touchDown(1, p.x, p.y);
        frame();
    }
    void up(rt::DisplayObject& o) {
        const rt::Point p = o.localToGlobal({o.width() / 2, o.height() / 2});
        gpu->touches().touchUp(1, p.x, p.y);
        frame();
    }
    using BS = app::GameButtonsPanel::ButtonState;
};

}  // namespace columntest
