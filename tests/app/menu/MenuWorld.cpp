/*
 * Supplies the world that menu tests run in: a slot host with fixed answers, a listener that
 * records each callback, and a fixture that builds stage, layouts and slot images. The suite
 * shares one temporary storage folder and one load of generated assets, while stage, layouts and
 * stored data are set up afresh for each test. Time passes when a test calls frame() or seconds(),
 * which advance the loop on a manual clock.
 */
#include "tests/app/menu/MenuWorld.h"

namespace menutest {

int Host::getCurrentGameId() const { return -1; }

bool Host::isAutoPlay() const { return false; }

void Host::setAutoPlay(bool) {}

void Host::setMute(bool) {}

// There is no clip to return by reference, so a call ends the process instead of handing out an
// invalid object.
rt::Clip& Host::getDisplayObject() { std::abort(); }

app::QuibloButtons* Host::getButtons() const { return nullptr; }

void Host::addButtonListener(app::IZantrovaButtonChangeListener*) {}

void Host::setClientId(int64_t, const std::string&, const std::string&, int64_t) {}

void Host::setGameWithId(int, const std::string&, app::ISetGameListeners*) {}

bool Host::isValidGameId(int id) const { return id >= 0 && id < 16; }

bool Host::isLoadedGameToDevice(int, const std::string&) { return false; }

bool Host::isInternalGame(int id) const { return id == 0 || id == 2 || id == 4 || id == 12; }

void RecordingListener::onClickSlot(int32_t b) { slots.push_back(b); }

void RecordingListener::onListTypeChange(bool s) { types.push_back(s); }

void RecordingListener::onRememberClick(const std::string& id) { remembered.push_back(id); }

void MenuWorld::SetUpTestSuite() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tolvane-menu-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and storage
    // takes the name only after the call has succeeded.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    storage = tmpl;
    testsupport::GeneratedAssets::load(mixer);
}

void MenuWorld::TearDownTestSuite() {
    testsupport::GeneratedAssets::unload();
    std::filesystem::remove_all(storage);
}

void MenuWorld::SetUp() { world(960, 640); }

void MenuWorld::world(int w, int h) {
    app::LocalDataManager::resetForTests();
    app::LocalDataManager::setStorageDirectory(storage);
    app::LanguageManager::getInstance().init(std::string("en"));
    pulse.setFrameRate(60);
    gpu = std::make_unique<rt::GpuRuntime>(pulse,
                                           rt::GpuRuntime::Options{static_cast<double>(w), static_cast<double>(h)});
    nativeStage = std::make_unique<rt::Stage>(pulse, w, h);
    // The layouts singleton outlives a single test, so the old one is dropped before a new one is
    // initialised with the new stage.
    app::LayoutsManager::destroyInstance();
    app::LayoutsManager::getInstance().init(*nativeStage);
    manager = std::make_unique<app::SlotImagesManager>(&host, [](int32_t) { return std::string("module"); });
}

void MenuWorld::TearDown() {
    manager.reset();
    gpu.reset();
    app::LayoutsManager::destroyInstance();
    app::LocalDataManager::resetForTests();
}

app::Assets& MenuWorld::assets() { return app::Assets::getInstance(); }

// The step is slightly longer than one 60 Hz period of 16.667 ms, so rounding cannot leave the
// tick just short of due.
void MenuWorld::frame() { loop.advance(1000.0 / 60.0 + 0.01); }

void MenuWorld::seconds(double s) {
    // Rounds up to whole frames: 0.02 seconds runs two, at t = 0 and t = 0.0167, while zero or a
    // negative length runs none.
    for (double t = 0; t < s; t += 1.0 / 60.0) frame();
}

app::FlashTournaments MenuWorld::tournaments(const std::vector<T>& ts) {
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

}  // namespace menutest
