#pragma once
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "devserver/HttpRequest.h"

namespace devserver {

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    bool close = false;  // close the connection after this answer
};

// One HTTP/1.x connection of the dev server. Requests are handed on one at a time; the next
// request is read only after the previous one has been answered (or the connection closed).
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    using RequestHandler = std::function<void(const std::shared_ptr<HttpConnection>&, HttpRequest)>;
    using BadRequestHandler =
        std::function<void(const std::shared_ptr<HttpConnection>&, int status, const std::string& reason)>;
    using ClosedHandler = std::function<void(uint64_t id)>;

    HttpConnection(boost::asio::ip::tcp::socket socket, uint64_t id, RequestHandler onRequest,
                   BadRequestHandler onBadRequest, ClosedHandler onClosed);
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void start();
    // Answers the request in hand. Ignored when the connection is closed or has no request.
    void respond(HttpResponse response);
    // Writes bytes that are no HTTP answer at all, then closes.
    void writeRawAndClose(std::string bytes);
    void close();

    uint64_t id() const { return id_; }
    bool isOpen() const { return !closed_; }
    bool awaitingAnswer() const { return awaiting_; }

    static std::string reasonPhrase(int status);

private:
    void readMore();
    void process();
    void write(std::string bytes);
    void writeNext();
    // After the last answer: stop sending, read what the client still sends, then close, so
    // that unread bytes do not reset the connection before the client has read the answer.
    void linger();

    boost::asio::ip::tcp::socket socket_;
    uint64_t id_;
    RequestHandler onRequest_;
    BadRequestHandler onBadRequest_;
    ClosedHandler onClosed_;
    HttpRequestParser parser_;
    std::array<char, 8192> readBuffer_{};
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool closeAfterWrite_ = false;
    bool awaiting_ = false;
    bool keepAlive_ = true;
    bool continueSent_ = false;
    bool closed_ = false;
    bool lingering_ = false;
    boost::asio::steady_timer lingerTimer_;
};

}  // namespace devserver
