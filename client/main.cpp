// tolvane: the client. Runs the one loop, headless or (later) in a window, until SIGINT,
// SIGTERM or a quit request.
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/GameEvent.h"
#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/Stats.h"
#include "app/controller/NetworkController.h"
#include "app/domain/AddCoinsData.h"
#include "app/domain/UserAuth.h"
#include "app/localisation/LanguageManager.h"
#include "app/log/Log.h"
#include "app/platform/AndroidPlatform.h"
#include "app/platform/PlatformManager.h"
#include "app/server/AppServer.h"
#include "app/server/ServerReplyDecoder.h"
#include "runtime/core/Application.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Stage.h"
#include "runtime/core/Trace.h"
#include "runtime/device/DeviceInfo.h"
#include "runtime/device/Settings.h"
#include "runtime/services/AnalyticsService.h"
#include "runtime/services/Clipboard.h"
#include "runtime/value/Value.h"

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

// The application version that the servers receive.
constexpr const char* kAppVersion = "0.1.0";

// The device description sent with "login" and "mobile_init".
rt::Value deviceDescription(const rt::DeviceInfo& device) {
    std::string inetType = "unknown";
    for (const auto& i : device.activeInterfaces()) {
        if (i.name == "en0" || i.name == "en1") {
            inetType = "wi-fi";
            break;
        }
        if (i.name == "pdp_ip0" || i.name == "pdp_ip1" || i.name == "pdp_ip2") inetType = "mobile";
    }
    auto stored = [](const app::DataLocalSaveKey& key) {
        const rt::Value v = app::LocalDataManager::load(key);
        return v.isNull() ? 1 : v.asInt(1);
    };
    return rt::Value::makeMap({{"device_system_version", rt::Value(device.systemVersion())},
                               {"device_platform", rt::Value(device.model())},
                               {"device_language", rt::Value(device.language())},
                               {"app_version", rt::Value(kAppVersion)},
                               {"last_sync_inet_type", rt::Value(inetType)},
                               {"local_notification_on", rt::Value(stored(app::LocalDataManager::KEY_NOTIFICATION_ENABLED))},
                               {"sound_on", rt::Value(stored(app::LocalDataManager::KEY_SOUND_VOLUME))}});
}

// The session at start until the lobby controller takes it over: the stored login record when it
// is valid on this device, else a guest login; then "mobile_init", and the app socket at the
// addresses of its reply. Traces say what happens, never a key.
class StartSession {
public:
    StartSession(const rt::DeviceInfo& device, rt::EventLoop& loop) : mVendorId(device.deviceId()) {
        mNetwork = std::make_unique<app::NetworkController>(
            mVendorId, mVendorId,
            [](const std::optional<std::string>& text) {
                rt::traceWarning("client", "server link: " + text.value_or("the app socket was lost"));
            },
            &loop);
        mNetwork->setDeviceInfo(deviceDescription(device));
        auto& socket = mNetwork->getSocketServerEventDispatcher();
        socket.addEventListener(app::GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER, [](rt::Event& e) {
            const auto* id = e.dataAs<int32_t>();
            rt::traceInfo("client", "app socket: AO, client id " + std::to_string(id ? *id : 0));
        });
        socket.addEventListener(app::GameEvent::CHANGE_COINS, [](rt::Event& e) {
            if (const auto* coins = e.dataAs<app::AddCoinsData>())
                rt::traceInfo("client", "credit " + std::to_string(coins->couinsInBalance));
        });
        for (const char* type : {app::GameEvent::ERROR_AUTH_ON_SOCKET_SERVER, app::GameEvent::ERROR_SERVER_DUPLICATE_OPEN,
                                 app::GameEvent::ERROR_SERVER_DUPLICATE_CLOSE}) {
            socket.addEventListener(type, [](rt::Event& e) { rt::traceWarning("client", "app socket: " + e.type); });
        }
    }

    void start() {
        if (mVendorId.empty()) {
            rt::traceWarning("client", "no device id: no login");
            return;
        }
        const auto stored = app::UserAuth::load();
        if (stored && stored->isValid(mVendorId)) {
            rt::traceInfo("client", "login: the stored record of user " + stored->userId.value_or(""));
            onLogin(stored, true);
            return;
        }
        guestLogin();
    }

private:
    void guestLogin() {
        rt::traceInfo("client", "login: as a guest");
        mNetwork->login([this](const std::optional<app::UserAuth>& record) { onLogin(record, false); });
    }

    void onLogin(const std::optional<app::UserAuth>& record, bool stored) {
        if (!record) {
            rt::traceWarning("client", "login: no usable record");
            return;
        }
        if (!stored) rt::traceInfo("client", "login: guest user " + record->userId.value_or(""));
        mUsedStoredRecord = stored;
        mNetwork->setUserAuth(record);
        mNetwork->closeConnection();
        mStats = app::Stats::load();
        mNetwork->init(*mStats, app::LanguageManager::getInstance().getTexts()->getId(), kAppVersion,
                       [this](const rt::Value& reply) { onInit(reply); });
    }

    void onInit(const rt::Value& reply) {
        if (!reply.isMap() || reply.has("error")) {
            rt::traceWarning("client", "init: refused" + (reply.isMap() ? ": " + reply.get("error").asString() : ""));
            // A stored session the server no longer knows: log in afresh, once.
            if (mUsedStoredRecord && !mTriedGuest) {
                mTriedGuest = true;
                guestLogin();
            }
            return;
        }
        app::Log::getInstance().enable(app::ServerReplyDecoder::isTrue(reply.get("developer")));
        mStats->updateServerData(reply.get("stat_update").asString());
        mStats->save();
        for (const char* key : {"math_ip", "math_port", "auth_ip", "auth_port", "policy_port"}) {
            if (!reply.has(key)) {
                rt::traceWarning("client", std::string("init: no ") + key + " in the reply");
                return;
            }
        }
        const std::string host = reply.get("auth_ip").asString();
        const uint32_t port = reply.get("auth_port").asUInt();
        rt::traceInfo("client", "init: math server " + reply.get("math_ip").asString() + ":" +
                                    std::to_string(reply.get("math_port").asInt()) + ", app socket " + host + ":" +
                                    std::to_string(port) + ", " + std::to_string(reply.get("slots").size()) +
                                    " slots");
        mNetwork->setSocketParams(host, port, reply.get("policy_port").asUInt());
        mNetwork->setFirsInit();
        mNetwork->auth(false);
    }

    std::string mVendorId;
    std::unique_ptr<app::NetworkController> mNetwork;
    std::shared_ptr<app::Stats> mStats;
    bool mUsedStoredRecord = false;
    bool mTriedGuest = false;
};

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

    StartSession session(device, loop);
    session.start();

    stage.setFrameRate(60);
    rt::traceInfo("client", std::string("started") + (opts.headless ? " headless" : "") +
                                " at " + std::to_string(static_cast<int>(stage.frameRate())) + " fps");
    loop.run();
    rt::traceInfo("client", "stopped after " + std::to_string(pulse.frameCount()) + " frames");
    app::Log::destroyInstance();
    return 0;
}
