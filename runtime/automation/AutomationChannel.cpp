/*
 * Serves text commands over a loopback TCP port: a request is one line holding a JSON object with
 * a "cmd", and its answer is one line of JSON. The acceptor hands a new socket to a Connection,
 * which cuts the input into lines, passes them to answerLine() and queues the answers for writing
 * one after another. All of this runs as handlers on the event loop, so a slow peer or a costly
 * command is held back by limits and reposting instead of blocking. Pending handlers share
 * ownership of their Connection and may outlive the channel, so they test the weak owner before
 * using it.
 */
#include "runtime/automation/AutomationChannel.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>

#include "runtime/core/Trace.h"

namespace rt {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
constexpr const char* kChannel = "automation";

// A connection beyond the limit: told so, best effort (a fresh socket has room), and closed.
void refuseConnection(tcp::socket socket) {
    traceWarning(kChannel,
                 "refusing a connection: " + std::to_string(AutomationChannel::kMaxConnections) + " are open");
    static const std::string refusal = "{\"ok\":false,\"error\":\"too many connections\"}\n";
    boost::system::error_code ec;
    // Without non-blocking mode, a write to a peer that takes nothing could stall the event loop.
    // A short write is accepted, since the socket is closed next anyway.
    socket.non_blocking(true, ec);
    if (!ec) socket.write_some(asio::buffer(refusal), ec);
    socket.close(ec);
}

}  // namespace

struct AutomationChannel::Listener {
    explicit Listener(asio::io_context& io) : acceptor(io) {}
    tcp::acceptor acceptor;
};

// One peer's socket with its buffers. At most one read and one write are outstanding at a time,
// and each handler holds a shared pointer, so dropping the connection from the channel's list
// while it is being served does not destroy it.
class AutomationChannel::Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, AutomationChannel& owner, std::weak_ptr<bool> ownerLife)
        : socket_(std::move(socket)), owner_(&owner, std::move(ownerLife)), lastActiveMs_(nowMs()) {}

    void start() { readMore(); }
    void close() {
        boost::system::error_code ec;
        socket_.close(ec);
        pending_.clear();
        unsent_ = 0;
    }
    bool open() const { return socket_.is_open(); }
    size_t unsent() const { return unsent_; }
    double idleMs() const { return nowMs() - lastActiveMs_; }

