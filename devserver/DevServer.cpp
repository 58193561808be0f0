/*
 * Runs the emulated backend: one HTTP server, one app socket and one math server around a shared
 * set of accounts. The constructor joins them by callbacks, so that a spin, a payment or a watched
 * video reaches the account and the open connections. An HTTP request goes through onRequest(),
 * which records it and takes a script step, then answer(), which routes it by method name, then
 * carryOut(), which sends the result at once or after a timer. Ports and addresses are settled by
 * start(), so the base URLs are to be read after it.
 */
#include "devserver/DevServer.h"

#include "devserver/DevSlotModules.h"

#include <boost/asio/ip/address.hpp>

#include "runtime/core/Trace.h"

namespace devserver {

namespace {

// Starts past the leading slash and keeps empty parts: "/rest/mobile_init/gp" gives three parts,
// "/payment/" gives "payment" and "", and "/" gives one empty part. The callers' checks on part
// counts depend on this.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

ApplicationServer::Settings appSettings(const DevServerOptions& o) {
    ApplicationServer::Settings s;
    s.vendorSecret = o.vendorSecret;
    s.platform = o.platform;
    s.developer = o.developer;
    s.seed = o.seed;
    return s;
}

constexpr const char* kBillingPrefix = "billing_";
constexpr const char* kVideoPrefix = "video_";
constexpr const char* kGamesPrefix = "games_";

// Bytes that are not valid UTF-8 are replaced in the output; with the default handler dump() would
// throw on them.
HttpResponse jsonResponse(int status, const nlohmann::json& body) {
    HttpResponse r;
    r.status = status;
    r.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return r;
}

// The user id of a math client id ("<platform>|<user id>").
std::string userIdOf(const std::string& clientId) {
    // "gp|42" gives "42"; an id without a bar is taken whole as the user id.
    const size_t bar = clientId.find('|');
    return bar == std::string::npos ? clientId : clientId.substr(bar + 1);
}

}  // namespace

// The initialisers read options_, not the moved-from parameter, and run in the order the members
// are declared: options_ before app_, and app_ before the members that take its fixtures.
DevServer::DevServer(rt::EventLoop& loop, DevServerOptions options)
    : loop_(loop),
      options_(std::move(options)),
      app_(appSettings(options_), Fixtures::load(options_.dataDir), loop.clock()),
      pictures_(app_.fixtures()),
      billing_(app_.fixtures(), loop.clock()),
      http_(
          loop.io(), [this](const std::shared_ptr<HttpConnection>& c, HttpRequest r) { onRequest(c, std::move(r)); },
          [this](const std::shared_ptr<HttpConnection>& c, int status, const std::string& reason) {
              onBadRequest(c, status, reason);
          }),
      appSocket_(loop.io(), app_, options_.product,
                 [this](const AppSocketServer::Arrival& a) { socketLines_.push_back(a); }),
      math_(loop.io(), MathServer::Options{options_.seed}),
      social_(options_.social),
      video_(options_.video, loop),
      gameServices_(options_.generalLeaderboard) {
    video_.setGrant([this](const std::string& userId) { return app_.grantOfferVideo(userId); });
    app_.setSocialCheck(
        [this](const std::string& network, const std::string& token) { return social_.personOf(network, token); });
    app_.setPlayingFriends([this](const std::string& network, const std::string& person) {
        return social_.playingFriends(network, person);
    });
    // A math session's credit is the account's main account: its client id is
    // "<platform>|<user id>".
    math_.setCreditSource([this](const std::string& clientId) -> std::optional<int64_t> {
        const User* u = app_.users().find(userIdOf(clientId));
        if (u == nullptr) return std::nullopt;
        return u->credit;
    });
    // What the game changed reaches the account, whose rules may move credits, and the lobby
    // hears the account's credit over the app socket.
    math_.setCreditSink([this](const std::string& clientId, int64_t credit) {
        // The new credit is stored before settleCredit() runs, so the account's rules work from
        // the game's figure. A client id with no account is ignored.
        if (User* u = app_.users().find(userIdOf(clientId))) {
            u->credit = credit;
            app_.settleCredit(*u);
        }
    });
    // A move of the account, or credit the lobby granted, reaches the running machines.
    app_.setMainCredit([this](const User& u) {
        // Sessions that already hold the account's credit are skipped, so a machine is not sent a
        // figure it has. If the account moves from 900 to 950, an open session at 900 is pushed
        // 950.
        for (const MathServer::Session& s : math_.sessions())
            if (s.open && s.opened && userIdOf(s.clientId) == u.userId && s.credit != u.credit)
                math_.pushAddCredit(s.connection, u.credit);
    });
    math_.setSpinSink([this](const std::string& clientId, const std::string& game, int64_t win) {
        app_.recordSpin(clientId, game, win);
    });
    // Every settled spin reaches the player's app socket as a spin-win message: win, bet, the
    // main game's win, no bonus or super game, no risk, no free spins.
    math_.setWinSink([this](const std::string& clientId, int64_t win, int64_t bet) {
        const size_t bar = clientId.find('|');
        const std::string userId = bar == std::string::npos ? clientId : clientId.substr(bar + 1);
        // A win of 250 on a bet of 50 goes out as "W250|50|250|0|0||0"; the empty field between
        // the bars is part of the line.
        appSocket_.sendToUser(
            userId, "W" + std::to_string(win) + "|" + std::to_string(bet) + "|" + std::to_string(win) + "|0|0||0");
    });
    app_.setPushLine(
        [this](const std::string& userId, const std::string& line) { appSocket_.sendToUser(userId, line); });
    app_.setReceiptCheck([this](const nlohmann::json& receipt, const std::string& vendorId, const std::string& userId) {
        std::string why;
        const auto verdict = billing_.check(receipt, vendorId, userId, &why);
        // Only a refusal is traced with its reason. A repeated receipt keeps its own verdict, so
        // the application can tell it from a refused one.
        if (verdict == BillingSandbox::Verdict::Refused) rt::traceWarning("devserver", "payment: " + why);
        return verdict == BillingSandbox::Verdict::Credit ? ApplicationServer::ReceiptVerdict::Credit
               : verdict == BillingSandbox::Verdict::AlreadyCredited
                   ? ApplicationServer::ReceiptVerdict::AlreadyCredited
                   : ApplicationServer::ReceiptVerdict::Refused;
    });
}

// The life token must end before stop(): a timer handler already queued on the loop can still run
// after this object is gone, and the expired token is what makes it return without touching a
// member.
DevServer::~DevServer() {
    life_.end();
    stop();
}

bool DevServer::start(std::string* error) {
    // Modules are rebuilt on each call, even when the server already runs, so changes made through
    // modules() do not outlast another start().
    modules_.clear();
    if (!options_.modulesPrivateKey.empty()) {
        auto key = rt::Ed25519::keyFromHex(options_.modulesPrivateKey);
        const std::string artDir = options_.artDir.empty() ? TOLVANE_DEVSERVER_ART_DIR : options_.artDir;
        auto built = key ? DevSlotModules::build(*key, artDir) : std::nullopt;
        // A failed build is no reason to refuse the start: the map stays empty and requests under
        // "/slots/" get 404.
        if (built) modules_ = std::move(*built);
        else rt::traceWarning("devserver", "modules.private_key is not a usable Ed25519 key; no modules served");
    }
    if (running_) return true;
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(options_.host, ec);
    if (ec || !address.is_loopback()) {
        if (error) *error = "the dev server listens on a loopback address only, not " + options_.host;
        return false;
    }
    if (options_.vendorSecret.empty()) {
        if (error) *error = "no vendor secret: requests cannot be checked";
        return false;
    }
    // The chain stops at the first port that cannot be taken, so the error tells of that one.
    // Listeners opened before it are closed below, leaving no half-started server.
    const bool ok = http_.listen(options_.host, options_.httpPort, error) &&
                    appSocket_.listen(options_.host, options_.appSocketPort, error) &&
                    math_.listen(options_.host, options_.mathPort, error);
    if (!ok) {
        http_.close();
        appSocket_.close();
        math_.close();
        return false;
    }
    // Ports are read back from the listeners because an option of 0 lets the system choose; the
    // application and the social sandbox need the real numbers for the addresses they hand out.
    ApplicationServer::Addresses addresses;
    addresses.host = options_.host;
    addresses.httpPort = http_.port();
    addresses.appSocketPort = appSocket_.port();
    addresses.mathPort = math_.port();
    app_.setAddresses(addresses);
    social_.setOrigin("http://" + options_.host + ":" + std::to_string(http_.port()));
    running_ = true;
    rt::traceInfo("devserver", "serving http on " + options_.host + ":" + std::to_string(http_.port()) +
                                   ", app socket on " + std::to_string(appSocket_.port()) + ", math on " +
                                   std::to_string(math_.port()));
    return true;
}

// Pending delayed answers are dropped first, then the listeners close. Scripts, arrivals and
// accounts stay, so a test can still read them afterwards. The destructor calls this even if the
// server never started; running_ only decides whether the stop is traced.
void DevServer::stop() {
    for (auto& [id, timer] : timers_) timer->cancel();
    timers_.clear();
    http_.close();
    appSocket_.close();
    math_.close();
    if (running_) rt::traceInfo("devserver", "stopped");
    running_ = false;
}

std::string DevServer::restBaseUrl() const {
    return "http://" + options_.host + ":" + std::to_string(http_.port()) + "/rest/";
}

std::string DevServer::paymentBaseUrl() const {
    return "http://" + options_.host + ":" + std::to_string(http_.port()) + "/";
}

std::string DevServer::videoBaseUrl() const {
    return "http://" + options_.host + ":" + std::to_string(http_.port()) + "/video/";
}

std::string DevServer::gameServicesBaseUrl() const {
    return "http://" + options_.host + ":" + std::to_string(http_.port()) + "/games/";
}

std::string DevServer::billingBaseUrl() const {
    return "http://" + options_.host + ":" + std::to_string(http_.port()) + "/billing/";
}

void DevServer::script(const std::string& method, ScriptStep step) { scripts_[method].push_back(std::move(step)); }

void DevServer::clearScripts() { scripts_.clear(); }

// Counts the method's own queue only; steps waiting under "*" are counted by asking for "*".
size_t DevServer::pendingScripts(const std::string& method) const {
    auto it = scripts_.find(method);
    return it == scripts_.end() ? 0 : it->second.size();
}

// The method's own steps go before the "*" ones, and with both queues empty the server answers
// normally. A request whose path names no method looks under the empty string first.
ScriptStep DevServer::nextStep(const std::string& method) {
    for (const std::string& key : {method, std::string("*")}) {
        auto it = scripts_.find(key);
        if (it != scripts_.end() && !it->second.empty()) {
            ScriptStep step = std::move(it->second.front());
            it->second.pop_front();
            return step;
        }
    }
    return ScriptStep::answer();
}

HttpResponse DevServer::answer(const HttpArrival& a) {
    // No server method in the path: the request is matched by path alone, from the greeting at "/"
    // through pictures and slot modules to the social sandboxes.
    if (a.method.empty()) {
        if (a.httpMethod == "GET" && a.path == "/") {
            HttpResponse r;
            r.contentType = "text/plain; charset=utf-8";
            r.body = "tolvane-devserver: rest " + restBaseUrl() + ", app socket " + options_.host + ":" +
                     std::to_string(appSocket_.port()) + "\n";
            return r;
        }
        if (a.httpMethod == "GET") {
            if (auto picture = pictures_.serve(a.path)) {
                HttpResponse r;
                r.contentType = picture->contentType;
                // serve() returned a copy, so moving the body out leaves the kept picture whole.
                r.body = std::move(picture->body);
                return r;
            }
        }
        if (a.httpMethod == "GET" && a.path.rfind("/slots/", 0) == 0) {
            auto it = modules_.find(a.path.substr(7));
            if (it != modules_.end()) {
                HttpResponse r;
                r.contentType = "application/octet-stream";
                r.body = it->second;
                return r;
            }
        }
        if (SocialSandbox::handles(a.path)) return social_.answer(a);
        return jsonResponse(404, {{"complete", false}, {"error", "not_found"}});
    }
    // The sandbox prefixes are tested before the platform check further down, since the sandbox
    // paths carry no platform and would fail it. These handlers take the raw body, not the decoded
    // fields.
    if (a.method.rfind(kGamesPrefix, 0) == 0) {
        if (a.httpMethod != "POST") return jsonResponse(405, {{"error", "post only"}});
        const auto reply = gameServices_.handle(a.method.substr(std::string_view(kGamesPrefix).size()), a.body);
        HttpResponse r = jsonResponse(reply.status, reply.body);
        // A silent reply is turned into a Silence step by onRequest(), so the client gets no
        // answer at all.
        r.silent = reply.silent;
        return r;
    }
    if (a.method.rfind(kBillingPrefix, 0) == 0) {
        if (a.httpMethod != "POST") return jsonResponse(405, {{"error", {{"message", "post only"}}}});
        const auto reply = billing_.handle(a.method.substr(std::string_view(kBillingPrefix).size()), a.body);
        HttpResponse r = jsonResponse(reply.status, reply.body);
        r.silent = reply.silent;
        return r;
    }
    if (a.method.rfind(kVideoPrefix, 0) == 0) {
        if (a.httpMethod != "POST") return jsonResponse(405, {{"error", {{"message", "post only"}}}});
        const std::string rest = a.method.substr(std::string_view(kVideoPrefix).size());
        const size_t slash = rest.find('/');
        // "video_adcolony/show" has lost its prefix by now and is split into "adcolony" and
        // "show".
        const auto reply = video_.handle(rest.substr(0, slash), rest.substr(slash + 1), a.body);
        HttpResponse r = jsonResponse(reply.status, reply.body);
        r.silent = reply.silent;
        return r;
    }
    // Another platform counts as an unknown method: with "gp" configured, "/rest/mobile_init/xx"
    // gets 404. This comes before the POST check, so 405 is given only for methods that exist
    // here.
    if (a.platform != options_.platform || !ApplicationServer::isMethod(a.method)) {
        return jsonResponse(404, {{"complete", false}, {"error", "unknown_method"}});
    }
    if (a.httpMethod != "POST") return jsonResponse(405, {{"complete", false}, {"error", "post_only"}});
    const auto reply = app_.handle(a.method, a.fields);
    return jsonResponse(reply.status, reply.body);
}

void DevServer::onRequest(const std::shared_ptr<HttpConnection>& connection, HttpRequest request) {
    HttpArrival a;
    a.sequence = nextSequence_++;
    a.connection = connection->id();
    a.httpMethod = request.method;
    a.target = request.target;
    a.path = request.path();
    a.headers = request.headers;
    a.body = request.body;
    // "/rest/<method>/<platform>", and "payment" at the root: "/payment/<platform>".
    const auto parts = splitPath(a.path);
    // "/rest/payment/gp" is left without a method, as payment is served at the root only. Paths
    // that fit none of these shapes keep an empty method and are matched by path in answer().
    if (parts.size() == 3 && parts[0] == "rest" && parts[1] != "payment" && !parts[1].empty()) {
        a.method = parts[1];
        a.platform = parts[2];
    } else if (parts.size() == 2 && parts[0] == "payment") {
        a.method = "payment";
        a.platform = parts[1];
    } else if (parts.size() == 2 && parts[0] == "billing" && !parts[1].empty()) {
        a.method = kBillingPrefix + parts[1];  // scripts name it "billing_purchase" and so on
    } else if (parts.size() == 3 && parts[0] == "video" && !parts[1].empty() && !parts[2].empty()) {
        a.method = kVideoPrefix + parts[1] + "/" + parts[2];  // "video_adcolony/show" and so on
    } else if (parts.size() == 2 && parts[0] == "games" && !parts[1].empty()) {
        a.method = kGamesPrefix + parts[1];  // "games_sign_in", "games_submit", ...
    }
    const auto query = decodeForm(request.query());
    const auto fields = decodeForm(request.body);
    if (query) a.query = *query;
    if (fields) a.fields = *fields;

    std::string summary = a.httpMethod + " " + a.path;
    if (a.has("user_id")) summary += " user " + a.field("user_id");
    rt::traceInfo("devserver", "http: " + summary);

    // The sequence is copied out before the move because it is how a later answer finds its
    // record. The reference below is good only until the vector grows or is cleared, so the
    // timer's handler must not hold it.
    const uint64_t sequence = a.sequence;
    httpArrivals_.push_back(std::move(a));
    const HttpArrival& arrival = httpArrivals_.back();

    // The request is already recorded and is counted here as bad, but it uses up no script step,
    // so a test's queued steps stay lined up with well-formed requests.
    if (!query || !fields) {
        ++badRequests_;
        rt::traceWarning("devserver", "http: malformed form data in " + summary);
        HttpResponse r;
        r.status = 400;
        r.contentType = "text/plain; charset=utf-8";
        r.body = "malformed form data\n";
        r.close = true;
        httpArrivals_.back().status = 400;
        connection->respond(std::move(r));
        return;
    }

    ScriptStep step = nextStep(arrival.method);
    HttpResponse response;
    // Only an Answer step runs answer(). A scripted reply, close, silence or garbage leaves the
    // accounts as they were, as if the request had never reached the application.
    if (step.kind == ScriptStep::Kind::Answer) {
        // The server acts on the request when it arrives, however late its answer leaves.
        response = answer(arrival);
        if (response.silent) step.kind = ScriptStep::Kind::Silence;
    } else if (step.kind == ScriptStep::Kind::Reply) {
        response.status = step.status;
        response.contentType = step.contentType;
        response.body = step.body;
    }
    if (step.delayMs <= 0) {
        carryOut(connection, sequence, step, response);
        return;
    }
    const uint64_t timerId = nextTimer_++;
    auto timer = std::make_unique<boost::asio::steady_timer>(loop_.io(), std::chrono::milliseconds(step.delayMs));
    // The map owns the timer, since destroying it would cancel the wait, and the id lets the
    // handler remove its own entry. The connection is held weakly so that a delay does not keep a
    // closed one alive. With a delay of 200 ms the account changes at arrival and the reply leaves
    // 200 ms later.
    timer->async_wait([this, alive = life_.token(), timerId, weak = std::weak_ptr<HttpConnection>(connection), sequence,
                       step, response](const boost::system::error_code& ec) {
        // The token is tested before any member is used, since the server may be gone by now; an
        // error code means the wait was cancelled.
        if (alive.expired() || ec) return;
        timers_.erase(timerId);
        carryOut(weak, sequence, step, response);
    });
    timers_[timerId] = std::move(timer);
}

void DevServer::carryOut(const std::weak_ptr<HttpConnection>& weak, uint64_t sequence, const ScriptStep& step,
                         const HttpResponse& response) {
    auto connection = weak.lock();
    // The client may have left during the delay. Nothing is sent then, and the arrival's status
    // stays 0.
    if (!connection || !connection->isOpen()) return;
    switch (step.kind) {
        // The connection stays open and unanswered, so the client has to rely on its own timeout.
        case ScriptStep::Kind::Silence: return;
        case ScriptStep::Kind::Close: connection->close(); return;
        case ScriptStep::Kind::Garbage:
            connection->writeRawAndClose(step.body.empty() ? ScriptStep::noise() : step.body);
            return;
        case ScriptStep::Kind::Answer:
        case ScriptStep::Kind::Reply: break;
    }
    // Searched from the end, where recent arrivals are. If clearArrivals() has removed the record,
    // the response is still sent. Steps that returned above leave the status at 0.
    for (auto it = httpArrivals_.rbegin(); it != httpArrivals_.rend(); ++it) {
        if (it->sequence == sequence) {
            it->status = response.status;
            break;
        }
    }
    connection->respond(response);
}

// Requests that end here get no HttpArrival; they show only in the counter, which they share with
// malformed form data.
void DevServer::onBadRequest(const std::shared_ptr<HttpConnection>&, int status, const std::string& reason) {
    ++badRequests_;
    rt::traceWarning("devserver", "http: bad request answered " + std::to_string(status) + ": " + reason);
}

std::vector<HttpArrival> DevServer::httpArrivals(const std::string& method) const {
    std::vector<HttpArrival> out;
    for (const auto& a : httpArrivals_) {
        if (a.method == method) out.push_back(a);
    }
    return out;
}

// Requests turned away for malformed form data count too, as they are recorded before that check.
size_t DevServer::count(const std::string& method) const {
    size_t n = 0;
    for (const auto& a : httpArrivals_)
        if (a.method == method) ++n;
    return n;
}

// nextSequence_ is not reset: a delayed answer from before the clearing could otherwise match a
// new arrival and set its status. Scripts and accounts are left alone.
void DevServer::clearArrivals() {
    httpArrivals_.clear();
    socketLines_.clear();
    badRequests_ = 0;
    appSocket_.clearAcknowledgements();
}

// Sends the credit as it stands now and returns the number of connections reached, 0 for an
// unknown user.
size_t DevServer::pushCredit(const std::string& userId, bool isBonus, bool isOffer) {
    const User* u = app_.users().find(userId);
    if (u == nullptr) return 0;
    return appSocket_.sendToUser(userId, ApplicationServer::creditLine(*u, isBonus, isOffer));
}

// Returns a copy, so later changes to the account do not show in it.
std::optional<User> DevServer::user(const std::string& userId) const {
    const User* u = app_.users().find(userId);
    if (u == nullptr) return std::nullopt;
    return *u;
}

bool DevServer::setCredit(const std::string& userId, int64_t credit) {
    User* u = app_.users().find(userId);
    if (u == nullptr) return false;
    // A negative amount is stored as 0. The field is set directly, without settling the account or
    // telling the lobby or the machines; pushCredit() sends the new figure to the lobby.
    u->credit = credit < 0 ? 0 : credit;
    return true;
}

}  // namespace devserver
