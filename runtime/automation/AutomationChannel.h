#pragma once
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"

namespace rt {

// The automation channel: how tests and people drive the client without a touch screen. One
// JSON object per line each way on a loopback TCP port; every request has "cmd", every answer
// has "ok" (true, or false with "error"). Commands are registered by the client.
class AutomationChannel {
public:
    // A handler fills the answer (its "ok" is set to true unless the handler sets it) or throws
    // CommandError for a refusal.
    using Handler = std::function<void(const nlohmann::json& request, nlohmann::json& answer)>;

    struct CommandError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    static constexpr size_t kMaxLineBytes = 64 * 1024;

    explicit AutomationChannel(EventLoop& loop);
    ~AutomationChannel();
    AutomationChannel(const AutomationChannel&) = delete;
    AutomationChannel& operator=(const AutomationChannel&) = delete;

    // "HOST:PORT" with a loopback host (127.x.x.x, ::1 or "localhost"); port 0 picks a free one.
    // False, with the reason in *error, for any other address or when the port cannot be bound.
    bool listen(const std::string& hostPort, std::string* error = nullptr);
    uint16_t port() const { return port_; }
    void close();

    void addCommand(const std::string& name, Handler handler);
    std::vector<std::string> commands() const;

    // Answers one request line; also used by tests without a socket.
    std::string handleLine(const std::string& line);

private:
    class Connection;
    void accept();

    EventLoop& loop_;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::map<std::string, Handler> handlers_;
    uint16_t port_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rt
