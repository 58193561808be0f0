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
    int getCurrentGameId() const override;
    bool isAutoPlay() const override;
    void setAutoPlay(bool on) override;
    void setMute(bool on) override;
    rt::Clip& getDisplayObject() override;
    app::QuibloButtons* getButtons() const override;
    void addButtonListener(app::IZantrovaButtonChangeListener* l) override;
    void setClientId(int64_t, const std::string&, const std::string&, int64_t) override;
    void setGameWithId(int id, const std::string&, app::ISetGameListeners*) override;
    bool isValidGameId(int id) const override;
    bool isLoadedGameToDevice(int, const std::string&) override;
    bool isInternalGame(int id) const override;
};

struct FakeController : app::IGameButtonsPanelController {
    int64_t win = 0;
    int32_t lines = 0;
    bool money = true;
    app::IChangeSlotStateListener* listener = nullptr;
    int64_t getSlotWin() const override;
    int32_t getLastLineCount() const override;
    bool hasMoney() const override;
    void addChangeSlotStateListener(app::IChangeSlotStateListener* l) override;
};

// The slot world of the panel tests with a GPU layer: the registry on the generated resources,
// the 960 by 640 layout, and the column over a wrapped machine panel.
class ColumnWorld : public slottest::PanelWorld {
protected:
    static inline rt::SoundMixer assetsMixer;
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    std::unique_ptr<rt::GpuRuntime> gpu;
    std::unique_ptr<rt::Stage> nativeStage;
    FakeApi api;
    FakeController controller;
    std::unique_ptr<app::GameButtonsPanel> buttons;
    std::unique_ptr<app::QuibloButtons> machine;

    void SetUp() override;
    void TearDown() override;

    // A machine wrapped into the column's panel.
    void wrapMachine();
    void frame();
    void seconds(double s);
    void down(rt::DisplayObject& o);
    void up(rt::DisplayObject& o);
    using BS = app::GameButtonsPanel::ButtonState;
};

}  // namespace columntest
