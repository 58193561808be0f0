/*
 * Runs a small HTTPS server on an io_context owned by the caller. A connection passes through
 * accept, TLS handshake and reads until a request is complete; the handler's reply is then written
 * and the connection closed. The work lives in a shared state that pending callbacks keep alive,
 * so the server object may be destroyed while some are still waiting. They notice this by the
 * cleared owner pointer and stop.
 */
#include "tests/runtime/net/TlsHttpServer.h"

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>

namespace nettest {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

struct TlsHttpServer::State : std::enable_shared_from_this<TlsHttpServer::State> {
    State(asio::io_context& io_, TlsHttpServer* o)
        : io(io_), context(ssl::context::tls_server), acceptor(io_), owner(o) {}

    // Owned only by the callbacks of its pending operation: when a callback returns without
    // starting another, the connection is freed and its socket closes.
    struct Conn {
        Conn(asio::io_context& io, ssl::context& ctx) : stream(io, ctx) {}
        ssl::stream<tcp::socket> stream;
        std::array<char, 4096> chunk{};
        std::string input;
        std::string out;
    };

    void accept() {
        auto conn = std::make_shared<Conn>(io, context);
        // Accepts on the plain TCP socket beneath the TLS stream; the encryption starts with the
        // handshake.
        acceptor.async_accept(conn->stream.next_layer(), [self = shared_from_this(),
                                                          conn](const boost::system::error_code& ec) {
            if (ec || self->owner == nullptr) return;
            conn->stream.async_handshake(ssl::stream_base::server, [self, conn](const boost::system::error_code& hec) {
                if (self->owner == nullptr) return;
                if (hec) {
                    ++self->owner->failedHandshakes_;
                    return;
                }
                self->read(conn);
            });
            // Waits for the next client at once, so a slow handshake does not hold up others.
            self->accept();
        });
    }

    void read(const std::shared_ptr<Conn>& conn) {
        conn->stream.async_read_some(asio::buffer(conn->chunk), [self = shared_from_this(), conn](
                                                                    const boost::system::error_code& ec, size_t n) {
            if (ec || self->owner == nullptr) return;
            conn->input.append(conn->chunk.data(), n);
            bool malformed = false;
            auto request = testsupport::takeHttpRequest(conn->input, malformed);
            // Nothing taken yet not malformed means the request is still incomplete, so the input
            // is kept and more is read.
            if (!request && !malformed) {
                self->read(conn);
                return;
            }
            // Malformed requests count too, although they get a 400 without reaching the handler.
            ++self->owner->requests_;
            const testsupport::HttpReply reply =
                malformed ? testsupport::HttpReply::text(400, "bad request") : self->handler(*request);
            // async_write does not copy its buffer, so the reply text has to live in the
            // connection until the write ends.
            conn->out = reply.wire().first;
            asio::async_write(conn->stream, asio::buffer(conn->out), [conn](const boost::system::error_code&, size_t) {
                boost::system::error_code ignored;
                // Runs whether the write succeeded or failed; errors are ignored because the peer
                // may already have gone.
                conn->stream.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
                conn->stream.next_layer().close(ignored);
            });
        });
    }

    asio::io_context& io;
    ssl::context context;
    tcp::acceptor acceptor;
    // Cleared by the server's destructor; callbacks must test it before touching the counters.
    TlsHttpServer* owner;
    testsupport::LoopbackHttpServer::Handler handler;
};

TlsHttpServer::TlsHttpServer(asio::io_context& io, const std::string& certPem, const std::string& keyPem,
                             testsupport::LoopbackHttpServer::Handler handler)
    : state_(std::make_shared<State>(io, this)) {
    state_->handler = std::move(handler);
    state_->context.use_certificate_chain(asio::buffer(certPem));
    state_->context.use_private_key(asio::buffer(keyPem), ssl::context::pem);
    // Port 0 lets the system choose a free port, which can be read back only after bind.
    tcp::endpoint ep(asio::ip::address_v4::loopback(), 0);
    state_->acceptor.open(ep.protocol());
    state_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    state_->acceptor.bind(ep);
    state_->acceptor.listen();
    port_ = state_->acceptor.local_endpoint().port();
    // Comes last, as a connection needs the handler, certificate and key in place.
    state_->accept();
}

TlsHttpServer::~TlsHttpServer() {
    // Cleared before the acceptor closes, since the cancelled accept and other callbacks run later
    // on the io_context, when this object no longer exists.
    state_->owner = nullptr;
    boost::system::error_code ignored;
    state_->acceptor.close(ignored);
}

std::string TlsHttpServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace nettest
