/*
 * Runs one TCP connection at a time on the event loop and reports it as events. Each connection
 * lives in its own Conn, which goes through resolving, connecting and reading while its handlers
 * hold it by shared_ptr. Detaching clears the Conn's owner, so late handlers find nobody to call,
 * while bytes already flushed can still drain. Errors met in a handler are dispatched there;
 * errors found inside a public call are posted to the loop, stamped with the epoch so that a later
 * connect or close silences them.
 */
#include "runtime/net/TcpSocket.h"

#include <algorithm>
#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>

#include "runtime/core/Trace.h"

namespace rt {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
constexpr const char* kSocketTrace = "net";
// How long a socket closed from this side may take to send what was flushed before it.
constexpr std::chrono::seconds kLinger{5};

// Returns the reason an address is refused, or an empty string when it passes. The port arrives as
// 64 bits so that an oversized value is seen here before it is narrowed.
std::string addressRefusal(const std::string& host, int64_t port) {
    if (host.empty()) return "no host given";
    if (host.size() > 253) return "host name too long";
    for (char c : host) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // refused as control characters.
        const auto ch = static_cast<unsigned char>(c);
        if (ch <= 0x20 || ch == 0x7f) return "host name holds a blank or control character";
    }
    if (port < 1 || port > 65535) return "port " + std::to_string(port) + " is outside 1..65535";
    return {};
}
}  // namespace

// One connection. Handlers keep it alive through their shared_ptr; `owner` is cleared when the
// socket lets go of it (close, reconnect, destruction), after which no handler calls back.
struct TcpSocket::Conn {
    explicit Conn(asio::io_context& io) : socket(io), resolver(io), linger(io) {}

    tcp::socket socket;
    tcp::resolver resolver;
    asio::steady_timer linger;
    TcpSocket* owner = nullptr;
    std::array<char, 16384> chunk{};
    std::string inFlight;  // bytes of the write under way
    std::string queued;    // flushed bytes waiting for it
    bool writing = false;
    bool reading = false;
    bool closing = false;  // let go with flushed bytes still to send

    // Cancelling the timer makes its wait end with an error, which the linger handler ignores.
    static void shut(Conn& c) {
        boost::system::error_code ignored;
        c.resolver.cancel();
        c.linger.cancel();
        if (c.socket.is_open()) {
            c.socket.shutdown(tcp::socket::shutdown_both, ignored);
            c.socket.close(ignored);
        }
    }

    // Two strings are needed because the buffer of a running async_write must not move or change:
    // flushes in the meantime append to queued, and one write takes everything gathered there. A
    // call during a write does nothing, as onWritten starts the next one.
    static void startWrite(const std::shared_ptr<Conn>& c) {
        if (c->writing || c->queued.empty()) return;
        c->inFlight.swap(c->queued);
        c->queued.clear();
        c->writing = true;
        asio::async_write(c->socket, asio::buffer(c->inFlight),
                          [c](const boost::system::error_code& ec, size_t) { onWritten(c, ec); });
    }

    static void onWritten(const std::shared_ptr<Conn>& c, const boost::system::error_code& ec) {
        c->writing = false;
        c->inFlight.clear();
        // Nobody owns the connection any more: either it is already shut, or it is draining and
        // shuts after the last queued byte or the first error.
        if (c->owner == nullptr) {
            if (!c->closing) return;
            if (ec || c->queued.empty()) {
                shut(*c);
            } else {
                startWrite(c);
            }
            return;
        }
        if (ec) {
            if (ec != asio::error::operation_aborted) c->owner->fail("write failed: " + ec.message());
            return;
        }
        startWrite(c);
    }

    static void onResolved(const std::shared_ptr<Conn>& c, const boost::system::error_code& ec,
                           const tcp::resolver::results_type& results) {
        TcpSocket* s = c->owner;
        if (s == nullptr) return;
        if (ec) {
            s->fail("cannot resolve " + s->host_ + ": " + ec.message());
            return;
        }
        asio::async_connect(c->socket, results,
                            [c](const boost::system::error_code& cec, const tcp::endpoint&) { onConnected(c, cec); });
    }

    static void onConnected(const std::shared_ptr<Conn>& c, const boost::system::error_code& ec) {
        TcpSocket* s = c->owner;
        if (s == nullptr) return;
        if (ec) {
            s->fail("connection to " + s->host_ + ":" + std::to_string(s->port_) + " failed: " + ec.message());
            return;
        }
        boost::system::error_code ignored;
        c->socket.set_option(tcp::no_delay(true), ignored);  // line protocols: no batching delay
        s->connecting_ = false;
        s->connected_ = true;
        // State and first read are set up before the event, so a listener may write, flush or
        // close at once. The dispatch comes last because a listener may also destroy the socket.
        s->startRead();
        s->dispatchEventWith(CONNECT);
    }

    static void onRead(const std::shared_ptr<Conn>& c, const boost::system::error_code& ec, size_t n) {
        c->reading = false;
        TcpSocket* s = c->owner;
        if (s == nullptr) return;
        if (n > 0) {
            s->readBuffer_.append(c->chunk.data(), n);
            auto token = s->lifeToken();
            s->dispatchEventWith(SOCKET_DATA, false, n);
            // A listener may have destroyed, closed or reconnected the socket. The token is tested
            // first, since s may only be touched while it is alive.
            if (token.expired() || s->conn_ != c) return;
        }
        if (ec == asio::error::eof) {
            // Detaching first lets a listener see connected() as false and call connect() again.
            // The read buffer is kept, so bytes that came before the end can still be read.
            s->detach();
            s->dispatchEventWith(CLOSE);
            return;
        }
        if (ec) {
            if (ec != asio::error::operation_aborted) s->fail("connection lost: " + ec.message());
            return;
        }
        s->startRead();
    }
};

