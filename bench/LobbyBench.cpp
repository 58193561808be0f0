// The whole client through the application object against the in-process dev server: the
// time from construction to the first credit shown, one frame step of the lobby (top panel,
// the menu list, a window open) without rasterising, the display tree's walk in it, and the
// automation channel's "state" answer while a burst of credit pushes drains.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "InitReplyFixture.h"
#include "app/LocalDataManager.h"
#include "app/controller/GameController.h"
#include "app/view/MainPanelView.h"
#include "app/view/Preloader.h"
#include "app/view/Velmorin.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "client/LobbyAutomation.h"
#include "devserver/DevServer.h"
#include "runtime/automation/AutomationChannel.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/ProcessState.h"
#include "runtime/core/Stage.h"
#include "runtime/core/Trace.h"
#include "runtime/device/Settings.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/RenderContext.h"
#include "runtime/services/AnalyticsService.h"
#include "runtime/services/BillingService.h"
#include "runtime/services/Clipboard.h"
#include "runtime/value/Value.h"

namespace bench {

// Reaches the reply handler of the lobby controller, as an arriving reply does.
struct InitReplyAccess {
    static void apply(app::GameController& controller, const rt::Value& reply) { controller.onRefreshReply(reply); }
};

}  // namespace bench

namespace {

constexpr const char* kSecret = "bench-secret";

// Analytics that go nowhere, so that no file is written while timing.
class NullAnalytics final : public rt::AnalyticsService {
public:
    bool isSupported() const override { return true; }
    void send(std::string_view, const rt::AnalyticsHit&) override {}
};

class NullClipboard final : public rt::Clipboard {
public:
    void setText(std::string_view) override {}
    std::string text() const override { return {}; }
};

// One dev server and one client on a manual clock (frames stepped by frame()), or on the
// system's clock as the running client is (its frames and timers on time); the sockets are
// served in real time either way.
struct LobbyWorld {
    std::unique_ptr<rt::Clock> clock;
    rt::EventLoop loop{*clock};
    rt::Application application{loop};
    rt::FramePulse pulse{loop};
    rt::Stage stage{pulse};
    std::unique_ptr<devserver::DevServer> server;
    std::filesystem::path storage;
    std::unique_ptr<app::Preloader> loading;
    app::Velmorin* client = nullptr;

    explicit LobbyWorld(bool systemClock = false)
        : clock(systemClock ? std::unique_ptr<rt::Clock>(std::make_unique<rt::SystemClock>())
                            : std::make_unique<rt::ManualClock>()) {
        rt::setTraceSink([](rt::TraceLevel, std::string_view, std::string_view) {});
        rt::ProcessState::resetForTests();
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvane-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) != nullptr) storage = tmpl;
        devserver::DevServerOptions options;
        options.vendorSecret = kSecret;
        server = std::make_unique<devserver::DevServer>(loop, options);
        if (!server->start(nullptr)) server.reset();
    }
    ~LobbyWorld() {
        loading.reset();
        server.reset();
        rt::ProcessState::resetForTests();
        std::error_code ec;
        if (!storage.empty()) std::filesystem::remove_all(storage, ec);
    }

    bool ok() const { return server && !storage.empty(); }

    // A first start: a guest logs in; true once the lobby shows a credit.
    bool start() {
        rt::Settings s;
        s.set("server.rest_base_url", server->restBaseUrl());
        s.set("server.payment_base_url", server->paymentBaseUrl());
        s.set("server.vendor_secret", kSecret);
        s.set("storage_dir", storage.string());
        s.set("device.device_id", "bench-device-" + std::to_string(++starts));
        app::Velmorin::Options o;
        o.artDir = TOLVANE_ART_DIR;
        o.analytics = std::make_shared<NullAnalytics>();
        o.billing = std::make_shared<rt::DesktopBillingService>(&loop);
        o.clipboard = std::make_shared<NullClipboard>();
        loading = std::make_unique<app::Preloader>(app::Velmorin::Backend{loop, application, pulse, stage, nullptr, 0},
                                                   s, std::move(o));
        // The first frame makes the application object.
        pulse.tick();
        client = loading->application();
        if (!client) return false;
        return loop.runUntil([&] { return client->rootView().credit().has_value(); }, std::chrono::seconds(10));
    }

    void frame() {
        loop.advance(1000.0 / 60.0);
        pulse.tick();
    }

    int starts = 0;
};

