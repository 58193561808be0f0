/*
 * Keeps a listening socket with one asynchronous accept outstanding and hands accepted connections
 * to the owner's handler. listen() opens the socket, stores the handler and starts the chain; each
 * completion in acceptNext() then starts the next accept until the socket is closed. Completions
 * run later from the io_context, so they check a lifetime token before they touch the object.
 */
#include "devserver/TcpListener.h"

#include "runtime/core/Trace.h"

namespace devserver {

namespace asio = boost::asio;
using asio::ip::tcp;

TcpListener::TcpListener(asio::io_context& io, std::string name) : name_(std::move(name)), acceptor_(io) {}

TcpListener::~TcpListener() {
    // The pending accept completes as aborted after close(), when the members may be gone, so its
    // token has to be expired by then.
    life_.end();
    close();
}

bool TcpListener::listen(const std::string& host, uint16_t port, AcceptHandler onAccept, std::string* error) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    if (ec) {
        if (error) *error = name_ + ": bad address " + host;
        return false;
    }
    const tcp::endpoint endpoint(address, port);
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error) *error = name_ + ": cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
        boost::system::error_code ignored;
        // An acceptor left open would make the next open() fail, so a failed attempt closes it.
        acceptor_.close(ignored);
        return false;
    }
    port_ = acceptor_.local_endpoint(ec).port();
    onAccept_ = std::move(onAccept);
    acceptNext();
    return true;
}

void TcpListener::close() {
    boost::system::error_code ignored;
    if (acceptor_.is_open()) acceptor_.close(ignored);
}

void TcpListener::acceptNext() {
    acceptor_.async_accept([this, alive = life_.token()](const boost::system::error_code& ec, tcp::socket socket) {
        if (alive.expired()) return;
        if (ec) {
            if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
            rt::traceWarning("devserver", name_ + ": accept failed: " + ec.message());
        } else {
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            if (onAccept_) onAccept_(std::move(socket));
        }
        if (acceptor_.is_open()) acceptNext();
    });
}

}  // namespace devserver
