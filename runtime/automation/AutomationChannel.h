#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/value/Value.h"

namespace rt {

// The automation channel: how tests and people drive the client without a touch screen. One
// JSON object per line each way on a loopback TCP port; every request has "cmd", every answer
// has "ok" (true, or false with "error"). Commands are registered by the client. A peer that
// floods it, never reads, or opens connections without end is held within the limits below.
class AutomationChannel {
public:
    // A handler fills the answer, a map (its "ok" is set to true unless the handler sets it), or
    // throws CommandError for a refusal. The request is the line's JSON object.
    using Handler = std::function<void(const Value& request, const Value& answer)>;

    struct CommandError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // A heavy command (a snapshot's painting) ends its connection's turn: the next request of
    // that connection waits until the loop has served the others.
    enum class Cost { Light, Heavy };

    // A request line longer than this is refused and its connection closed.
    static constexpr size_t kMaxLineBytes = 64 * 1024;
    // A connection whose peer does not read its answers: past kPauseOutputBytes unsent, its
    // requests are not read until the answers drain below kResumeOutputBytes; past
    // kCloseOutputBytes (one answer too large to send) it is closed.
    static constexpr size_t kPauseOutputBytes = 1u << 20;
    static constexpr size_t kResumeOutputBytes = 256u << 10;
    static constexpr size_t kCloseOutputBytes = 16u << 20;
    // Connections beyond this many are told so and closed, unless one of those open has been
    // idle (nothing read, nothing sent) this long: that one is closed to make room.
    static constexpr size_t kMaxConnections = 8;
    static constexpr double kIdleCloseMs = 60'000;
    // Requests of one connection answered in one turn of the loop; the rest wait for the next.
    static constexpr size_t kLinesPerTurn = 32;
    // When the system refuses a descriptor, accepting waits this long (doubling to the maximum)
    // on the loop's clock instead of retrying at once.
    static constexpr double kAcceptRetryMs = 100;
    static constexpr double kAcceptRetryMaxMs = 2000;

    explicit AutomationChannel(EventLoop& loop);
    ~AutomationChannel();
    AutomationChannel(const AutomationChannel&) = delete;
    AutomationChannel& operator=(const AutomationChannel&) = delete;

    // "HOST:PORT" with a loopback host (127.x.x.x, ::1 or "localhost"); port 0 picks a free one.
    // False, with the reason in *error, for any other address or when the port cannot be bound.
    bool listen(const std::string& hostPort, std::string* error = nullptr);
    uint16_t port() const { return port_; }
    void close();

    void addCommand(const std::string& name, Handler handler, Cost cost = Cost::Light);
    std::vector<std::string> commands() const;

    // Answers one request line; also used by tests without a socket.
    std::string handleLine(const std::string& line);

    // Open connections, and the answer bytes queued on them and not yet sent.
    size_t connectionCount() const;
    size_t unsentBytes() const;

private:
    class Connection;
    // The listening socket (Boost.Asio stays inside the channel's own file).
    struct Listener;
    struct Command {
        Handler handler;
        Cost cost = Cost::Light;
    };
    std::string answerLine(const std::string& line, Cost* cost);
    void accept();
    // Closes the connection idle longest when it has been idle kIdleCloseMs; false when none has.
    bool closeIdleConnection();
    void acceptLater();

    EventLoop& loop_;
    std::unique_ptr<Listener> listener_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::map<std::string, Command> handlers_;
    uint16_t port_ = 0;
    double acceptRetryMs_ = kAcceptRetryMs;
    Timer acceptTimer_;
    Life life_;
};

}  // namespace rt
