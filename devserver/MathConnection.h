/*
 * Adapts the line connection to callbacks, so that its owner needs no subclass: lines and the
 * close report go out through handlers, and text comes in through send().
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "devserver/LineConnection.h"

namespace devserver {

// One math-protocol connection: "\n"-ended lines in, raw text out.
class MathConnection final : public LineConnection {
public:
    // Handed to the framer as the longest line it accepts.
    static constexpr size_t kMaxLine = 8192;

    using LineHandler = std::function<void(const std::shared_ptr<MathConnection>&, const std::string& line)>;
    using ClosedHandler = std::function<void(uint64_t id, bool byClient, const std::string& why)>;

    MathConnection(boost::asio::ip::tcp::socket socket, uint64_t id, LineHandler onLine, ClosedHandler onClosed);

    void send(std::string bytes);
    // Closes once everything queued has been written.
    void closeAfterSending() { closeWhenWritten(); }
    // Closes at once and drops whatever is still queued, unlike closeAfterSending(); the closed
    // handler runs inside this call.
    void close(const std::string& why, bool byClient = false) { shutdown(why, byClient); }

private:
    void onLine(std::string_view line) override;
    void onClosed(const std::string& why, bool byPeer) override;

    LineHandler onLine_;
    ClosedHandler onClosed_;
};

}  // namespace devserver
