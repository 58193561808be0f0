/*
 * Sets up the stage the window tests run on, and reads the result back for them. SetUp puts
 * together the assets, the GPU runtime with its two layers, the controller and last the windows
 * manager; TearDown takes them apart starting from the manager, which refers to the rest. Time
 * moves only when a helper advances the loop, so slides and taps need frames before their effect
 * can be checked. Part paths are resolved inside the top window, so a covered window cannot be
 * tapped or read.
 */
#include "tests/app/windows/WindowsWorld.h"

namespace windowstest {

std::filesystem::path resources() {
    const char* bin = std::getenv("TOLVANE_BINARY_DIR");
    // An empty variable counts as unset, so it falls back to the default directory and does not
    // become the relative path "assets".
    return bin && *bin ? std::filesystem::path(bin) / "assets" : rt::ResourceDefaults::resourceDir();
}

void NoStarts::onStartGame(int, int) {}

void NoStarts::onStartLoad(int) {}

void NoStarts::onLoad(uint64_t, uint64_t) {}

bool FakeMail::sendMail(const std::string& userId, const std::string& vendorId, const std::string&) {
    // Recorded before answering, so a refused mail is still listed. User 7 with vendor abc gives
    // "7|abc"; the third argument is ignored.
    sent.push_back(userId + "|" + vendorId);
    return answer;
}

void WindowsTest::SetUp() {
    lobbytest::LobbyTest::SetUp();
    useLanguage("en");
    // An instance left by an earlier test is dropped first, so that the next getInstance is
    // created with the directory and mixer set here.
    app::Assets::destroyInstance();
    app::Assets::setInstallDirectory(resources());
    app::Assets::setSoundMixer(&mixer);
    pulse.setFrameRate(60);
    gpu = std::make_unique<rt::GpuRuntime>(pulse);
    // The first use of the assets, and a fatal check: without resources SetUp stops here. gtest
    // still runs TearDown, which then resets pointers that may be null.
    ASSERT_TRUE(app::Assets::getInstance().getGreenButtonUp()) << "generated resources missing";
    app::GoogleAnalytics::setService(analytics);
    app::GoogleAnalytics::setId("UA-test");
    mainLayer = std::make_shared<rt::Sprite>();
    mainLayer->setName("mainSprite");
    windowsLayer = std::make_shared<rt::Sprite>();
    // The order of adding is the drawing order: windows lie above the main layer.
    gpu->stage().addChild(mainLayer);
    gpu->stage().addChild(windowsLayer);
    // Must come before makeManager, which dereferences the controller.
    make();
    makeManager();
}

void WindowsTest::TearDown() {
    manager.reset();
    // Lets work the manager left on the loop run while the controller and the stage still exist.
    loop.advance(1);
    controller.reset();
    gpu.reset();
    app::Assets::destroyInstance();
    // The mixer belongs to the fixture, so the static pointer to it must not remain after the
    // test.
    app::Assets::setSoundMixer(nullptr);
    app::GoogleAnalytics::setService(nullptr);
    app::GoogleAnalytics::setId("");
    lobbytest::LobbyTest::TearDown();
}

void WindowsTest::useLanguage(const std::string& id) {
    app::TextsEnvironment env;
    env.supportMail = "support@tolvane.example";
    env.appMarketName = [] { return std::string("Google Play"); };
    env.developerName = [] { return std::string("Tolvane Studio"); };
    app::LanguageManager::getInstance().init(id, env);
}

void WindowsTest::makeManager(bool validContext) {
    // The old manager goes before the new one is built, as both would work on the same two layers.
    manager.reset();
    app::WindowsManager::Environment env;
    // validContext is fixed for this manager, while contextValid is read at each call, so a test
    // can change it later. Both must be true.
    env.isValid3DContext = [this, validContext] { return validContext && contextValid; };
    env.setLoadingVisible = [this](bool f) { splashCalls.push_back(f); };
    env.isLoadingOnScreen = [this] { return splashOnScreen; };
    env.mailManager = realMail ? realMail : std::shared_ptr<app::IMailManager>(mail);
    env.defaultSiteUrl = "https://web.example/";
    env.loop = &loop;
    manager = std::make_unique<app::WindowsManager>(nullptr, windowsLayer, mainLayer, view, *controller, env);
}

void WindowsTest::loggedIn() {
    lobbytest::LobbyTest::loggedIn();
    // A new manager starts from the state after login; windows opened before this call are gone.
    makeManager();
}

// The extra 0.01 ms keeps rounding from leaving a step just short of the next frame.
void WindowsTest::frame() { loop.advance(1000.0 / 60.0 + 0.01); }

void WindowsTest::settle() {
    // 45 frames come to about 750 ms, longer than the window slide.
    for (int i = 0; i < 45; ++i) frame();
}

void WindowsTest::tapPart(const std::string& path) {
    app::AbstractWindow* top = manager->getTopWindow();
    ASSERT_NE(top, nullptr);
    rt::DisplayObjectPtr part = top->getWindowClip()->getChildByPath(path);
    ASSERT_NE(part, nullptr) << path;
    ASSERT_TRUE(gpu->touches().tap(*part)) << path;
    frame();
    frame();
}

std::vector<std::string> WindowsTest::classNames() const {
    std::vector<std::string> out;
    for (const app::AbstractWindow* w : manager->windows()) out.push_back(w->getClassName());
    return out;
}

std::vector<std::string> WindowsTest::layerOrder() const {
    std::vector<std::string> out;
    for (const auto& c : windowsLayer->children()) out.push_back(c->name());
    return out;
}

std::string WindowsTest::textOf(const std::string& path) const {
    app::AbstractWindow* top = manager->getTopWindow();
    // A missing window or part gives a marker text instead of an empty string, so a failed
    // comparison says what was absent. A part of the wrong type counts as absent too.
    if (!top) return "<no window>";
    auto node = std::dynamic_pointer_cast<rt::TextField>(top->getWindowClip()->getChildByPath(path));
    return node ? node->text() : "<no " + path + ">";
}

std::string WindowsTest::labelOf(const std::string& path) const {
    app::AbstractWindow* top = manager->getTopWindow();
    if (!top) return "<no window>";
    auto node = std::dynamic_pointer_cast<rt::Button>(top->getWindowClip()->getChildByPath(path));
    return node ? node->label() : "<no " + path + ">";
}

bool WindowsTest::shown(const std::string& path) const {
    app::AbstractWindow* top = manager->getTopWindow();
    if (!top) return false;
    auto node = top->getWindowClip()->getChildByPath(path);
    // Looks only at the part's own flag; a hidden parent is not noticed.
    return node && node->visible();
}

std::vector<std::string> WindowsTest::events() const { return analytics->eventActions(); }

bool WindowsTest::sent(const std::string& action) const {
    const auto e = events();
    return std::find(e.begin(), e.end(), action) != e.end();
}

}  // namespace windowstest