private:
    // Handlers may outlive the channel: then the time stands where it was last seen.
    double nowMs() const {
        const AutomationChannel* owner = owner_.get();
        return owner != nullptr ? owner->loop_.clock().monotonicMs() : lastActiveMs_;
    }

    void readMore() {
        // serve() can also arrive here from a posted turn while a read is still outstanding. A
        // second read would share chunk_ with the first, so reading_ stops it.
        if (reading_ || !socket_.is_open() || closeAfterWrites_) return;
        reading_ = true;
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(chunk_), [self](const boost::system::error_code& ec, size_t n) {
            self->reading_ = false;
            // A read cancelled by close() still completes and ends here.
            if (!self->owner_ || !self->socket_.is_open()) return;
            if (ec) {
                self->endAfterWrites();
                return;
            }
            self->lastActiveMs_ = self->nowMs();
            self->input_.append(self->chunk_.data(), n);
            self->serve();
        });
    }

    // Answers the complete lines received, a bounded number per turn and only while the peer
    // takes its answers; then reads on.
    void serve() {
        size_t served = 0;
        while (socket_.is_open() && !closeAfterWrites_) {
            // Returning without readMore() is what slows the peer: its further requests stay in
            // the socket's buffers until enough answers are written.
            if (unsent_ > kPauseOutputBytes) return;  // the write handler serves again once drained
            const size_t end = input_.find('\n', scanned_);
            if (end == std::string::npos) {
                // The next search starts at the new bytes, so a long line arriving in many reads
                // is not scanned from its start each time.
                scanned_ = input_.size();
                if (input_.size() > kMaxLineBytes) {
                    queue(R"({"ok":false,"error":"request line too long"})");
                    input_.clear();
                    endAfterWrites();
                    return;
                }
                readMore();
                return;
            }
            // Tested only after a line end was found, so a turn is posted only when a whole
            // request is waiting. Blank lines count towards the limit too.
            if (served == kLinesPerTurn) {
                postServe();
                return;
            }
            std::string line = input_.substr(0, end);
            input_.erase(0, end + 1);
            scanned_ = 0;
            // The check above sees only unfinished lines. With input_ just at the limit, one read
            // of up to 16384 bytes can bring both the excess and the line end, so the finished
            // line is measured as well.
            if (line.size() > kMaxLineBytes) {
                queue(R"({"ok":false,"error":"request line too long"})");
                endAfterWrites();
                return;
            }
            while (!line.empty() && line.back() == '\r') line.pop_back();
            ++served;
            if (line.empty()) continue;
            Cost cost = Cost::Light;
            std::string answer = owner_->answerLine(line, &cost);
            if (!owner_ || !socket_.is_open()) return;  // the command closed the channel
            queue(std::move(answer));
            // After a heavy command the rest waits for another turn, so other work on the loop can
            // run in between.
            if (cost == Cost::Heavy) {
                postServe();
                return;
            }
        }
    }

    void postServe() {
        // Both serve() and the write handler ask for a turn; the flag merges their requests into
        // one posted call.
        if (servePosted_) return;
        servePosted_ = true;
        auto self = shared_from_this();
        asio::post(socket_.get_executor(), [self] {
            self->servePosted_ = false;
            if (self->owner_) self->serve();
        });
    }

    void endAfterWrites() {
        // This stops further reading and serving. If answers are still pending, the write handler
        // closes the socket after the last one.
        closeAfterWrites_ = true;
        if (pending_.empty()) close();
    }

    void queue(std::string answer) {
        answer.push_back('\n');
        unsent_ += answer.size();
        if (unsent_ > kCloseOutputBytes) {
            traceWarning(kChannel, "closing a connection that does not take its answers (" + std::to_string(unsent_) +
                                       " bytes unsent)");
            close();
            return;
        }
        pending_.push_back(std::move(answer));
        // The answer being written stays at the front until it is done, so a size of one means no
        // write was under way. With a larger size the running write's handler goes on to the next
        // answer.
        if (pending_.size() == 1) writeNext();
    }

    void writeNext() {
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(pending_.front()), [self](const boost::system::error_code& ec, size_t) {
            // close() empties pending_, and a write that had already succeeded may complete
            // afterwards; without the second test front() would be called on an empty queue.
            if (ec || self->pending_.empty()) {
                self->close();
                return;
            }
            self->lastActiveMs_ = self->nowMs();
            self->unsent_ -= self->pending_.front().size();
            self->pending_.pop_front();
            if (!self->pending_.empty()) {
                self->writeNext();
            } else if (self->closeAfterWrites_) {
                self->close();
                return;
            }
            // Requests left unread while the answers piled up are served again.
            if (self->unsent_ <= kResumeOutputBytes && self->owner_) self->postServe();
        });
    }

    tcp::socket socket_;
    std::array<char, 16 * 1024> chunk_{};
    std::string input_;
    size_t scanned_ = 0;  // input_ holds no line end before this
    Weak<AutomationChannel> owner_;
    std::deque<std::string> pending_;
    // Sum of the sizes in pending_, line ends included: {"ok":true} counts 12 bytes. An answer
    // partly written still counts whole.
    size_t unsent_ = 0;
    bool reading_ = false;
    bool servePosted_ = false;
    bool closeAfterWrites_ = false;
    double lastActiveMs_ = 0;
};

AutomationChannel::AutomationChannel(EventLoop& loop) : loop_(loop) {}

AutomationChannel::~AutomationChannel() { close(); }

bool AutomationChannel::listen(const std::string& hostPort, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        traceWarning(kChannel, why);
        return false;
    };
    // The last colon separates the port, so "[::1]:9000" gives host "[::1]", stripped to "::1"
    // below, and port "9000".
    const auto colon = hostPort.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == hostPort.size())
        return fail("expected HOST:PORT, got \"" + hostPort + "\"");
    std::string host = hostPort.substr(0, colon);
    const std::string portText = hostPort.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // At most five digits keeps std::stoul from throwing on overflow; 99999 still passes here and
    // is refused by the range check.
    if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
        return fail("bad port \"" + portText + "\"");
    const unsigned long portValue = std::stoul(portText);
    if (portValue > 65535) return fail("bad port \"" + portText + "\"");
    // make_address() takes only numeric addresses and resolves no names.
    if (host == "localhost") host = "127.0.0.1";
    boost::system::error_code ec;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) return fail("bad host \"" + host + "\"");
    if (!address.is_loopback()) return fail("the automation channel listens on loopback only, not " + host);

    // Kept local until all steps succeed, so a failure leaves listener_ and port_ as they were.
    auto listener = std::make_unique<Listener>(loop_.io());
    tcp::acceptor& acceptor = listener->acceptor;
    const tcp::endpoint endpoint(address, static_cast<uint16_t>(portValue));
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return fail("cannot listen on " + hostPort + ": " + ec.message());
    // Port 0 lets the system choose, so the real port is read back from the socket.
    port_ = acceptor.local_endpoint().port();
    listener_ = std::move(listener);
    traceInfo(kChannel, "listening on " + address.to_string() + ":" + std::to_string(port_));
    accept();
    return true;
}

