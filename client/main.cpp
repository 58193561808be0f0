// tolvane: the client. Runs the one loop, in a window or headless, until SIGINT, SIGTERM, a quit
// request or the window's close.
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/view/Preloader.h"
#include "app/view/Velmorin.h"
#include "client/DesktopFrontEnd.h"
#include "client/LobbyAutomation.h"
#include "runtime/automation/AutomationChannel.h"
#include "runtime/core/Application.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Stage.h"
#include "runtime/core/Trace.h"
#include "runtime/device/Settings.h"

namespace {

struct Options {
    std::string config;
    std::string storage;
    std::string control;
    bool headless = false;
    bool frameStats = false;  // one trace line a second: frames stepped and drawn
    double runForMs = 0;      // 0: until stopped
};

void usage() {
    std::fprintf(stderr,
                 "usage: tolvane [--config FILE] [--storage DIR] [--headless] [--control HOST:PORT] "
                 "[--run-for MS] [--frame-stats]\n");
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
        } else if (a == "--frame-stats") {
            o.frameStats = true;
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

}  // namespace

int main(int argc, char** argv) {
    Options opts;
    if (!parse(argc, argv, opts)) {
        usage();
        return 2;
    }
    rt::Settings settings = rt::Settings::load(opts.config);
    if (!opts.storage.empty()) settings.set("storage_dir", opts.storage);

    rt::SystemClock clock;
    rt::EventLoop loop(clock);
    rt::Application app(loop);
    rt::FramePulse pulse(loop);
    rt::Stage stage(pulse);

    boost::asio::signal_set signals(loop.io(), SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& ec, int sig) {
        if (ec) return;
        rt::traceInfo("client", std::string("stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
        app.exit();
    });
    if (opts.runForMs > 0) loop.callLater(opts.runForMs, [&] { app.exit(); });

    uint64_t lastReported = 0;
    loop.callEvery(5000, [&] {
        rt::traceInfo("client",
                      "running: " + std::to_string(pulse.frameCount() - lastReported) + " frames in the last 5 s");
        lastReported = pulse.frameCount();
    });

    // The counts at the last report; the loop calls a copy of the handler each time.
    struct Counts {
        uint64_t stepped = 0;
        uint64_t drawn = 0;
        uint64_t unchanged = 0;
    } reported;
    if (opts.frameStats) {
        loop.callEvery(1000, [&pulse, &reported] {
            app::Velmorin* application = app::Velmorin::instance();
            const uint64_t drawn = application ? application->gpu().renderer().framesDrawn() : 0;
            const uint64_t unchanged = application ? application->gpu().renderer().framesUnchanged() : 0;
            // Frames that drew what the last one drew are not drawn again: their picture is on screen.
            rt::traceInfo("client", "frames: " + std::to_string(pulse.frameCount() - reported.stepped) + " stepped, " +
                                        std::to_string(drawn - reported.drawn) + " drawn, " +
                                        std::to_string(unchanged - reported.unchanged) +
                                        " unchanged in the last second");
            reported = {pulse.frameCount(), drawn, unchanged};
        });
    }

    if (settings.getString("slots.art_dir").empty()) settings.set("slots.art_dir", TOLVANE_ART_DIR);
    // A window where there is a display; headless (the GPU list draws into its recorder) when
    // asked or when none opens.
    std::unique_ptr<client::DesktopFrontEnd> desktop;
    if (!opts.headless) {
        std::string why;
        desktop = client::DesktopFrontEnd::open(loop, &why);
        if (!desktop) std::fprintf(stderr, "tolvane: no display (%s); running headless\n", why.c_str());
        else desktop->window().sizeStage(stage);
    }
    app::Velmorin::Backend backend{loop, app, pulse, stage};
    if (desktop) {
        backend.render = &desktop->window();
        backend.capture = [&desktop] { return desktop->window().capture(); };
    }
    // Every way out (a quit request, the window's close, a signal, the background while loading)
    // goes through the platform's exiting.
    app.addEventListener(rt::Application::EXITING, [&loop](rt::Event&) { loop.post([&loop] { loop.stop(); }); });

    rt::AutomationChannel channel(loop);
    // The channel answers from the start: until the application object exists, "state" tells
    // that the client is loading and the commands that need the application are refused.
    client::LobbyAutomation automation(
        app,
        [&] {
            rt::traceInfo("client", "stopping on a quit request");
            app.exit();
        },
        client::LobbyAutomation::snapshotDirectory(settings));
    if (!opts.control.empty()) {
        automation.registerCommands(channel);
        std::string error;
        if (!channel.listen(opts.control, &error)) {
            std::fprintf(stderr, "tolvane: --control %s: %s\n", opts.control.c_str(), error.c_str());
            return 2;
        }
        rt::traceInfo("client", "automation channel on 127.0.0.1:" + std::to_string(channel.port()));
    }
    // The loading object first; it makes the application object at the first frame that finds
    // the content loaded, and the window and the automation commands attach to that.
    app::Preloader loading(backend, settings);
    loading.onApplication([&](app::Velmorin& application) {
        if (desktop) {
            desktop->attach(application, settings, [&] {
                rt::traceInfo("client", "stopping: the window was closed");
                app.exit();
            });
        }
        rt::traceInfo("client", "settings from " + settings.sources() + "; storage " + settings.storageDir().string() +
                                    "; language " + application.device().language());
        automation.attach(application);
    });

    rt::traceInfo("client", std::string("started") + (desktop ? " in a window" : " headless") + " at " +
                                std::to_string(static_cast<int>(stage.frameRate())) + " fps");
    loop.run();
    rt::traceInfo("client", "stopped after " + std::to_string(pulse.frameCount()) + " frames");
    channel.close();
    return 0;
}
