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
    int getCurrentGameId() const override { return -1; }
    bool isAutoPlay() const override { return false; }
    void setAutoPlay(bool) override {}
    void setMute(bool) override {}
    rt::Clip& getDisplayObject() override { std::abort(); }
    app::QuibloButtons* getButtons() const override { return nullptr; }
    void addButtonListener(app::IZantrovaButtonChangeListener*) override {}
    void setClientId(int64_t, const std::string&, const std::string&, int64_t) override {}
    void setGameWithId(int, const std::string&, app::ISetGameListeners*) override {}
    bool isValidGameId(int id) const override { return id >= 0 && id < 16; }
    bool isLoadedGameToDevice(int, const std::string&) override { return false; }
    bool isInternalGame(int id) const override { return id == 0 || id == 2 || id == 4 || id == 12; }
};

struct RecordingListener : app::IListEventListener {
    std::vector<int32_t> slots;
    std::vector<bool> types;
    std::vector<std::string> remembered;
    void onClickSlot(int32_t b) override { slots.push_back(b); }
    void onListTypeChange(bool s) override { types.push_back(s); }
    void onRememberClick(const std::string& id) override { remembered.push_back(id); }
};

// The GPU layer on a manual clock, the registry, the texts, the store and the layout of a
// screen of the given size.
class MenuWorld : public ::testing::Test {
protected:
    static inline std::filesystem::path storage;
    static inline rt::SoundMixer mixer;
    static void SetUpTestSuite() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvane-menu-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        storage = tmpl;
        testsupport::GeneratedAssets::load(mixer);
    }
    static void TearDownTestSuite() {
        testsupport::GeneratedAssets::unload();
        std::filesystem::remove_all(storage);
    }

    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    std::unique_ptr<rt::GpuRuntime> gpu;
    std::unique_ptr<rt::Stage> nativeStage;
    Host host;
    std::unique_ptr<app::SlotImagesManager> manager;
    RecordingListener listener;

    void SetUp() override { world(960, 640); }
    void world(int w, int h) {
        app::LocalDataManager::resetForTests();
        app::LocalDataManager::setStorageDirectory(storage);
        app::LanguageManager::getInstance().init(std::string("en"));
        pulse.setFrameRate(60);
        gpu = std::make_unique<rt::GpuRuntime>(pulse,
                                               rt::GpuRuntime::Options{static_cast<double>(w), static_cast<double>(h)});
        nativeStage = std::make_unique<rt::Stage>(pulse, w, h);
        app::LayoutsManager::destroyInstance();
        app::LayoutsManager::getInstance().init(*nativeStage);
        manager = std::make_unique<app::SlotImagesManager>(&host, [](int32_t) { return std::string("module"); });
    }
    void TearDown() override {
        manager.reset();
        gpu.reset();
        app::LayoutsManager::destroyInstance();
        app::LocalDataManager::resetForTests();
    }
    app::Assets& assets() { return app::Assets::getInstance(); }
    void frame() { loop.advance(1000.0 / 60.0 + 0.01); }
    void seconds(double s) {
        for (double t = 0; t < s; t += 1.0 / 60.0) frame();
    }

    // Tournament data of the server's shape: id, time to start, time to finish, server slot ids.
    struct T {
        std::string id;
        int32_t start, left;
        std::vector<int32_t> slots;
    };
    static app::FlashTournaments tournaments(const std::vector<T>& ts) {
        rt::Value list = rt::Value::makeList();
        for (const T& t : ts) {
            rt::Value slots = rt::Value::makeList();
            for (int32_t s : t.slots) slots.push(rt::Value(s));
            list.push(rt::Value::makeMap({{"id", rt::Value(t.id)},
                                          {"name", rt::Value("Cup " + t.id)},
                                          {"time_start", rt::Value(t.start)},
                                          {"time_left", rt::Value(t.left)},
                                          {"duration", rt::Value(3600)},
                                          {"users_total", rt::Value(12)},
                                          {"coins_total", rt::Value(1500)},
                                          {"slots", slots}}));
        }
        return app::FlashTournaments(rt::Value::makeMap({{"data", list}}));
    }
};

}  // namespace menutest
