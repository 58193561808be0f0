#pragma once
#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/LoopbackHttpServer.h"

namespace nettest {

// An HTTPS server on 127.0.0.1 (a free port) on the given io_context, with the given server
// certificate and key (PEM). Every connection carries one request, answered by the handler.
class TlsHttpServer {
public:
    TlsHttpServer(boost::asio::io_context& io, const std::string& certPem, const std::string& keyPem,
                  testsupport::LoopbackHttpServer::Handler handler);
    ~TlsHttpServer();
    TlsHttpServer(const TlsHttpServer&) = delete;
    TlsHttpServer& operator=(const TlsHttpServer&) = delete;

    uint16_t port() const { return port_; }
    std::string url(const std::string& path) const;
    size_t requestCount() const { return requests_; }
    // Handshakes that did not complete (the client refused the certificate, for one).
    size_t failedHandshakes() const { return failedHandshakes_; }

private:
    struct State;
    std::shared_ptr<State> state_;
    uint16_t port_ = 0;
    size_t requests_ = 0;
    size_t failedHandshakes_ = 0;
    friend struct State;
};

}  // namespace nettest
