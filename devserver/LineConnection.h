#pragma once
#include <boost/asio/ip/tcp.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/core/LineFramer.h"

namespace devserver {

// What every connection of the dev server shares: one socket read without pause, a queue of
// texts written in order, a close once everything queued is written, and one close report.
// By default what arrives is cut into "\n"-ended lines for onLine(); a line longer than
// maxLine closes the connection ("line too long"). A protocol that is not line-based (HTTP)
// takes the bytes itself by overriding onBytes().
class LineConnection : public std::enable_shared_from_this<LineConnection> {
public:
    LineConnection(const LineConnection&) = delete;
    LineConnection& operator=(const LineConnection&) = delete;
    virtual ~LineConnection() = default;

    void start();
    uint64_t id() const { return id_; }
    bool isOpen() const { return !closed_; }

protected:
    LineConnection(boost::asio::ip::tcp::socket socket, uint64_t id, size_t maxLine);

    // Each read, in arrival order; the connection may close meanwhile.
    virtual void onBytes(std::string_view bytes);
    // One complete line without its "\n" (valid during the call).
    virtual void onLine(std::string_view /*line*/) {}
    // Everything queued is written and a close was asked for; closes by default.
    virtual void onDrained() { shutdown("closed by the server"); }
    // Once, when the socket has closed: `byPeer` when the client ended it or the socket failed.
    virtual void onClosed(const std::string& why, bool byPeer) = 0;

    // Queues bytes; ignored once closed.
    void write(std::string bytes);
    // Closes after the queue is written (onDrained).
    void closeWhenWritten();
    void shutdown(const std::string& why, bool byPeer = false);

    bool closing() const { return closeAfterWrite_; }
    boost::asio::ip::tcp::socket& socket() { return socket_; }
    rt::LineFramer& framer() { return framer_; }
    template <class T>
    std::shared_ptr<T> selfAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    void readMore();
    void writeNext();

    boost::asio::ip::tcp::socket socket_;
    uint64_t id_;
    rt::LineFramer framer_;
    std::array<char, 8192> readBuffer_{};
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool closeAfterWrite_ = false;
    bool closed_ = false;
};

}  // namespace devserver
