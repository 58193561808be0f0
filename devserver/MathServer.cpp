/*
 * Plays the server end of a line protocol for slot machines and lets tests bend it. A line from a
 * connection is recorded, then met either by the next scripted step for its command or by
 * answer(), which works on that connection's session. Replies and pushes go through the same log
 * and connection. Entries in peers_ outlive their connections, so a session can still be read
 * after the close, and peer() is the gate that yields only open ones.
 */
#include "devserver/MathServer.h"

#include <algorithm>

#include "runtime/core/Trace.h"

namespace devserver {

namespace {

constexpr const char* kChannel = "devserver";

using math::kInvalidArgument;
using math::kInvalidGame;
using math::kInvalidId;
using math::kInvalidOperation;
using math::words;

// Accepts an optional minus and 1 to 18 digits, a length that fits in int64_t. "-12" passes with
// from = 1 and two digits; "-" alone fails because its size does not exceed from.
bool isDecimal(const std::string& s) {
    const size_t from = !s.empty() && s[0] == '-' ? 1 : 0;
    if (s.size() <= from || s.size() - from > 18) return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// One digit followed by a capital A to F: "3C" passes, "C3" and "3c" do not.
bool isConfGroup(const std::string& g) {
    return g.size() == 2 && g[0] >= '0' && g[0] <= '9' && g[1] >= 'A' && g[1] <= 'F';
}

}  // namespace

const std::vector<std::string>& MathServer::gameWords() {
    static const std::vector<std::string> g = {"OSTRAVIN", "PELLIDOR", "BRAMBLO", "VORRICK", "TAZZELI"};
    return g;
}

// One random engine serves all sessions, so the outcomes depend on the seed and on the order in
// which the connections draw from it.
MathServer::MathServer(boost::asio::io_context& io, Options options)
    : options_(options), io_(io), listener_(io, "math"), random_(options.seed) {}

MathServer::MathServer(boost::asio::io_context& io) : MathServer(io, Options{}) {}

MathServer::~MathServer() {
    // Comes before close(), so the closed handlers that it triggers find their token expired and
    // leave peers_ alone.
    life_.end();
    close();
}

bool MathServer::listen(const std::string& host, uint16_t port, std::string* error) {
    return listener_.listen(
        host, port, [this](boost::asio::ip::tcp::socket socket) { onAccept(std::move(socket)); }, error);
}

void MathServer::close() {
    listener_.close();
    // A cancelled wait reports an error and its handler stops there. A handler that was already
    // queued may still run without one; its erase then finds nothing and peer() refuses the closed
    // connection.
    for (auto& [id, timer] : timers_) timer->cancel();
    timers_.clear();
    dropAll();
}

void MathServer::onAccept(boost::asio::ip::tcp::socket socket) {
    const uint64_t id = nextConnection_++;
    auto connection = std::make_shared<MathConnection>(
        std::move(socket), id,
        [this, alive = life_.token()](const std::shared_ptr<MathConnection>& c, const std::string& line) {
            if (!alive.expired()) onLine(c, line);
        },
        [this, alive = life_.token()](uint64_t cid, bool byClient, const std::string& why) {
            if (alive.expired()) return;
            auto it = peers_.find(cid);
            if (it == peers_.end()) return;
            // The entry is marked, not erased: session() and sessions() go on reporting it, and
            // dropAll() can close connections while it iterates over the map.
            it->second.session.open = false;
            it->second.session.closedByClient = byClient;
            rt::traceInfo(kChannel, "math: connection " + std::to_string(cid) + " " + why);
        });
    Peer p;
    p.connection = connection;
    p.session.connection = id;
    p.session.credit = options_.credit;
    p.session.bet = options_.bet;
    p.session.lines = options_.lines;
    peers_[id] = std::move(p);
    rt::traceInfo(kChannel, "math: connection " + std::to_string(id) + " accepted");
    connection->start();
}

// Null for an unknown or closed connection. The pointer stays valid when other connections are
// added, since std::map does not move its elements.
MathServer::Peer* MathServer::peer(uint64_t connection) {
    auto it = peers_.find(connection);
    if (it == peers_.end() || !it->second.connection || !it->second.connection->isOpen()) return nullptr;
    return &it->second;
}

void MathServer::record(uint64_t connection, bool fromClient, const std::string& text) {
    Line l;
    l.sequence = nextSequence_++;
    l.connection = connection;
    l.fromClient = fromClient;
    l.text = text;
    lines_.push_back(std::move(l));
}

// The command is the first four characters and the text starts at index 5; the character between
// them is skipped unchecked. "PING 42" gives "PING" and "42", while a line of five characters or
// fewer gives an empty text. The line is recorded before any script is consulted, so silenced
// lines appear in the log too.
void MathServer::onLine(const std::shared_ptr<MathConnection>& connection, const std::string& line) {
    const uint64_t id = connection->id();
    record(id, true, line);
    const std::string command = line.substr(0, 4);
    const std::string text = line.size() > 5 ? line.substr(5) : std::string();
    auto it = scripts_.find(command);
    if (it == scripts_.end() || it->second.empty()) {
        if (Peer* p = peer(id)) answer(*p, command, text);
        return;
    }
    ScriptStep step = std::move(it->second.front());
    // A step serves one line. It is used up on arrival even when it is delayed, so a later line of
    // the same command takes the next step or the usual answer, possibly before this one is
    // carried out.
    it->second.pop_front();
    if (step.delayMs <= 0) {
        carryOut(id, step, command, text);
        return;
    }
    const uint64_t timerId = nextTimer_++;
    auto timer = std::make_unique<boost::asio::steady_timer>(io_, std::chrono::milliseconds(step.delayMs));
    // The wait keeps the connection's id and copies of the step and texts, not a Peer pointer,
    // because the connection may close in the meantime; carryOut() looks it up again.
    timer->async_wait(
        [this, alive = life_.token(), timerId, id, step, command, text](const boost::system::error_code& ec) {
            if (alive.expired() || ec) return;
            timers_.erase(timerId);
            carryOut(id, step, command, text);
        });
    // The map owns the timer, and destroying a timer cancels its wait.
    timers_[timerId] = std::move(timer);
}

void MathServer::carryOut(uint64_t connection, const ScriptStep& step, const std::string& command,
                          const std::string& text) {
    Peer* p = peer(connection);
    if (!p) return;
    switch (step.kind) {
        case ScriptStep::Kind::Answer: answer(*p, command, text); return;
        case ScriptStep::Kind::Reply: {
            std::string bytes = step.body;
            // The added "\n" guarantees that find() below succeeds. "A\nB" becomes "A\nB\n" and is
            // recorded as "A" (0 to 1) and "B" (2 to 3); start is then 4, the size, and the loop
            // ends. An empty body is sent as one blank line.
            if (bytes.empty() || bytes.back() != '\n') bytes += '\n';
            size_t start = 0;
            while (start < bytes.size()) {
                const size_t end = bytes.find('\n', start);
                record(connection, false, bytes.substr(start, end - start));
                start = end + 1;
            }
            p->connection->send(std::move(bytes));
            return;
        }
        case ScriptStep::Kind::Silence: return;
        case ScriptStep::Kind::Close: p->connection->close("closed by the script"); return;
        // These bytes are sent without being recorded, and the connection closes after they are
        // written.
        case ScriptStep::Kind::Garbage:
            p->connection->send(step.body.empty() ? ScriptStep::noise() : step.body);
            p->connection->closeAfterSending();
            return;
    }
}

void MathServer::reply(Peer& p, const std::string& line) {
    record(p.session.connection, false, line);
    p.connection->send(line + "\n");
}

// PING, PONG and OPEN work at any time; everything else needs an accepted OPEN first. Commands
// about the session are handled here, and the rest that SlotMath recognises go to the math of the
// session's game.
void MathServer::answer(Peer& p, const std::string& command, const std::string& text) {
    Session& s = p.session;
    auto error = [&](int code) { reply(p, "ERRO " + command + " " + std::to_string(code)); };
    if (command == "PING") {
        if (answerPings_) reply(p, "PONG " + text);
        return;
    }
    if (command == "PONG") return;
    if (command == "OPEN") {
        const auto w = words(text);
        // All checks come before the first assignment, so a refused OPEN leaves the session as it
        // was, including an earlier accepted one.
        if (w.size() != 4) return error(kInvalidArgument);
        if (std::find(gameWords().begin(), gameWords().end(), w[0]) == gameWords().end()) return error(kInvalidGame);
        if (!isDecimal(w[3])) return error(kInvalidId);
        s.game = w[0];
        s.version = w[1];
        s.clientId = w[2];
        s.terminal = w[3];
        s.opened = true;
        // Without a source, or when it does not know the client, the session keeps the credit it
        // already has.
        if (creditSource_) {
            if (auto c = creditSource_(s.clientId)) s.credit = *c;
        }
        // Gives GTRE a window to show before the first spin.
        s.window = SlotMath(SlotDesign::forGame(s.game)).randomWindow(random_);
        reply(p, "OPEN " + s.game);
        return;
    }
    if (!s.opened) return error(kInvalidOperation);
    if (command == "CONF") {
        const auto w = words(text);
        if (w.size() != 64 || !std::all_of(w.begin(), w.end(), isConfGroup)) return error(kInvalidArgument);
        reply(p, "CONF");
    } else if (command == "HELP") {
        reply(p, "HELP " + SlotDesign::forGame(s.game).helpText());
    } else if (command == "GTRE") {
        reply(p, "GTRE " + SlotMath::windowText(s.window));
    } else if (command == "GETF") {
        reply(p, "GETF " + std::to_string(s.fuse));
    } else if (command == "GALL") {
        // The credit may have changed outside this server since OPEN, so it is read again before
        // the answer is built.
        if (creditSource_) {
            if (auto c = creditSource_(s.clientId)) s.credit = *c;
        }
        reply(p, *SlotMath(SlotDesign::forGame(s.game)).answer(s, command, text, random_));
    } else if (command == "CKHC") {
        reply(p, std::string("CKHC ") + (s.creditLimit ? "0" : "1"));
    } else if (command == "RESE") {
        // A reset settles what the session held: a pending bonus is dropped, a held win paid.
        s.state = 0;
        s.bonusPending = false;
        s.superPending = false;
        if (s.win > 0) {
            // Saturates instead of overflowing: with credit at INT64_MAX - 5 and a win of 10, the
            // credit exceeds INT64_MAX - 10 and becomes INT64_MAX. The subtraction cannot overflow
            // because win is positive here.
            s.credit = s.credit > INT64_MAX - s.win ? INT64_MAX : s.credit + s.win;
            s.win = 0;
            if (creditSink_) creditSink_(s.clientId, s.credit);
        }
        reply(p, "RESE");
    } else if (SlotMath::handles(command)) {
        // Kept so that the sinks below can tell whether the command moved the credit; a command
        // that leaves it unchanged does not reach creditSink_.
        const int64_t before = s.credit;
        const auto line = SlotMath(SlotDesign::forGame(s.game)).answer(s, command, text, random_);
        if (line) reply(p, *line);
        if (s.credit != before && creditSink_) creditSink_(s.clientId, s.credit);
        // A spin took its bet: its win (held until taken) is the spin's.
        if (command == "ROTA" && s.credit < before && spinSink_) spinSink_(s.clientId, s.game, s.win);
        // Goes by the reply, not the credit: a spin that lowered no credit still counts, while one
        // answered with an error line does not. With a bet of 1 on 9 lines the total bet passed on
        // is 9.
        if (command == "ROTA" && line && line->rfind("ROTA", 0) == 0 && winSink_)
            winSink_(s.clientId, s.win, s.bet * s.lines);
    } else {
        error(kInvalidOperation);
    }
}

bool MathServer::pushLine(uint64_t connection, const std::string& line) {
    Peer* p = peer(connection);
    if (!p) return false;
    std::string text = line;
    // reply() adds the line end itself, so one given by the caller is removed first.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    reply(*p, text);
    return true;
}

// The bytes go out untouched and are recorded as a single entry, even when they hold several lines
// or an unfinished one.
bool MathServer::pushRaw(uint64_t connection, const std::string& bytes) {
    Peer* p = peer(connection);
    if (!p) return false;
    record(connection, false, bytes);
    p->connection->send(bytes);
    return true;
}

// The amount replaces the session's credit; it is not added to it. creditSink_ is not told.
bool MathServer::pushAddCredit(uint64_t connection, int64_t credit) {
    Peer* p = peer(connection);
    if (!p) return false;
    p->session.credit = credit;
    reply(*p, "addc " + std::to_string(credit));
    return true;
}

// Only sends the line: the session here keeps its old clientId, which the credit source and the
// sinks go on using.
bool MathServer::pushChangeId(uint64_t connection, const std::string& clientId) {
    return pushLine(connection, "CHID " + clientId);
}

bool MathServer::pushTerm(uint64_t connection, const std::string& argument) {
    return pushLine(connection, "TERM " + argument);
}

bool MathServer::pushError(uint64_t connection, const std::string& command, int code) {
    return pushLine(connection, "ERRO " + command + " " + std::to_string(code));
}

bool MathServer::pushPing(uint64_t connection, const std::string& token) {
    return pushLine(connection, "PING " + token);
}

bool MathServer::drop(uint64_t connection) {
    Peer* p = peer(connection);
    if (!p) return false;
    p->connection->close("dropped by the server");
    return true;
}

size_t MathServer::dropAll() {
    size_t n = 0;
    for (auto& [id, p] : peers_) {
        if (p.connection && p.connection->isOpen()) {
            // The closed handler runs inside this call and only changes fields of the entry, so
            // the iteration stays valid.
            p.connection->close("dropped by the server");
            ++n;
        }
    }
    return n;
}

// Looks in peers_ directly, so it also changes the session of a closed connection; an unknown id
// is ignored.
void MathServer::setFuse(uint64_t connection, int64_t fuse) {
    auto it = peers_.find(connection);
    if (it != peers_.end()) it->second.session.fuse = fuse;
}

void MathServer::setCreditLimit(uint64_t connection, bool reached) {
    auto it = peers_.find(connection);
    if (it != peers_.end()) it->second.session.creditLimit = reached;
}

// A negative win is held as 0. A positive one is paid into the credit by RESE.
void MathServer::holdWin(uint64_t connection, int64_t win) {
    auto it = peers_.find(connection);
    if (it != peers_.end()) it->second.session.win = win < 0 ? 0 : win;
}

std::vector<std::string> MathServer::linesOf(uint64_t connection, bool fromClient) const {
    std::vector<std::string> out;
    for (const auto& l : lines_) {
        if (l.connection == connection && l.fromClient == fromClient) out.push_back(l.text);
    }
    return out;
}

std::vector<std::string> MathServer::commandsOf(uint64_t connection) const {
    std::vector<std::string> out;
    for (const auto& l : lines_) {
        // The same four-character cut that onLine() makes, so the result matches the names used
        // for scripts.
        if (l.connection == connection && l.fromClient) out.push_back(l.text.substr(0, 4));
    }
    return out;
}

// Returns a copy, which does not follow later changes; empty only when the id was never accepted.
std::optional<MathServer::Session> MathServer::session(uint64_t connection) const {
    auto it = peers_.find(connection);
    if (it == peers_.end()) return std::nullopt;
    return it->second.session;
}

std::vector<MathServer::Session> MathServer::sessions() const {
    std::vector<Session> out;
    for (const auto& [id, p] : peers_) out.push_back(p.session);
    return out;
}

size_t MathServer::openConnections() const {
    size_t n = 0;
    for (const auto& [id, p] : peers_) {
        // Has to be counted, since the size of peers_ includes closed connections.
        if (p.connection && p.connection->isOpen()) ++n;
    }
    return n;
}

}  // namespace devserver
