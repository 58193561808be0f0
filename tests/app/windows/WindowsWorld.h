#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/controller/IMailManager.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/windows/AbstractWindow.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/zantrova/ISetGameListeners.h"
#include "runtime/core/FramePulse.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/TextField.h"
#include "runtime/kit/Button.h"
#include "runtime/render/ResourceDefaults.h"
#include "runtime/sound/SoundMixer.h"
#include "tests/app/controller/LobbyWorld.h"
#include "tests/support/RecordingAnalyticsService.h"

namespace windowstest {

inline std::filesystem::path resources() {
    const char* bin = std::getenv("TOLVANE_BINARY_DIR");
    return bin && *bin ? std::filesystem::path(bin) / "assets" : rt::ResourceDefaults::resourceDir();
}

// A start listener that nothing reads.
class NoStarts : public app::ISetGameListeners {
public:
    void onStartGame(int, int) override {}
    void onStartLoad(int) override {}
    void onLoad(uint64_t, uint64_t) override {}
};

class FakeMail : public app::IMailManager {
public:
    bool answer = false;
    std::vector<std::string> sent;
    bool sendMail(const std::string& userId, const std::string& vendorId, const std::string&) override {
        sent.push_back(userId + "|" + vendorId);
        return answer;
    }
};

// The lobby's windows as the root view holds them: a stage with the main layer and the windows
// layer, the manager over the recording view and a real controller (on the dev server), the
// registry on the generated resources and a recording analytics service.
class WindowsTest : public lobbytest::LobbyTest {
protected:
    rt::FramePulse pulse{loop};
    rt::SoundMixer mixer;
    std::unique_ptr<rt::GpuRuntime> gpu;
    std::shared_ptr<rt::Sprite> mainLayer;
    std::shared_ptr<rt::Sprite> windowsLayer;
    std::shared_ptr<FakeMail> mail = std::make_shared<FakeMail>();
    // In place of the fake when set before makeManager.
    std::shared_ptr<app::IMailManager> realMail;
    std::shared_ptr<testsupport::RecordingAnalyticsService> analytics =
        std::make_shared<testsupport::RecordingAnalyticsService>();
    std::unique_ptr<app::WindowsManager> manager;
    NoStarts starts;
    bool splashOnScreen = false;
    std::vector<bool> splashCalls;

    void SetUp() override {
        lobbytest::LobbyTest::SetUp();
        useLanguage("en");
        app::Assets::destroyInstance();
        app::Assets::setInstallDirectory(resources());
        app::Assets::setSoundMixer(&mixer);
        pulse.setFrameRate(60);
        gpu = std::make_unique<rt::GpuRuntime>(pulse);
        ASSERT_TRUE(app::Assets::getInstance().getGreenButtonUp()) << "generated resources missing";
        app::GoogleAnalytics::setService(analytics);
        app::GoogleAnalytics::setId("UA-test");
        mainLayer = std::make_shared<rt::Sprite>();
        mainLayer->setName("mainSprite");
        windowsLayer = std::make_shared<rt::Sprite>();
        gpu->stage().addChild(mainLayer);
        gpu->stage().addChild(windowsLayer);
        make();
        makeManager();
    }
    void TearDown() override {
        manager.reset();
        loop.advance(1);
        controller.reset();
        gpu.reset();
        app::Assets::destroyInstance();
        app::Assets::setSoundMixer(nullptr);
        app::GoogleAnalytics::setService(nullptr);
        app::GoogleAnalytics::setId("");
        lobbytest::LobbyTest::TearDown();
    }

    static void useLanguage(const std::string& id) {
        app::TextsEnvironment env;
        env.supportMail = "support@tolvane.example";
        env.appMarketName = [] { return std::string("Google Play"); };
        env.developerName = [] { return std::string("Tolvane Studio"); };
        app::LanguageManager::getInstance().init(id, env);
    }

    void makeManager(bool validContext = true) {
        manager.reset();
        app::WindowsManager::Environment env;
        env.isValid3DContext = [this, validContext] { return validContext && contextValid; };
        env.setLoadingVisible = [this](bool f) { splashCalls.push_back(f); };
        env.isLoadingOnScreen = [this] { return splashOnScreen; };
        env.mailManager = realMail ? realMail : std::shared_ptr<app::IMailManager>(mail);
        env.defaultSiteUrl = "https://web.example/";
        env.loop = &loop;
        manager = std::make_unique<app::WindowsManager>(nullptr, windowsLayer, mainLayer, view, *controller, env);
    }

    // A new controller needs a manager of its own: the old one holds the controller it was made with.
    void loggedIn() {
        lobbytest::LobbyTest::loggedIn();
        makeManager();
    }

    void frame() { loop.advance(1000.0 / 60.0 + 0.01); }
    // Long enough for every window to slide in and settle.
    void settle() {
        for (int i = 0; i < 45; ++i) frame();
    }
    // A finger's tap on the named part of the top window.
    void tapPart(const std::string& path) {
        app::AbstractWindow* top = manager->getTopWindow();
        ASSERT_NE(top, nullptr);
        rt::DisplayObjectPtr part = top->getWindowClip()->getChildByPath(path);
        ASSERT_NE(part, nullptr) << path;
        ASSERT_TRUE(gpu->touches().tap(*part)) << path;
        frame();
        frame();
    }
    std::vector<std::string> classNames() const {
        std::vector<std::string> out;
        for (const app::AbstractWindow* w : manager->windows()) out.push_back(w->getClassName());
        return out;
    }
    // The layer's children by name, bottom first.
    std::vector<std::string> layerOrder() const {
        std::vector<std::string> out;
        for (const auto& c : windowsLayer->children()) out.push_back(c->name());
        return out;
    }
    std::string textOf(const std::string& path) const {
        app::AbstractWindow* top = manager->getTopWindow();
        if (!top) return "<no window>";
        auto node = std::dynamic_pointer_cast<rt::TextField>(top->getWindowClip()->getChildByPath(path));
        return node ? node->text() : "<no " + path + ">";
    }
    std::string labelOf(const std::string& path) const {
        app::AbstractWindow* top = manager->getTopWindow();
        if (!top) return "<no window>";
        auto node = std::dynamic_pointer_cast<rt::Button>(top->getWindowClip()->getChildByPath(path));
        return node ? node->label() : "<no " + path + ">";
    }
    bool shown(const std::string& path) const {
        app::AbstractWindow* top = manager->getTopWindow();
        if (!top) return false;
        auto node = top->getWindowClip()->getChildByPath(path);
        return node && node->visible();
    }
    std::vector<std::string> events() const { return analytics->eventActions(); }
    bool sent(const std::string& action) const {
        const auto e = events();
        return std::find(e.begin(), e.end(), action) != e.end();
    }
};

}  // namespace windowstest
