/*
 * Joins a TCP listener to the HTTP connections it accepts, handing each one the same pair of
 * handlers.
 */
#pragma once
#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "devserver/HttpConnection.h"
#include "devserver/TcpListener.h"
#include "runtime/core/Lifetime.h"

namespace devserver {

// The HTTP listener and its open connections.
class HttpServer {
public:
    HttpServer(boost::asio::io_context& io, HttpConnection::RequestHandler onRequest,
               HttpConnection::BadRequestHandler onBadRequest);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool listen(const std::string& host, uint16_t port, std::string* error);
    // Stops listening and closes every connection.
    void close();
    uint16_t port() const { return listener_.port(); }
    size_t openConnections() const { return connections_.size(); }

private:
    TcpListener listener_;
    HttpConnection::RequestHandler onRequest_;
    HttpConnection::BadRequestHandler onBadRequest_;
    // Weak pointers: the map does not keep a connection alive, and an entry counts as open until
    // its closed callback removes it.
    std::map<uint64_t, std::weak_ptr<HttpConnection>> connections_;
    uint64_t nextId_ = 1;
    // Gives out the tokens that tell a late callback whether this server still exists.
    rt::Life life_;
};

}  // namespace devserver
