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

std::filesystem::path resources();

// A start listener that nothing reads.
class NoStarts : public app::ISetGameListeners {
public:
    void onStartGame(int, int) override;
    void onStartLoad(int) override;
    void onLoad(uint64_t, uint64_t) override;
};

class FakeMail : public app::IMailManager {
public:
    bool answer = false;
    std::vector<std::string> sent;
    bool sendMail(const std::string& userId, const std::string& vendorId, const std::string&) override;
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

    void SetUp() override;
    void TearDown() override;

    static void useLanguage(const std::string& id);

    void makeManager(bool validContext = true);

    // A new controller needs a manager of its own: the old one holds the controller it was made with.
    void loggedIn();

    void frame();
    // Long enough for every window to slide in and settle.
    void settle();
    // A finger's tap on the named part of the top window.
    void tapPart(const std::string& path);
    std::vector<std::string> classNames() const;
    // The layer's children by name, bottom first.
    std::vector<std::string> layerOrder() const;
    std::string textOf(const std::string& path) const;
    std::string labelOf(const std::string& path) const;
    bool shown(const std::string& path) const;
    std::vector<std::string> events() const;
    bool sent(const std::string& action) const;
};

}  // namespace windowstest
