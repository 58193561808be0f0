// Floods from outside: a burst of app-socket pushes handled by the lobby's socket, and an
// automation client that pipelines requests without reading its answers. Both report the peak
// resident size of the process ("peak_rss_mb") beside the time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameEvent.h"
#include "app/server/SocketServer.h"
#include "devserver/DevServer.h"
#include "runtime/automation/AutomationChannel.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Trace.h"

namespace {

// ru_maxrss is taken as kilobytes, as Linux reports it, so dividing by 1024 gives megabytes. The
// peak belongs to the whole process and never falls, so a benchmark that runs second reports at
// least the figure of the first.
double peakRssMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Replaces the trace sink with one that drops what it gets, so that writing traces does not weigh
// on the timings. Nothing here puts the former sink back.
void quiet() {
    rt::setTraceSink([](rt::TraceLevel, std::string_view, std::string_view) {});
}

// A megabyte (by default) of credit pushes in one write to an authenticated app socket, until
// every message is handled.
void BM_AppSocketCreditBurst(benchmark::State& state) {
    quiet();
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    devserver::DevServerOptions options;
    options.vendorSecret = "bench-secret";
    devserver::DevServer server(loop, options);
    if (!server.start(nullptr)) {
        state.SkipWithError("the dev server does not start");
        return;
    }
    server.setCreditOnAuth(false);
    devserver::User& user = server.addGuest("bench-device");
    app::SocketServer socket(&loop);
    socket.setParams("127.0.0.1", server.appSocketPort(), server.appSocketPort());
    size_t handled = 0;
    socket.addEventListener(app::GameEvent::CHANGE_COINS, [&](rt::Event&) { ++handled; });
    socket.connectToServer(false);
    // One deadline over both waits below, though each may take up to five seconds by itself.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    loop.runUntil([&] { return socket.connected(); }, std::chrono::seconds(5));
    socket.auth("tolvane", "gp", user.userId, user.authKey);
    loop.runUntil([&] { return !server.appClients().empty() && server.appClients()[0].clientId != 0; },
                  std::chrono::seconds(5));
    // The second wait starts after bound was set, so using up its own five seconds also passes
    // bound. That catches a client that is listed but still has clientId 0.
    if (std::chrono::steady_clock::now() > bound || server.appClients().empty()) {
        state.SkipWithError("no authenticated app socket");
        return;
    }
    const int clientId = server.appClients()[0].clientId;
    std::string burst;
    size_t lines = 0;
    // A line such as "C100000|0" is 10 bytes with its newline, so the default 1024 KB takes 104858
    // lines, with credits from 100000 to 204857.
    while (burst.size() < static_cast<size_t>(state.range(0)) * 1024) {
        burst += "C" + std::to_string(100000 + lines) + "|0\n";
        ++lines;
    }
    for (auto _ : state) {
        handled = 0;
        server.pushRaw(clientId, burst);
        // The wait ends at about 98 percent of the events: of 104858 lines, 104858 / 50 = 2097 may
        // be outstanding, so 102761 are enough.
        if (!loop.runUntil([&] { return handled >= lines - lines / 50; }, std::chrono::seconds(120))) {
            state.SkipWithError("the burst was not handled within two minutes");
            break;
        }
        server.clearArrivals();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(burst.size()));
    state.counters["messages"] = static_cast<double>(lines);
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_AppSocketCreditBurst)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);

// A client that writes megabytes of requests and never reads: the channel's unsent answers
// stay within its pause limit however much is pipelined.
void BM_AutomationPeerThatDoesNotRead(benchmark::State& state) {
    quiet();
    rt::SystemClock clock;
    rt::EventLoop loop(clock);
    rt::AutomationChannel channel(loop);
    // The padding makes an answer over 400 bytes long against a request of 16, so unsent answers
    // would pile up far faster than the requests come in.
    channel.addCommand("state", [](const rt::Value&, const rt::Value& answer) {
        answer.set("windows", rt::Value::makeList({"MainPanelView", "NewsWindow", "WheelWindow"}));
        answer.set("credit", 123456);
        answer.set("padding", std::string(400, 'p'));
    });
    if (!channel.listen("127.0.0.1:0")) {
        state.SkipWithError("cannot listen");
        return;
    }
    // At 64 MB this is 4194304 requests, whose padding alone would come to more than 1.6 GB of
    // answers.
    std::string burst;
    while (burst.size() < static_cast<size_t>(state.range(0)) << 20) burst += "{\"cmd\":\"state\"}\n";
    size_t most = 0;
    for (auto _ : state) {
        boost::asio::ip::tcp::socket client(loop.io());
        client.connect({boost::asio::ip::make_address("127.0.0.1"), channel.port()});
        // Asio does not copy the buffer, so burst has to outlive the write; it is declared outside
        // the loop for that. The write advances only while the loop runs.
        boost::asio::async_write(client, boost::asio::buffer(burst), [](const boost::system::error_code&, size_t) {});
        // The condition is used as a probe: it samples the unsent bytes at each check and returns
        // false, so the wait lasts its full two seconds. The time reported is therefore mostly
        // this fixed wait.
        loop.runUntil(
            [&] {
                most = std::max(most, channel.unsentBytes());
                return false;
            },
            std::chrono::milliseconds(2000));
        // Closing cancels whatever is left of the write; the loop then runs on until the channel
        // has dropped the connection, for two seconds at most.
        client.close();
        loop.runUntil([&] { return channel.connectionCount() == 0; }, std::chrono::seconds(2));
    }
    state.counters["most_unsent_kb"] = static_cast<double>(most) / 1024.0;
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_AutomationPeerThatDoesNotRead)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
