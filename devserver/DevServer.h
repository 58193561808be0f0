#pragma once
#include <boost/asio/steady_timer.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devserver/AppSocketServer.h"
#include "devserver/ApplicationServer.h"
#include "devserver/BillingSandbox.h"
#include "devserver/DevPictures.h"
#include "devserver/FormCodec.h"
#include "devserver/GameServicesSandbox.h"
#include "devserver/HttpServer.h"
#include "devserver/MathServer.h"
#include "devserver/ScriptStep.h"
#include "devserver/SocialSandbox.h"
#include "devserver/TcpListener.h"
#include "devserver/VideoSandbox.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/crypto/Ed25519.h"

namespace devserver {

struct DevServerOptions {
    std::string host = "127.0.0.1";  // loopback only
    uint16_t httpPort = 0;           // 0: an ephemeral port
    uint16_t appSocketPort = 0;
    uint16_t mathPort = 0;          // the math protocol
    std::string vendorSecret;       // required
    std::string modulesPrivateKey;  // hex; without it /slots/ answers 404
    std::string dataDir;            // fixture files that take the place of the built-in ones
    std::string artDir;             // the machines' art the modules are made of; empty: the source tree's
    std::string platform = "gp";
    std::string product = "tolvane";
    bool developer = true;
    uint64_t seed = 1;
    SocialSandbox::Settings social;  // the social networks' application ids, OK's secret and key
    VideoSandbox::Settings video;    // the video networks' application ids, Chartboost's signature
    // The game services' overall leaderboard, which the empty id names (the client's first
    // "game_services.leaderboards" entry).
    std::string generalLeaderboard = "CgkIx9TolvaneEAILa";
};

// One HTTP request as it arrived.
struct HttpArrival {
    uint64_t sequence = 0;  // 1, 2, ... in order of arrival
    uint64_t connection = 0;
    std::string httpMethod;  // "POST"
    std::string target;      // "/rest/mobile_init/gp?rand=1700000000000"
    std::string path;        // "/rest/mobile_init/gp"
    std::string method;      // the server method the path names ("mobile_init"), "" for none
    std::string platform;    // "gp"
    FormFields query;
    FormFields fields;  // the decoded form body
    std::string body;
    std::multimap<std::string, std::string> headers;  // names in lower case
    int status = 0;                                   // what was answered; 0 while unanswered or without an answer

