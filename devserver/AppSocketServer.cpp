/*
 * Accepted connections live in one map, keyed by connection number, from accept until their closed
 * handler removes them. Each line is recorded, logged and then dispatched on its first character;
 * an authentication line first takes the next scripted step, if one waits, and otherwise goes
 * through the usual checks. Success gives the connection a nonzero client id, and that id is what
 * the push and drop calls look for. Handlers that may run after the server has gone hold a token
 * of life_ and do nothing once it has expired.
 */
#include "devserver/AppSocketServer.h"

#include <algorithm>

#include "devserver/ApplicationServer.h"
#include "runtime/core/Trace.h"

namespace devserver {

namespace {

// Empty fields are kept, so the result has one part more than there are bars: "x||y" gives "x", ""
// and "y", and an empty text gives one empty part.
std::vector<std::string> splitBars(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}

bool allDigits(const std::string& s) {
    // Twelve digits at most keep the value far inside 64 bits, so the std::stoll on an
    // acknowledgement's length cannot overflow; the empty text is refused because std::stoll would
    // throw on it.
    return !s.empty() && s.size() <= 12 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What may be written to the log of a line: the authentication line without its key.
std::string loggable(const std::string& line) {
    if (!line.empty() && (line[0] == 'a' || line[0] == 'c')) {
        // Cut at the last bar, since the key is the fourth field: "aP|web|17|k" is logged as
        // "aP|web|17|***".
        const size_t lastBar = line.rfind('|');
        if (lastBar != std::string::npos) return line.substr(0, lastBar + 1) + "***";
    }
    return line.size() > 200 ? line.substr(0, 200) + "..." : line;
}

}  // namespace

AppSocketServer::AppSocketServer(boost::asio::io_context& io, ApplicationServer& app, std::string product,
                                 Recorder recorder)
    : app_(app), product_(std::move(product)), recorder_(std::move(recorder)), listener_(io, "app socket"), io_(io) {}

AppSocketServer::~AppSocketServer() {
    // Ended before close(), so that the handlers which closing sets off find their token expired
    // and leave the half-destroyed server alone.
    life_.end();
    close();
}

bool AppSocketServer::listen(const std::string& host, uint16_t port, std::string* error) {
    return listener_.listen(
        host, port, [this](boost::asio::ip::tcp::socket socket) { onAccept(std::move(socket)); }, error);
}

void AppSocketServer::close() {
    listener_.close();
    for (auto& [id, timer] : timers_) timer->cancel();
    timers_.clear();
    // The map is emptied before any connection is closed: a closed handler that runs during the
    // loop then finds no entry and returns, instead of erasing from the map being walked.
    auto open = std::move(connections_);
    connections_.clear();
    for (auto& [id, session] : open) session.connection->close("server stopped");
}

void AppSocketServer::onAccept(boost::asio::ip::tcp::socket socket) {
    const uint64_t id = nextConnection_++;
    auto connection = std::make_shared<AppSocketConnection>(
        std::move(socket), id,
        [this, alive = life_.token()](const std::shared_ptr<AppSocketConnection>& c, const std::string& line) {
            if (!alive.expired()) onLine(c, line);
        },
        [this, alive = life_.token()](uint64_t closedId, const std::string& why) {
            if (alive.expired()) return;
            auto it = connections_.find(closedId);
            if (it == connections_.end()) return;
            const auto& c = it->second.connection;
            rt::traceInfo("devserver", "app socket: connection " + std::to_string(closedId) +
                                           (c->clientId != 0 ? " (client " + std::to_string(c->clientId) + ")" : "") +
                                           " ended: " + why);
            connections_.erase(it);
        });
    // Stored before start(), so that the line and closed handlers find the entry however early
    // they run.
    connections_[id] = Session{connection, false};
    rt::traceInfo("devserver", "app socket: connection " + std::to_string(id) + " opened");
    connection->start();
}

void AppSocketServer::onLine(const std::shared_ptr<AppSocketConnection>& connection, const std::string& line) {
    // Recorded before the line is acted on, so a connection's first authentication line carries
    // client id 0 and an empty user id.
    if (recorder_) recorder_(Arrival{connection->id(), connection->clientId, connection->userId, line});
    rt::trace(rt::TraceLevel::Debug, "devserver", "app socket < " + loggable(line));

    if (line == "<policy-file-request/>") {
        connection->send("<?xml version=\"1.0\"?><cross-domain-policy><allow-access-from domain=\"*\" to-ports=\"" +
                         std::to_string(port()) + "\"/></cross-domain-policy>" + std::string(1, '\0'));
        connection->closeAfterSending();
        return;
    }
    if (line.empty()) return;
    const char kind = line[0];
    if (kind == 'a' || kind == 'c') {
        authenticate(connection, line);
        return;
    }
    if (kind == 'p') {
        // A lone "p" is a ping, answered even before authentication; anything longer must be an
        // acknowledgement.
        if (line.size() == 1) {
            if (answerPings_) connection->send("P\n");
            return;
        }
        // The line has at least two characters here, so substr(2) cannot throw; for "pQ" it is
        // empty and the line counts as malformed. "pQ512" is kept as letter Q, length 512.
        const std::string length = line.substr(2);
        if (line.size() >= 3 && allDigits(length)) {
            acks_.push_back(Acknowledgement{connection->clientId, line[1], std::stoll(length)});
            return;
        }
        rt::traceWarning("devserver", "app socket: malformed acknowledgement \"" + loggable(line) + "\"");
        return;
    }
    if (line == "x") return;  // the client closes next
    if (line == "s") {
        auto it = connections_.find(connection->id());
        if (it != connections_.end()) it->second.tournamentNews = true;
        return;
    }
    rt::traceWarning("devserver", "app socket: unknown line \"" + loggable(line) + "\"");
}

void AppSocketServer::authenticate(const std::shared_ptr<AppSocketConnection>& connection, const std::string& line) {
    if (!authScript_.empty()) {
        ScriptStep step = std::move(authScript_.front());
        // The step is used up when the line arrives, not when its delay ends, so a second
        // authentication without a delay can be answered before a first one that is still waiting.
        authScript_.pop_front();
        if (step.delayMs > 0) {
            const uint64_t timerId = nextTimer_++;
            auto timer = std::make_unique<boost::asio::steady_timer>(io_, std::chrono::milliseconds(step.delayMs));
            // The handler owns copies of the step and the line, as both originals are gone when
            // the delay ends. The weak pointer keeps a waiting answer from holding a closed
            // connection in memory.
            timer->async_wait([this, alive = life_.token(), timerId,
                               weak = std::weak_ptr<AppSocketConnection>(connection), step,
                               line](const boost::system::error_code& ec) {
                if (alive.expired() || ec) return;
                timers_.erase(timerId);
                carryOutAuth(weak, step, line);
            });
            // The map keeps the timer alive; destroying it at the end of this block would cancel
            // the wait.
            timers_[timerId] = std::move(timer);
            return;
        }
        carryOutAuth(connection, step, line);
        return;
    }
    carryOutAuth(connection, ScriptStep::answer(), line);
}

void AppSocketServer::carryOutAuth(const std::weak_ptr<AppSocketConnection>& weak, const ScriptStep& step,
                                   const std::string& line) {
    auto connection = weak.lock();
    // The connection may have closed during the delay, in which case the step is spent without an
    // answer.
    if (!connection || !connection->isOpen()) return;
    switch (step.kind) {
        case ScriptStep::Kind::Silence: return;
        case ScriptStep::Kind::Close: connection->close("closed by the script"); return;
        case ScriptStep::Kind::Garbage:
            connection->send(step.body.empty() ? ScriptStep::noise() : step.body);
            connection->closeAfterSending();
            return;
        // A scripted reply only sends text: even a body of "AO7" leaves the connection's client id
        // as it was, so sendLine(7) does not find it by that reply.
        case ScriptStep::Kind::Reply: {
            std::string text = step.body;
            if (text.empty() || text.back() != '\n') text.push_back('\n');
            connection->send(text);
            return;
        }
        case ScriptStep::Kind::Answer: break;
    }

    const bool reconnect = line[0] == 'c';
    const auto parts = splitBars(line.substr(1));
    const bool shaped = parts.size() == 4;
    // The field count is tested first, as it guards the indexes. A bar inside the key would make
    // five parts, which is refused like a wrong product, platform or session.
    User* user = shaped && parts[0] == product_ && parts[1] == app_.settings().platform
                     ? app_.users().session(parts[2], parts[3])
                     : nullptr;
    if (user == nullptr) {
        rt::traceInfo("devserver", "app socket: authentication refused (" + loggable(line) + ")");
        connection->send("AE\n");
        return;
    }
    // The refusal leaves the session already on this connection untouched.
    if (connection->clientId != 0 && connection->userId != user->userId) {
        rt::traceInfo("devserver", "app socket: another account on an authenticated connection refused");
        connection->send("AE\n");
        return;
    }
    if (connection->clientId != 0) {
        // Authenticated again on the same connection: it keeps its client id.
        connection->send("AO" + std::to_string(connection->clientId) + "\n");
        return;
    }
    // Another open session of the same account: a fresh start is told so ("AD"); a reconnect
    // takes the session over and the old connection is told it was closed ("AX").
    std::vector<std::shared_ptr<AppSocketConnection>> others;
    for (const auto& [id, session] : connections_) {
        if (session.connection != connection && session.connection->clientId != 0 &&
            session.connection->userId == user->userId && session.connection->isOpen()) {
            // Gathered first and acted on after the loop, so a duplicate can be refused before
            // anything is sent to the other connections, and no connection is closed while the map
            // is walked.
            others.push_back(session.connection);
        }
    }
    if (!others.empty() && !reconnect) {
        rt::traceInfo("devserver", "app socket: user " + user->userId + " already connected; duplicate refused");
        connection->send("AD\n");
        return;
    }
    for (const auto& other : others) {
        rt::traceInfo("devserver", "app socket: client " + std::to_string(other->clientId) + " taken over");
        other->send("AX\n");
        other->closeAfterSending();
    }
    // A takeover does not pass on the old client id; the new connection gets the next one.
    acceptAuth(connection, user->userId, reconnect);
}

void AppSocketServer::acceptAuth(const std::shared_ptr<AppSocketConnection>& connection, const std::string& userId,
                                 bool reconnect) {
    // Ids start at 1 and are not reused while the server lives, because 0 marks a connection that
    // has not authenticated.
    connection->clientId = nextClientId_++;
    connection->userId = userId;
    connection->reconnect = reconnect;
    rt::traceInfo("devserver", "app socket: user " + userId + " authenticated as client " +
                                   std::to_string(connection->clientId) + (reconnect ? " (reconnect)" : ""));
    connection->send("AO" + std::to_string(connection->clientId) + "\n");
    if (creditOnAuth_) {
        // The credit line follows "AO", so the client knows its id before the first push.
        if (const User* user = app_.users().find(userId)) {
            connection->send(ApplicationServer::creditLine(*user, false, false) + "\n");
        }
    }
}

std::shared_ptr<AppSocketConnection> AppSocketServer::byClientId(int clientId) const {
    for (const auto& [id, session] : connections_) {
        // Id 0 is ruled out, or it would match the first connection still waiting to authenticate.
        if (clientId != 0 && session.connection->clientId == clientId && session.connection->isOpen()) {
            return session.connection;
        }
    }
    return nullptr;
}

bool AppSocketServer::sendRaw(int clientId, const std::string& bytes) {
    auto connection = byClientId(clientId);
    if (!connection) return false;
    // Empty bytes are dropped by the connection, yet the result is still true: it tells that the
    // client was found, not that something was written.
    connection->send(bytes);
    return true;
}

bool AppSocketServer::sendLine(int clientId, const std::string& line) {
    std::string text = line;
    if (text.empty() || text.back() != '\n') text.push_back('\n');
    return sendRaw(clientId, text);
}

size_t AppSocketServer::sendToUser(const std::string& userId, const std::string& line) {
    size_t reached = 0;
    for (const auto& [id, session] : connections_) {
        if (session.connection->clientId != 0 && session.connection->userId == userId) {
            // The line end is added without a check, unlike in sendLine(), so the caller passes
            // the line without one.
            session.connection->send(line + "\n");
            ++reached;
        }
    }
    return reached;
}

bool AppSocketServer::drop(int clientId) {
    auto connection = byClientId(clientId);
    if (!connection) return false;
    connection->close("dropped by the script");
    return true;
}

size_t AppSocketServer::dropAll() {
    // Closing can lead to the closed handler erasing map entries, so the loop that closes runs
    // over a copy. Connections that have not authenticated are dropped and counted too.
    std::vector<std::shared_ptr<AppSocketConnection>> open;
    for (const auto& [id, session] : connections_) open.push_back(session.connection);
    for (const auto& c : open) c->close("dropped by the script");
    return open.size();
}

std::vector<AppSocketServer::Client> AppSocketServer::clients() const {
    std::vector<Client> out;
    for (const auto& [id, session] : connections_) {
        const auto& c = session.connection;
        // Connections without a session are listed as well, with client id 0.
        out.push_back(Client{id, c->clientId, c->userId, c->reconnect, session.tournamentNews});
    }
    return out;
}

}  // namespace devserver
