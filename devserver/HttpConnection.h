#pragma once
#include <boost/asio/steady_timer.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devserver/HttpRequest.h"
#include "devserver/LineConnection.h"

namespace devserver {

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    bool close = false;   // close the connection after this answer
    bool silent = false;  // no answer at all: the request waits until the connection ends
    // Further header lines ("Location" of a redirect), written as given.
    std::vector<std::pair<std::string, std::string>> headers;
};

// One HTTP/1.x connection of the dev server. Requests are handed on one at a time; the next
// request is read only after the previous one has been answered (or the connection closed).
class HttpConnection final : public LineConnection {
public:
    using RequestHandler = std::function<void(const std::shared_ptr<HttpConnection>&, HttpRequest)>;
    using BadRequestHandler =
        std::function<void(const std::shared_ptr<HttpConnection>&, int status, const std::string& reason)>;
    using ClosedHandler = std::function<void(uint64_t id)>;

    HttpConnection(boost::asio::ip::tcp::socket socket, uint64_t id, RequestHandler onRequest,
                   BadRequestHandler onBadRequest, ClosedHandler onClosed);
    // Answers the request in hand. Ignored when the connection is closed or has no request.
    void respond(HttpResponse response);
    // Writes bytes that are no HTTP answer at all, then closes.
    void writeRawAndClose(std::string bytes);
    void close() { shutdown("closed"); }

    bool awaitingAnswer() const { return awaiting_; }

    static std::string reasonPhrase(int status);

private:
    void onBytes(std::string_view bytes) override;
    void process();
    // After the last answer: stop sending, read what the client still sends, then close, so
    // that unread bytes do not reset the connection before the client has read the answer.
    void onDrained() override;
    void onClosed(const std::string& why, bool byPeer) override;

    RequestHandler onRequest_;
    BadRequestHandler onBadRequest_;
    ClosedHandler onClosed_;
    HttpRequestParser parser_;
    bool awaiting_ = false;
    bool keepAlive_ = true;
    bool continueSent_ = false;
    bool lingering_ = false;
    boost::asio::steady_timer lingerTimer_;
};

}  // namespace devserver
