// tolvane-devserver: the local application server, app socket and math server, on loopback,
// for the client's development runs and integration tests.
#include <boost/asio/signal_set.hpp>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>

#include "devserver/DevConfig.h"
#include "devserver/DevServer.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Trace.h"

#ifndef TOLVANE_DEVSERVER_DEFAULT_CONFIG
// A build can define this macro itself to name another file. The fallback is a relative path, so
// the file it names depends on the directory the process starts in.
#define TOLVANE_DEVSERVER_DEFAULT_CONFIG "config/dev.json"
#endif

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: tolvane-devserver [--http PORT] [--app-socket PORT] [--math PORT] [--data DIR] "
                 "[--art DIR] [--config FILE] [--seed N]\n"
                 "  defaults: --http 18080 --app-socket 18081 --math 18082 --config %s\n",
                 TOLVANE_DEVSERVER_DEFAULT_CONFIG);
}

// Accepts decimal digits only, so signs and spaces are refused. It writes out only on success, so
// a refused value leaves the caller's default port in place. "0" is accepted and leading zeros are
// harmless: "00080" gives 80.
bool parsePort(const std::string& text, uint16_t& out) {
    // The cap of five digits keeps value at 99999 or less, so the sum below cannot overflow.
    // "70000" gets through the loop and is refused by the range test after it.
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return false;
    out = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

// Exits with 0 after the help text or a stop by signal, 1 when the settings or the server fail to
// start, and 2 for a bad command line.
int main(int argc, char** argv) {
    devserver::DevServerOptions options;
    options.httpPort = 18080;
    options.appSocketPort = 18081;
    options.mathPort = 18082;
    std::string configPath = TOLVANE_DEVSERVER_DEFAULT_CONFIG;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        }
        // Tested before the option's name is looked at, so an unknown option in last place is
        // reported as needing a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "tolvane-devserver: %s needs a value\n", a.c_str());
            usage();
            return 2;
        }
        // The next argument is taken as the value even if it looks like an option: "--data --seed"
        // sets the directory to "--seed". A repeated option keeps its last value.
        const std::string v = argv[++i];
        bool ok = true;
        if (a == "--http") {
            ok = parsePort(v, options.httpPort);
        } else if (a == "--app-socket") {
            ok = parsePort(v, options.appSocketPort);
        } else if (a == "--math") {
            ok = parsePort(v, options.mathPort);
        } else if (a == "--data") {
            options.dataDir = v;
        } else if (a == "--art") {
            // The machines' art that the served modules are made of.
            options.artDir = v;
        } else if (a == "--config") {
            configPath = v;
        } else if (a == "--seed") {
            // The random source of the slot math and the wheel: the same seed plays the same spins.
            const auto r = std::from_chars(v.data(), v.data() + v.size(), options.seed);
            // from_chars stops quietly at the first character that is not a digit, so "12x" would
            // pass as 12 without the test that the whole text was used.
            ok = r.ec == std::errc() && r.ptr == v.data() + v.size();
        } else {
            std::fprintf(stderr, "tolvane-devserver: unknown argument %s\n", a.c_str());
            usage();
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "tolvane-devserver: bad value %s for %s\n", v.c_str(), a.c_str());
            return 2;
        }
    }

    std::string error;
    // Loaded after the whole command line is read, so --config counts wherever it stands.
    const auto config = devserver::DevConfig::load(configPath, &error);
    if (!config) {
        std::fprintf(stderr, "tolvane-devserver: %s\n", error.c_str());
        return 1;
    }
    options.vendorSecret = config->vendorSecret;
    options.modulesPrivateKey = config->modulesPrivateKey;
    options.social = config->social;
    options.video = config->video;

    // Each object here is built on the one before it, and they are destroyed in reverse order, so
    // the loop outlives the server that uses it.
    rt::SystemClock clock;
    rt::EventLoop loop(clock);
    devserver::DevServer server(loop, options);
    if (!server.start(&error)) {
        std::fprintf(stderr, "tolvane-devserver: %s\n", error.c_str());
        return 1;
    }
    rt::traceInfo("devserver",
                  "settings from " + configPath + (options.dataDir.empty() ? "" : ", data from " + options.dataDir));
    rt::traceInfo("devserver", "client base addresses: " + server.restBaseUrl() + " and " + server.paymentBaseUrl());

    boost::asio::signal_set signals(loop.io(), SIGINT, SIGTERM);
    // The handler runs inside loop.run() as an ordinary callback, not in signal context, so it may
    // stop the server and write traces. The wait is armed once; a cancelled wait also ends here,
    // with ec set.
    signals.async_wait([&](const boost::system::error_code& ec, int sig) {
        if (ec) return;
        rt::traceInfo("devserver", std::string("stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
        server.stop();
        loop.stop();
    });
    loop.run();
    return 0;
}