void BM_StartToLobby(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<LobbyWorld>();
        if (!world->ok()) {
            state.SkipWithError("the dev server does not start");
            return;
        }
        state.ResumeTiming();
        const bool shown = world->start();
        state.PauseTiming();
        if (!shown) state.SkipWithError("no credit shown within 10 s");
        world.reset();
        state.ResumeTiming();
        if (!shown) return;
    }
}
BENCHMARK(BM_StartToLobby)->Unit(benchmark::kMillisecond)->Iterations(5);

// The lobby after the login, settled: the start windows and news closed (mode 0), left open
// (mode 1), or closed with machine OT running (mode 2). False (the benchmark skipped) when the
// lobby does not get there.
bool settle(LobbyWorld& world, benchmark::State& state, int64_t mode) {
    if (!world.ok() || !world.start()) {
        state.SkipWithError("the lobby does not start");
        return false;
    }
    for (int i = 0; i < 120; ++i) world.frame();  // tweens of the first windows settle
    app::WindowsManager* windows = world.client->rootView().windowsManager();
    if (mode != 1 && windows) {
        for (int i = 0; i < 20 && windows->isViewWindows(); ++i) windows->doBackButtonRules();
        for (int i = 0; i < 60; ++i) world.frame();
    }
    if (mode == 2) {
        app::AndroidZantrovaApi* host = world.client->rootView().androidSlotHost();
        if (!host) {
            state.SkipWithError("no slot host");
            return false;
        }
        host->setGameWithId(12);
        for (int i = 0; i < 120; ++i) world.frame();
        if (host->getCurrentGameId() != 12) {
            state.SkipWithError("machine OT did not start");
            return false;
        }
    }
    if (mode == 1 && (!windows || !windows->isViewWindows())) {
        state.SkipWithError("no window open after the login");
        return false;
    }
    return true;
}