    std::string field(const std::string& name) const {
        auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    }
    bool has(const std::string& name) const { return fields.count(name) != 0; }
};

// The local emulator of the application server (HTTP) and the app socket, on loopback, on the
// loop's io_context (one thread: a test can run the client and the server on the same loop).
// Replies come from the fixtures and per-account state; tests script replies, delays,
// silence, closes and garbage, push app-socket lines and read everything that arrived.
class DevServer {
public:
    DevServer(rt::EventLoop& loop, DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds the three ports; false with a reason when one cannot be taken.
    bool start(std::string* error = nullptr);
    void stop();
    bool running() const { return running_; }

    uint16_t httpPort() const { return http_.port(); }
    uint16_t appSocketPort() const { return appSocket_.port(); }
    uint16_t mathPort() const { return math_.port(); }
    const std::string& host() const { return options_.host; }
    // "http://127.0.0.1:PORT/rest/" and "http://127.0.0.1:PORT/": the client's base addresses.
    std::string restBaseUrl() const;
    std::string paymentBaseUrl() const;
    // The request signature the client must send for a vendor id.
    std::string signature(const std::string& vendorId) const { return app_.signature(vendorId); }

    // ---- scripting the HTTP side: each step is used by one request of the method, in order;
    // "*" holds steps for a request of any method whose own queue is empty.
    void script(const std::string& method, ScriptStep step);
    void clearScripts();
    size_t pendingScripts(const std::string& method) const;

    // ---- scripting the app socket
    void scriptAuth(ScriptStep step) { appSocket_.scriptAuth(std::move(step)); }
    bool pushLine(int clientId, const std::string& line) { return appSocket_.sendLine(clientId, line); }
    bool pushRaw(int clientId, const std::string& bytes) { return appSocket_.sendRaw(clientId, bytes); }
    // A line to every authenticated connection of a user; the number reached.
    size_t pushToUser(const std::string& userId, const std::string& line) {
        return appSocket_.sendToUser(userId, line);
    }
    // The user's current credit as a "C" line to each of the user's connections.
    size_t pushCredit(const std::string& userId, bool isBonus = false, bool isOffer = false);
    bool dropAppSocket(int clientId) { return appSocket_.drop(clientId); }
    size_t dropAppSockets() { return appSocket_.dropAll(); }
    void setAnswerPings(bool answer) { appSocket_.setAnswerPings(answer); }
    void setCreditOnAuth(bool push) { appSocket_.setCreditOnAuth(push); }
    std::vector<AppSocketServer::Client> appClients() const { return appSocket_.clients(); }

    // ---- the math side: scripting, pushes and what passed
    MathServer& math() { return math_; }

    // ---- what arrived
    const std::vector<HttpArrival>& httpArrivals() const { return httpArrivals_; }
    std::vector<HttpArrival> httpArrivals(const std::string& method) const;
    size_t count(const std::string& method) const;
    size_t badRequests() const { return badRequests_; }
    const std::vector<AppSocketServer::Arrival>& socketLines() const { return socketLines_; }
    const std::vector<AppSocketServer::Acknowledgement>& acknowledgements() const {
        return appSocket_.acknowledgements();
    }
    void clearArrivals();

    // ---- the signed module files served under /slots/, by file name (a test may alter one)
    std::map<std::string, std::string>& modules() { return modules_; }

    // ---- the store's billing sandbox under "/billing/"
    BillingSandbox& billing() { return billing_; }
    // "http://127.0.0.1:PORT/billing/": the client's "billing.sandbox_url".
    std::string billingBaseUrl() const;

    // ---- the game services' sandbox under "/games/"
    GameServicesSandbox& gameServices() { return gameServices_; }
    // "http://127.0.0.1:PORT/games/": the client's "game_services.sandbox_url".
    std::string gameServicesBaseUrl() const;

    // ---- the social networks' sandboxes
    SocialSandbox& social() { return social_; }

    // ---- the video networks' sandbox under "/video/"
    VideoSandbox& video() { return video_; }
    // "http://127.0.0.1:PORT/video/": the client's "video.sandbox_url".
    std::string videoBaseUrl() const;

    // ---- accounts
    ApplicationServer& application() { return app_; }
    // The pictures the fixtures name under /static/.
    const DevPictures& pictures() const { return pictures_; }
    std::optional<User> user(const std::string& userId) const;
    User& addGuest(const std::string& vendorId) { return app_.createGuest(vendorId); }
    bool setCredit(const std::string& userId, int64_t credit);

private:
    void onRequest(const std::shared_ptr<HttpConnection>& connection, HttpRequest request);
    void onBadRequest(const std::shared_ptr<HttpConnection>& connection, int status, const std::string& reason);
    ScriptStep nextStep(const std::string& method);
    void carryOut(const std::weak_ptr<HttpConnection>& weak, uint64_t sequence, const ScriptStep& step,
                  const HttpResponse& answer);
    HttpResponse answer(const HttpArrival& arrival);

    rt::EventLoop& loop_;
    DevServerOptions options_;
    ApplicationServer app_;
    DevPictures pictures_;  // after app_: made from its fixtures
    BillingSandbox billing_;
    HttpServer http_;
    AppSocketServer appSocket_;
    MathServer math_;
    SocialSandbox social_;
    VideoSandbox video_;
    GameServicesSandbox gameServices_;
    bool running_ = false;
    std::map<std::string, std::deque<ScriptStep>> scripts_;
    std::vector<HttpArrival> httpArrivals_;
    std::vector<AppSocketServer::Arrival> socketLines_;
    size_t badRequests_ = 0;
    uint64_t nextSequence_ = 1;
    std::map<uint64_t, std::unique_ptr<boost::asio::steady_timer>> timers_;
    uint64_t nextTimer_ = 1;
    rt::Life life_;
    std::map<std::string, std::string> modules_;  // file name under /slots/ -> signed module
};

}  // namespace devserver
