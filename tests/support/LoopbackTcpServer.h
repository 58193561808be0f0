#pragma once
#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A TCP server on 127.0.0.1 (a free port) served by the given io_context, normally the test's
// loop: it makes progress while the test pumps the loop. It accepts every connection, records
// what each one sends, and sends or closes on request. Connections are numbered from 0 in the
// order they were accepted.
class LoopbackTcpServer {
public:
    explicit LoopbackTcpServer(boost::asio::io_context& io);
    ~LoopbackTcpServer();
    LoopbackTcpServer(const LoopbackTcpServer&) = delete;
    LoopbackTcpServer& operator=(const LoopbackTcpServer&) = delete;

    uint16_t port() const { return port_; }
    size_t connectionCount() const { return peers_.size(); }
    // Bytes received so far on connection i.
    const std::string& received(size_t i) const;
    // Whether the client has closed connection i (end of stream or reset seen).
    bool clientClosed(size_t i) const;

    void send(size_t i, std::string bytes);
    // Closes connection i from the server's side (after what was sent has gone out).
    void close(size_t i);
    // Resets connection i at once: the client sees the connection reset, not an end of stream.
    void reset(size_t i);
    // Stops accepting; connections already open stay.
    void stopAccepting();

    // A loopback port on which nothing listens (a connection there is refused).
    static uint16_t unusedPort(boost::asio::io_context& io);

private:
    struct Peer;
    struct Acceptor;
    void accept();

    boost::asio::io_context& io_;
    std::shared_ptr<Acceptor> acceptor_;
    std::vector<std::shared_ptr<Peer>> peers_;
    uint16_t port_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace testsupport