// One frame step of the lobby after the login, settled as by settle().
void BM_LobbyFrameStep(benchmark::State& state) {
    LobbyWorld world;
    if (!settle(world, state, state.range(0))) return;
    app::WindowsManager* windows = world.client->rootView().windowsManager();
    for (auto _ : state) world.frame();
    state.counters["windows_open"] = windows && windows->isViewWindows() ? 1 : 0;
}
BENCHMARK(BM_LobbyFrameStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The display tree's walk into the frame's draw list, with machine OT running in the lobby (mode
// 2) or the lobby alone (mode 0): the subtrees that did not change since the frame before are
// taken as they were. The renderer is detached, so that this walk is the frame's only one.
void BM_LobbyDisplayWalk(benchmark::State& state) {
    LobbyWorld world;
    if (!settle(world, state, state.range(0))) return;
    rt::GpuRuntime& gpu = world.client->gpu();
    gpu.renderer().detach();
    const rt::DisplayStage& stage = gpu.stage();
    rt::DrawList list;
    uint64_t reused = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.frame();
        list.clear();
        state.ResumeTiming();
        rt::RenderContext walk(list, rt::Matrix(), 1, rt::Rect(0, 0, stage.stageWidth(), stage.stageHeight()));
        walk.drawObject(stage);
        reused += walk.reused();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["commands"] = static_cast<double>(list.size());
    state.counters["reused_per_frame"] = static_cast<double>(reused) / frames;
}
BENCHMARK(BM_LobbyDisplayWalk)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// Decoding and applying the 300 KB init reply in the running lobby: the text into the lobby's
// records and everything the view does with them (the menu list, the top panel, the windows
// that follow the records). Two versions of the reply take turns, their slot lists in opposite
// orders, so that every application changes the lobby as a new reply does; the start windows
// are left out, as nothing opens them between the applications.
void BM_InitReplyDecodeAndApply(benchmark::State& state) {
    LobbyWorld world;
    if (!world.ok() || !world.start()) {
        state.SkipWithError("the lobby does not start");
        return;
    }
    for (int i = 0; i < 60; ++i) world.frame();
    std::string texts[2];
    for (int v = 0; v < 2; ++v) {
        auto reply = nlohmann::json::parse(bench::initReplyFixture());
        reply.erase("windows");
        if (v == 1) std::reverse(reply["slots"].begin(), reply["slots"].end());
        texts[v] = reply.dump();
    }
    app::GameController& controller = world.client->rootView().controller();
    size_t turn = 0;
    for (auto _ : state) {
        const std::string& text = texts[turn++ % 2];
        auto value = rt::Value::fromJsonText(text);
        if (!value) {
            state.SkipWithError("the fixture does not parse");
            return;
        }
        bench::InitReplyAccess::apply(controller, *value);
        benchmark::DoNotOptimize(value);
    }
    state.counters["bytes"] = static_cast<double>(texts[0].size());
    state.counters["slots"] = static_cast<double>(world.client->rootView().slotCount());
}
BENCHMARK(BM_InitReplyDecodeAndApply)->Unit(benchmark::kMillisecond);

// The automation channel's "state" asked again as soon as it answers, while a megabyte of
// credit pushes (about 95 000 "C" lines in one write) drains into the running client on the
// system's clock, its frames on time. Each push reaches the top panel; no push may hold the
// loop so long that "state" waits: "state_max_ms" is the longest wait for an answer, asked
// from the moment the burst is written until the last push is shown.
void BM_StateDuringCreditBurst(benchmark::State& state) {
    LobbyWorld world(true);
    if (!world.ok() || !world.start()) {
        state.SkipWithError("the lobby does not start");
        return;
    }
    app::MainPanelView& view = world.client->rootView();
    // The pushes need the authenticated app socket, which the first credit shown need not wait for.
    world.loop.runUntil(
        [&] {
            const auto c = world.server->appClients();
            return view.clientId() && c.size() == 1 && c[0].clientId != 0;
        },
        std::chrono::seconds(10));
    const auto clients = world.server->appClients();
    if (clients.size() != 1 || clients[0].clientId == 0) {
        state.SkipWithError("no authenticated app socket");
        return;
    }
    rt::AutomationChannel channel(world.loop);
    client::LobbyAutomation automation(
        *world.client, [] {}, world.storage / "snapshots");
    automation.registerCommands(channel);
    if (!channel.listen("127.0.0.1:0")) {
        state.SkipWithError("cannot listen");
        return;
    }
    boost::asio::ip::tcp::socket peer(world.loop.io());
    boost::system::error_code ec;
    peer.connect({boost::asio::ip::make_address("127.0.0.1"), channel.port()}, ec);
    if (ec) {
        state.SkipWithError("cannot reach the automation channel");
        return;
    }

    using Steady = std::chrono::steady_clock;
    static const std::string request = "{\"cmd\":\"state\"}\n";
    boost::asio::streambuf answers;
    bool waiting = false;
    bool asking = false;
    bool refused = false;
    Steady::time_point askedAt;
    double longestMs = 0, totalMs = 0;
    size_t answered = 0;
    std::function<void()> ask = [&] {
        waiting = true;
        askedAt = Steady::now();
        boost::asio::async_write(peer, boost::asio::buffer(request), [](const boost::system::error_code&, size_t) {});
        boost::asio::async_read_until(peer, answers, '\n', [&](const boost::system::error_code& error, size_t n) {
            waiting = false;
            if (error) {
                refused = true;
                return;
            }
            const double ms = std::chrono::duration<double, std::milli>(Steady::now() - askedAt).count();
            std::string line(boost::asio::buffers_begin(answers.data()),
                             boost::asio::buffers_begin(answers.data()) + static_cast<std::ptrdiff_t>(n));
            answers.consume(n);
            if (line.find("\"ok\":true") == std::string::npos) refused = true;
            longestMs = std::max(longestMs, ms);
            totalMs += ms;
            ++answered;
            if (asking) ask();
        });
    };

    int64_t credit = 100000;  // the pushes stay below the 500 000 at which an account is split
    size_t lines = 0;
    for (auto _ : state) {
        std::string burst;
        lines = 0;
        while (burst.size() < (1u << 20)) {
            burst += "C" + std::to_string(++credit) + "|0\n";
            ++lines;
        }
        const int64_t last = credit;
        asking = true;
        if (!world.server->pushRaw(clients[0].clientId, burst)) {
            state.SkipWithError("the push was not written");
            break;
        }
        ask();
        // The loop runs as the client's does (not polled until idle, which would let the
        // requests take every turn): its timers and every socket take turns.
        bool drained = false;
        const rt::TimerId watch = world.loop.callEvery(5, [&] {
            drained = view.credit() && *view.credit() == last;
            if (drained || refused) world.loop.stop();
        });
        const rt::TimerId bound = world.loop.callLater(300000, [&] { world.loop.stop(); });
        world.loop.run();
        world.loop.cancel(watch);
        world.loop.cancel(bound);
        asking = false;
        world.loop.runUntil([&] { return !waiting; }, std::chrono::seconds(10));
        world.server->clearArrivals();
        if (!drained || refused) {
            state.SkipWithError(refused ? "a state request was refused" : "the burst did not drain within 300 s");
            break;
        }
    }
    state.counters["pushes"] = static_cast<double>(lines);
    state.counters["state_answers"] = static_cast<double>(answered);
    state.counters["state_mean_ms"] = answered ? totalMs / static_cast<double>(answered) : 0;
    state.counters["state_max_ms"] = longestMs;
}
BENCHMARK(BM_StateDuringCreditBurst)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
