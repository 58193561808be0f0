#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Assets.h"
#include "app/LocalDataManager.h"
#include "app/domain/FlashTournaments.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/menu/IListEventListener.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/zantrova/IZantrovaApi.h"
#include "app/view/zantrova/lobby/SlotImagesManager.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Stage.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/sound/SoundMixer.h"
#include "runtime/value/Value.h"
#include "tests/support/GeneratedAssets.h"

namespace menutest {

// A slot host that accepts every machine; 0, 2, 4 and 12 are compiled in.
struct Host : app::IZantrovaApi {
    int getCurrentGameId() const override;
    bool isAutoPlay() const override;
    void setAutoPlay(bool) override;
    void setMute(bool) override;
    rt::Clip& getDisplayObject() override;
    app::QuibloButtons* getButtons() const override;
    void addButtonListener(app::IZantrovaButtonChangeListener*) override;
    void setClientId(int64_t, const std::string&, const std::string&, int64_t) override;
    void setGameWithId(int, const std::string&, app::ISetGameListeners*) override;
    bool isValidGameId(int id) const override;
    bool isLoadedGameToDevice(int, const std::string&) override;
    bool isInternalGame(int id) const override;
};

struct RecordingListener : app::IListEventListener {
    std::vector<int32_t> slots;
    std::vector<bool> types;
    std::vector<std::string> remembered;
    void onClickSlot(int32_t b) override;
    void onListTypeChange(bool s) override;
    void onRememberClick(const std::string& id) override;
};

// The GPU layer on a manual clock, the registry, the texts, the store and the layout of a
// screen of the given size.
class MenuWorld : public ::testing::Test {
protected:
    static inline std::filesystem::path storage;
    static inline rt::SoundMixer mixer;
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    std::unique_ptr<rt::GpuRuntime> gpu;
    std::unique_ptr<rt::Stage> nativeStage;
    Host host;
    std::unique_ptr<app::SlotImagesManager> manager;
    RecordingListener listener;

    void SetUp() override;
    void world(int w, int h);
    void TearDown() override;
    app::Assets& assets();
    void frame();
    void seconds(double s);

    // Tournament data of the server's shape: id, time to start, time to finish, server slot ids.
    struct T {
        std::string id;
        int32_t start, left;
        std::vector<int32_t> slots;
    };
    static app::FlashTournaments tournaments(const std::vector<T>& ts);
};

}  // namespace menutest
