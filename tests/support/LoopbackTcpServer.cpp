/*
 * Accepts raw TCP connections for a test, gathers what each one sends and writes back what the
 * test asks for. Each connection is a Peer, shared between peers_ and its pending handlers;
 * reading restarts itself after every chunk, while writes pass through a queue so that one is
 * under way at a time. Peers are not removed when they close, so an index stays valid for the
 * server's lifetime. All progress depends on the io_context being run.
 */
#include "tests/support/LoopbackTcpServer.h"

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct LoopbackTcpServer::Acceptor {
    explicit Acceptor(asio::io_context& io) : acceptor(io) {}
    tcp::acceptor acceptor;
};

struct LoopbackTcpServer::Peer {
    explicit Peer(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    std::array<char, 4096> chunk{};
    std::string received;
    std::string outgoing;  // queued while a write is under way
    std::string inFlight;
    bool writing = false;
    bool closeAfterWrite = false;
    bool clientClosed = false;

    // The handler holds the Peer and does not touch the server, so it needs no alive_ check. An
    // aborted read comes from closing the socket on this side and is not counted as the client's
    // doing.
    static void read(const std::shared_ptr<Peer>& p) {
        p->socket.async_read_some(asio::buffer(p->chunk), [p](const boost::system::error_code& ec, size_t n) {
            p->received.append(p->chunk.data(), n);
            if (ec) {
                if (ec != asio::error::operation_aborted) p->clientClosed = true;
                return;
            }
            read(p);
        });
    }

    // Sending "a", then "b" and "c" before "a" has gone out, gives two writes: "a", then "bc". A
    // call during a write returns at once, because the completion handler calls write again and
    // picks up what was queued.
    static void write(const std::shared_ptr<Peer>& p) {
        if (p->writing) return;
        if (p->outgoing.empty()) {
            // The queue is empty and no write is running, so a requested close cuts nothing off.
            if (p->closeAfterWrite) shut(*p);
            return;
        }
        // async_write needs a buffer that stays unchanged, so the bytes move to inFlight and later
        // sends append to outgoing.
        p->inFlight.swap(p->outgoing);
        p->outgoing.clear();
        p->writing = true;
        asio::async_write(p->socket, asio::buffer(p->inFlight), [p](const boost::system::error_code& ec, size_t) {
            p->writing = false;
            p->inFlight.clear();
            if (ec) return;
            write(p);
        });
    }

    static void shut(Peer& p) {
        boost::system::error_code ignored;
        p.socket.shutdown(tcp::socket::shutdown_both, ignored);
        p.socket.close(ignored);
    }
};

LoopbackTcpServer::LoopbackTcpServer(asio::io_context& io) : io_(io), acceptor_(std::make_shared<Acceptor>(io)) {
    tcp::endpoint ep(asio::ip::address_v4::loopback(), 0);
    acceptor_->acceptor.open(ep.protocol());
    acceptor_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor_->acceptor.bind(ep);
    acceptor_->acceptor.listen();
    port_ = acceptor_->acceptor.local_endpoint().port();
    accept();
}

LoopbackTcpServer::~LoopbackTcpServer() {
    *alive_ = false;
    stopAccepting();
    for (auto& p : peers_) Peer::shut(*p);
}

void LoopbackTcpServer::accept() {
    auto peer = std::make_shared<Peer>(io_);
    auto acc = acceptor_;
    // The pending accept can complete after the server is gone, so alive must be checked before
    // peers_ is touched.
    acc->acceptor.async_accept(peer->socket, [this, alive = alive_, acc, peer](const boost::system::error_code& ec) {
        if (!*alive || ec) return;
        peers_.push_back(peer);
        Peer::read(peer);
        accept();
    });
}

// The reference follows the connection's growing buffer, so a test can keep it while the loop
// runs, but not beyond the server.
const std::string& LoopbackTcpServer::received(size_t i) const {
    if (i >= peers_.size()) throw std::out_of_range("no such connection");
    return peers_[i]->received;
}

bool LoopbackTcpServer::clientClosed(size_t i) const {
    if (i >= peers_.size()) throw std::out_of_range("no such connection");
    return peers_[i]->clientClosed;
}

void LoopbackTcpServer::send(size_t i, std::string bytes) {
    if (i >= peers_.size()) throw std::out_of_range("no such connection");
    peers_[i]->outgoing.append(bytes);
    Peer::write(peers_[i]);
}

// With nothing queued the socket closes within this call; otherwise the last write's handler
// closes it.
void LoopbackTcpServer::close(size_t i) {
    if (i >= peers_.size()) throw std::out_of_range("no such connection");
    peers_[i]->closeAfterWrite = true;
    Peer::write(peers_[i]);
}

void LoopbackTcpServer::reset(size_t i) {
    if (i >= peers_.size()) throw std::out_of_range("no such connection");
    boost::system::error_code ignored;
    // A zero linger time makes the close send a reset.
    peers_[i]->socket.set_option(tcp::socket::linger(true, 0), ignored);
    // The socket is closed directly, as the shutdown in Peer::shut would send an end of stream
    // first.
    peers_[i]->socket.close(ignored);
}

void LoopbackTcpServer::stopAccepting() {
    boost::system::error_code ignored;
    acceptor_->acceptor.close(ignored);
}

uint16_t LoopbackTcpServer::unusedPort(asio::io_context&) {
    // Bound but never listening: connections to it are refused, and the port is not handed out
    // again while the descriptor holds it (until the test process ends).
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("no socket for an unused port");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    // Binding to port 0 makes the system pick a port, and getsockname reads back which one, in
    // network byte order.
    if (::bind(fd, static_cast<sockaddr*>(static_cast<void*>(&addr)), len) != 0 ||
        ::getsockname(fd, static_cast<sockaddr*>(static_cast<void*>(&addr)), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot bind an unused port");
    }
    return ntohs(addr.sin_port);
}

}  // namespace testsupport