TcpSocket::TcpSocket(EventLoop& loop) : loop_(loop) {}

TcpSocket::~TcpSocket() { detach(); }

bool TcpSocket::connect(const std::string& host, int64_t port) {
    detach();
    ++epoch_;
    readBuffer_.clear();
    readOffset_ = 0;
    writeBuffer_.clear();
    host_ = host;
    // An unusable port is stored as 0; the check below gets the original value, so its message
    // names what the caller passed.
    port_ = port >= 1 && port <= 65535 ? static_cast<int>(port) : 0;

    std::string refusal = addressRefusal(host, port);
    if (refusal.empty() && policy_ && !policy_(host, port_)) refusal = "the connect policy refuses this address";
    if (!refusal.empty()) {
        traceWarning(kSocketTrace, "socket: " + refusal);
        // The epoch has already moved on, so this notice belongs to the new attempt and only a
        // further connect() or close() drops it.
        raiseLater(SECURITY_ERROR, refusal);
        return false;
    }

    auto c = std::make_shared<Conn>(loop_.io());
    c->owner = this;
    conn_ = c;
    connecting_ = true;
    c->resolver.async_resolve(host, std::to_string(port_),
                              [c](const boost::system::error_code& ec, const tcp::resolver::results_type& results) {
                                  Conn::onResolved(c, ec, results);
                              });
    return true;
}

void TcpSocket::writeUTFBytes(std::string_view text) {
    if (!connected_) {
        raiseLater(IO_ERROR, "write on a socket that is not connected");
        return;
    }
    writeBuffer_.append(text);
}

void TcpSocket::flush() {
    if (!connected_) {
        writeBuffer_.clear();
        raiseLater(IO_ERROR, "write on a socket that is not connected");
        return;
    }
    if (writeBuffer_.empty()) return;
    conn_->queued.append(writeBuffer_);
    writeBuffer_.clear();
    Conn::startWrite(conn_);
}

std::string TcpSocket::readUTFBytes(size_t n) {
    const size_t take = std::min(n, bytesAvailable());
    std::string out = readBuffer_.substr(readOffset_, take);
    readOffset_ += take;
    // Taken bytes are erased only once they exceed half of the buffer, which saves moving the rest
    // on each small read. With 100 bytes, taking 40 just moves the offset; taking 20 more brings
    // it to 60, so the front is erased and 40 bytes remain at offset 0.
    if (readOffset_ == readBuffer_.size()) {
        readBuffer_.clear();
        readOffset_ = 0;
    } else if (readOffset_ > readBuffer_.size() / 2) {
        readBuffer_.erase(0, readOffset_);
        readOffset_ = 0;
    }
    startRead();  // resumes a read paused at the limit
    return out;
}

void TcpSocket::close() {
    detach();
    ++epoch_;
    readBuffer_.clear();
    readOffset_ = 0;
    writeBuffer_.clear();
}

// Lets go of the connection without an event and leaves the socket ready for another. The socket's
// own buffers and epoch are left alone; connect() and close() reset those themselves.
void TcpSocket::detach() {
    connected_ = false;
    connecting_ = false;
    if (!conn_) return;
    std::shared_ptr<Conn> c = std::move(conn_);
    conn_.reset();
    c->owner = nullptr;
    if (c->writing || !c->queued.empty()) {
        c->closing = true;
        boost::system::error_code ignored;
        // Ends a pending read while sending goes on. The timer bounds the drain, so a peer that
        // stops reading cannot hold the connection open indefinitely.
        c->socket.shutdown(tcp::socket::shutdown_receive, ignored);
        c->linger.expires_after(kLinger);
        c->linger.async_wait([c](const boost::system::error_code& ec) {
            if (!ec) Conn::shut(*c);
        });
        Conn::startWrite(c);
    } else {
        Conn::shut(*c);
    }
}

void TcpSocket::startRead() {
    const std::shared_ptr<Conn>& c = conn_;
    if (!c || !connected_ || c->reading) return;
    // The limit is tested before a read, not during it, so the buffer can pass it by almost one
    // chunk: with a limit of 1, up to 16384 bytes may arrive. While paused, the end of the stream
    // goes unnoticed too, as only a read reports it.
    if (bytesAvailable() >= readLimit_) return;  // resumed by the next read
    c->reading = true;
    c->socket.async_read_some(asio::buffer(c->chunk),
                              [c](const boost::system::error_code& ec, size_t n) { Conn::onRead(c, ec, n); });
}

// For use from handlers only, since it dispatches directly. Nothing may touch the socket after the
// dispatch, as a listener may have destroyed it.
void TcpSocket::fail(const std::string& message) {
    detach();
    traceWarning(kSocketTrace, "socket " + host_ + ":" + std::to_string(port_) + ": " + message);
    dispatchEventWith(IO_ERROR, false, message);
}

// The type is kept as a bare pointer until the loop runs the notice, so it must be a string that
// lasts, like the class constants.
void TcpSocket::raiseLater(const char* type, std::string message) {
    const bool notConnected = std::string_view(type) == IO_ERROR;
    if (notConnected) {
        if (notConnectedErrorPending_) return;  // a write and its flush report once
        notConnectedErrorPending_ = true;
    }
    loop_.post([this, token = lifeToken(), epoch = epoch_, type, notConnected, msg = std::move(message)] {
        if (token.expired()) return;
        // Cleared before the epoch test; otherwise a stale notice would leave the flag set and
        // mute every later report.
        if (notConnected) notConnectedErrorPending_ = false;
        if (epoch != epoch_) return;
        dispatchEventWith(type, false, msg);
    });
}

}  // namespace rt
