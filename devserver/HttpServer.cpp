/*
 * Accepts HTTP sockets and wraps each in a connection that is tracked weakly by id until its
 * closed callback erases the entry.
 */
#include "devserver/HttpServer.h"

namespace devserver {

HttpServer::HttpServer(boost::asio::io_context& io, HttpConnection::RequestHandler onRequest,
                       HttpConnection::BadRequestHandler onBadRequest)
    : listener_(io, "http"), onRequest_(std::move(onRequest)), onBadRequest_(std::move(onBadRequest)) {}

HttpServer::~HttpServer() {
    // Ending the life first expires the tokens held by the closed callbacks, so a connection that
    // closes during or after destruction leaves the map alone.
    life_.end();
    close();
}

bool HttpServer::listen(const std::string& host, uint16_t port, std::string* error) {
    return listener_.listen(
        host, port,
        [this](boost::asio::ip::tcp::socket socket) {
            const uint64_t id = nextId_++;
            auto connection = std::make_shared<HttpConnection>(std::move(socket), id, onRequest_, onBadRequest_,
                                                               [this, alive = life_.token()](uint64_t closedId) {
                                                                   if (!alive.expired()) connections_.erase(closedId);
                                                               });
            connections_[id] = connection;
            connection->start();
        },
        error);
}

void HttpServer::close() {
    listener_.close();
    // The loop walks a local map, because closing a connection can run the callback that erases
    // from connections_, which would invalidate the iterator.
    auto open = std::move(connections_);
    connections_.clear();
    for (auto& [id, weak] : open) {
        if (auto c = weak.lock()) c->close();
    }
}

}  // namespace devserver
