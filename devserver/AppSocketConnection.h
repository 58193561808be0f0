#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "devserver/LineConnection.h"

namespace devserver {

// One app-socket connection: "\n"-ended lines in (a "\r" before the line end is dropped, and a
// policy request may end with a NUL instead), raw text out.
class AppSocketConnection final : public LineConnection {
public:
    static constexpr size_t kMaxLine = 8192;

    using LineHandler = std::function<void(const std::shared_ptr<AppSocketConnection>&, const std::string& line)>;
    using ClosedHandler = std::function<void(uint64_t id, const std::string& why)>;

    AppSocketConnection(boost::asio::ip::tcp::socket socket, uint64_t id, LineHandler onLine, ClosedHandler onClosed);

    void send(std::string bytes);
    // Closes once everything queued has been written.
    void closeAfterSending() { closeWhenWritten(); }
    void close(const std::string& why) { shutdown(why); }

    // The session on this connection, set by the server once authenticated.
    int clientId = 0;
    std::string userId;
    bool reconnect = false;

private:
    void onBytes(std::string_view bytes) override;
    void onLine(std::string_view line) override;
    void onClosed(const std::string& why, bool byPeer) override;

    LineHandler onLine_;
    ClosedHandler onClosed_;
};

}  // namespace devserver
