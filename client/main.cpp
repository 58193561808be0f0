// tolvane: the client. Runs the one loop, headless or (later) in a window, until SIGINT,
// SIGTERM or a quit request.
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/controller/GameController.h"
#include "app/controller/MinimalWindowsManager.h"
#include "app/extensions/PushNotification.h"
#include "app/localisation/LanguageManager.h"
#include "app/log/Log.h"
#include "app/platform/AndroidPlatform.h"
#include "app/platform/PlatformManager.h"
#include "app/server/AppServer.h"
#include "app/slots/frame/GameShell.h"
#include "app/slots/machines/ot/ot.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/SlotArt.h"
#include "client/HeadlessLobbyView.h"
#include "client/LobbyAutomation.h"
#include "runtime/automation/AutomationChannel.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/core/Application.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Stage.h"
#include "runtime/core/Trace.h"
#include "runtime/device/DeviceInfo.h"
#include "runtime/device/Settings.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/services/AnalyticsService.h"
#include "runtime/services/Clipboard.h"
#include "runtime/sound/SoundMixer.h"

namespace {

struct Options {
    std::string config;
    std::string storage;
    std::string control;
    bool headless = false;
    double runForMs = 0;  // 0: until stopped
};

void usage() {
    std::fprintf(stderr,
                 "usage: tolvane [--config FILE] [--storage DIR] [--headless] [--control HOST:PORT] "
                 "[--run-for MS]\n");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "--config") {
            if (!value(o.config)) return false;
        } else if (a == "--storage") {
            if (!value(o.storage)) return false;
        } else if (a == "--control") {
            if (!value(o.control)) return false;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--run-for") {
            std::string v;
            if (!value(v)) return false;
            o.runForMs = std::atof(v.c_str());
        } else if (a == "--help" || a == "-h") {
            return false;
        } else {
            std::fprintf(stderr, "tolvane: unknown argument %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// The services every part of the lobby reaches through its singletons, set up before any of them
// is first used.
void configureServices(const rt::Settings& settings, const rt::DeviceInfo& device, rt::EventLoop& loop,
                       const rt::Clock& clock) {
    const std::filesystem::path storage = settings.storageDir();
    app::LocalDataManager::setStorageDirectory(storage);
    app::AndroidPlatform::configure(settings);
    app::AppServer::configure(settings);

    app::Log& log = app::Log::getInstance();
    log.setClock(&clock);
    log.setClipboard(std::shared_ptr<rt::Clipboard>(rt::DesktopClipboard::forSystem(loop)));
    const std::string secret = settings.getString("server.vendor_secret");
    if (!secret.empty()) log.addSecret(secret);

    app::TextsEnvironment env;
    env.appMarketName = [] { return app::PlatformManager::getInstance().getPlatform().getAppMarketName(); };
    env.developerName = [] { return app::PlatformManager::getInstance().getPlatform().getDeveloperName(); };
    env.supportMail = settings.getString("support.mail");
    app::LanguageManager::getInstance().init(device.language(), env);

    app::GoogleAnalytics::setService(std::make_shared<rt::LogFileAnalyticsService>(storage / "analytics"));
}

}  // namespace

int main(int argc, char** argv) {
    Options opts;
    if (!parse(argc, argv, opts)) {
        usage();
        return 2;
    }
    rt::Settings settings = rt::Settings::load(opts.config);
    if (!opts.storage.empty()) settings.set("storage_dir", opts.storage);
    const rt::DeviceInfo device = rt::DeviceInfo::read(settings);

    rt::SystemClock clock;
    rt::EventLoop loop(clock);
    configureServices(settings, device, loop, clock);
    rt::traceInfo("client", "settings from " + settings.sources() + "; storage " + settings.storageDir().string() +
                                "; language " + device.language());
    rt::Application app(loop);
    rt::FramePulse pulse(loop);
    rt::Stage stage(pulse);

    boost::asio::signal_set signals(loop.io(), SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& ec, int sig) {
        if (ec) return;
        rt::traceInfo("client", std::string("stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
        app.exit();
        loop.stop();
    });
    if (opts.runForMs > 0) {
        loop.callLater(opts.runForMs, [&] {
            app.exit();
            loop.stop();
        });
    }

    uint64_t lastReported = 0;
    loop.callEvery(5000, [&] {
        rt::traceInfo("client", "running: " + std::to_string(pulse.frameCount() - lastReported) +
                                    " frames in the last 5 s");
        lastReported = pulse.frameCount();
    });

    // The GPU display list's stand-in: headless, its context valid from the start.
    // One sound mixer for the lobby's sounds and the machines', so the mute switch reaches both.
    rt::SoundMixer mixer;
    rt::GpuRuntime gpu(pulse, rt::GpuRuntime::Options{.nativeStage = &stage, .soundMixer = &mixer});
    app::Assets::configure(settings);
    app::Assets::setSoundMixer(&mixer);
    app::Assets::getInstance();
    auto contextValid = [&gpu] { return gpu.context().valid(); };

    // The lobby: the view, then the controller (which starts logging in at once), the slot host
    // on the controller's math socket, and the windows manager.
    client::HeadlessLobbyView view(loop);
    app::GameController::Services services;
    services.loop = &loop;
    services.device = device;
    services.isValid3DContext = contextValid;
    services.setLoadText = [](const std::string& text) { rt::traceInfo("client", "loading: " + text); };
    services.serverAddress = settings.getString("server.rest_base_url");
    services.application = &app;
    services.notificationProjectId = settings.getString("push.project_id");
    auto controller = std::make_unique<app::GameController>(view, std::move(services));
    view.setController(controller.get());

    rt::ClipLibrary library(&mixer);
    std::unique_ptr<app::AndroidZantrovaApi> host;
    std::vector<std::string> artErrors;
    std::string artDir = settings.getString("slots.art_dir");
    if (artDir.empty()) artDir = TOLVANE_ART_DIR;
    if (app::SlotArt::load(library, artDir, &artErrors)) {
        host = std::make_unique<app::AndroidZantrovaApi>(app::SlotContext{loop, pulse, library, &mixer, &app, nullptr},
                                                         [] {}, &controller->getMathSocket(), &view);
        host->registerGame(app::QuibloInterface::Ostravin, &app::ot::make);
        host->addedToStage();
        view.setSlotHost(host.get());
    } else {
        rt::traceWarning("client", "slot art not loaded from " + artDir + (artErrors.empty() ? "" : ": " + artErrors.front()) +
                                       "; no machine can start");
    }
    app::MinimalWindowsManager windows(view, *controller, &loop, contextValid);
    view.setWindowsManager(&windows);

    // Background and foreground: the lobby stops at once and starts again once the GPU context
    // is valid.
    view.followApplication(app, contextValid);

    rt::AutomationChannel channel(loop);
    client::LobbyAutomation automation({*controller, view, windows, app, host.get(),
                                        [&host]() -> const app::GameShell* {
                                            return host ? dynamic_cast<const app::GameShell*>(host->game()) : nullptr;
                                        },
                                        [&] {
                                            rt::traceInfo("client", "stopping on a quit request");
                                            app.exit();
                                            loop.post([&loop] { loop.stop(); });
                                        }});
    if (!opts.control.empty()) {
        automation.registerCommands(channel);
        std::string error;
        if (!channel.listen(opts.control, &error)) {
            std::fprintf(stderr, "tolvane: --control %s: %s\n", opts.control.c_str(), error.c_str());
            return 2;
        }
        rt::traceInfo("client", "automation channel on 127.0.0.1:" + std::to_string(channel.port()));
    }

    stage.setFrameRate(60);
    rt::traceInfo("client", std::string("started") + (opts.headless ? " headless" : "") +
                                " at " + std::to_string(static_cast<int>(stage.frameRate())) + " fps");
    loop.run();
    rt::traceInfo("client", "stopped after " + std::to_string(pulse.frameCount()) + " frames");
    channel.close();
    view.setWindowsManager(nullptr);
    view.setSlotHost(nullptr);
    host.reset();
    controller->stop();
    view.setController(nullptr);
    app::Assets::destroyInstance();
    app::Log::destroyInstance();
    return 0;
}