void AutomationChannel::accept() {
    listener_->acceptor.async_accept(life_.bind([this](const boost::system::error_code& ec, tcp::socket socket) {
        // close() resets listener_, yet the cancelled accept may still be delivered.
        if (!listener_) return;
        if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space || ec == asio::error::no_memory ||
            ec.value() == ENFILE) {
            // The connection stays queued; retrying at once would only spin.
            traceWarning(kChannel, "cannot accept a connection (" + ec.message() + "); trying again in " +
                                       std::to_string(static_cast<int>(acceptRetryMs_)) + " ms");
            acceptLater();
            return;
        }
        if (!ec) {
            acceptRetryMs_ = kAcceptRetryMs;
            // A connection that closed itself stays in the list until a later accept or close(),
            // so it must be dropped before the limit is tested.
            std::erase_if(connections_, [](const auto& c) { return !c->open(); });
            if (connections_.size() >= kMaxConnections && !closeIdleConnection()) {
                refuseConnection(std::move(socket));
            } else {
                auto c = std::make_shared<Connection>(std::move(socket), *this, life_.token());
                connections_.push_back(c);
                c->start();
            }
        }
        // Other errors, such as a peer that gave up while queued, cost only that one connection.
        if (listener_->acceptor.is_open()) accept();
    }));
}

void AutomationChannel::acceptLater() {
    const double delay = acceptRetryMs_;
    // Successive failures wait d, 2d, 4d and so on up to the maximum; a successful accept resets
    // the delay.
    acceptRetryMs_ = std::min(acceptRetryMs_ * 2, kAcceptRetryMaxMs);
    acceptTimer_ = Timer::after(loop_, delay, [this] {
        if (listener_ && listener_->acceptor.is_open()) accept();
    });
}

bool AutomationChannel::closeIdleConnection() {
    const auto idlest = std::max_element(connections_.begin(), connections_.end(),
                                         [](const auto& a, const auto& b) { return a->idleMs() < b->idleMs(); });
    // Idle time runs from the last read or finished write. If even the idlest connection was
    // active recently, none is closed and the newcomer is refused.
    if (idlest == connections_.end() || (*idlest)->idleMs() < kIdleCloseMs) return false;
    traceWarning(kChannel, "closing a connection idle for " +
                               std::to_string(static_cast<int>((*idlest)->idleMs() / 1000)) +
                               " s to make room for a new one");
    (*idlest)->close();
    connections_.erase(idlest);
    return true;
}

size_t AutomationChannel::connectionCount() const {
    return static_cast<size_t>(
        std::count_if(connections_.begin(), connections_.end(), [](const auto& c) { return c->open(); }));
}

size_t AutomationChannel::unsentBytes() const {
    size_t total = 0;
    for (const auto& c : connections_) total += c->unsent();
    return total;
}

// May run inside a command's handler: serve() then finds its socket closed and drops the answer.
// Calling it again does nothing more.
void AutomationChannel::close() {
    acceptTimer_.cancel();
    if (listener_) {
        boost::system::error_code ec;
        listener_->acceptor.close(ec);
        listener_.reset();
    }
    for (auto& c : connections_) c->close();
    connections_.clear();
}

void AutomationChannel::addCommand(const std::string& name, Handler handler, Cost cost) {
    // Registering a name again replaces its earlier handler and cost.
    handlers_[name] = Command{std::move(handler), cost};
}

std::vector<std::string> AutomationChannel::commands() const {
    std::vector<std::string> names;
    for (const auto& [name, h] : handlers_) names.push_back(name);
    return names;
}

std::string AutomationChannel::handleLine(const std::string& line) { return answerLine(line, nullptr); }

std::string AutomationChannel::answerLine(const std::string& line, Cost* cost) {
    auto refuse = [](const std::string& why) { return *Value::makeMap({{"ok", false}, {"error", why}}).toJsonText(); };
    const std::optional<Value> request = Value::fromJsonText(line);
    if (!request || !request->isMap()) return refuse("request is not a JSON object");
    const std::string* cmd = request->get("cmd").stringPtr();
    if (cmd == nullptr) return refuse("request has no \"cmd\"");
    const auto handler = handlers_.find(*cmd);
    if (handler == handlers_.end()) return refuse("unknown command \"" + *cmd + "\"");
    // Set before the handler runs, so a heavy command that throws still ends the turn. Requests
    // refused earlier leave the caller's value untouched.
    if (cost != nullptr) *cost = handler->second.cost;
    // The handler fills this map in place; set() works on a const Value.
    const Value answer = Value::makeMap();
    try {
        handler->second.handler(*request, answer);
    } catch (const CommandError& e) {
        return refuse(e.what());
    } catch (const std::exception& e) {
        traceWarning(kChannel, "command " + *cmd + " failed: " + e.what());
        return refuse(std::string("command failed: ") + e.what());
    }
    // A handler may set "ok" itself, for example to false with details of its own, and that value
    // is kept.
    if (!answer.has("ok")) answer.set("ok", true);
    std::optional<std::string> text = answer.toJsonText();
    if (!text) return refuse("the answer cannot be written (nested too deeply)");
    return std::move(*text);
}

}  // namespace rt
