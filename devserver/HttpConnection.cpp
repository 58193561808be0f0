/*
 * Turns the bytes of a connection into requests and writes the answers back. onBytes() feeds the
 * parser, and process() takes out a request, sets awaiting_ and calls the handler, which may
 * answer at once or later. respond() clears awaiting_, writes the answer and either schedules
 * process() again or starts closing. After the last answer onDrained() lingers before the socket
 * is closed.
 */
#include "devserver/HttpConnection.h"

#include <boost/asio/write.hpp>

#include "runtime/core/Trace.h"

namespace devserver {

namespace asio = boost::asio;

namespace {
// Bytes a client may send ahead while its previous request waits for an answer.
constexpr size_t kMaxAhead = HttpRequestParser::kMaxHeaderBytes + HttpRequestParser::kMaxBodyBytes;
}  // namespace

HttpConnection::HttpConnection(asio::ip::tcp::socket socket, uint64_t id, RequestHandler onRequest,
                               BadRequestHandler onBadRequest, ClosedHandler onClosed)
    : LineConnection(std::move(socket), id, 0),
      onRequest_(std::move(onRequest)),
      onBadRequest_(std::move(onBadRequest)),
      onClosed_(std::move(onClosed)),
      lingerTimer_(this->socket().get_executor()) {}

void HttpConnection::onBytes(std::string_view bytes) {
    if (lingering_) return;
    parser_.feed(bytes);
    // Bounds the memory a client can fill while an answer is pending, since nothing is parsed
    // until then.
    if (awaiting_ && parser_.buffered() > kMaxAhead) {
        rt::traceWarning("devserver", "http: too much data ahead of an answer; closing");
        close();
        return;
    }
    process();
}

void HttpConnection::process() {
    // Goes round again when the handler has answered before returning, because respond() has then
    // cleared awaiting_.
    while (isOpen() && !awaiting_ && !closing()) {
        const auto state = parser_.parse();
        if (state == HttpRequestParser::State::NeedMore) {
            if (parser_.wantsContinue() && !continueSent_) {
                // The parser reports NeedMore for each partial body, so the flag keeps the interim
                // answer to one per request.
                continueSent_ = true;
                write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            return;
        }
        if (state == HttpRequestParser::State::Bad) {
            // Set before the handler runs, because respond() ignores a call while awaiting_ is
            // false.
            awaiting_ = true;
            keepAlive_ = false;
            auto self = selfAs<HttpConnection>();
            if (onBadRequest_) onBadRequest_(self, parser_.badStatus(), parser_.badReason());
            // The handler answers; whatever it did, nothing after a bad request is read.
            if (isOpen() && awaiting_) {
                HttpResponse r;
                r.status = parser_.badStatus();
                r.contentType = "text/plain; charset=utf-8";
                r.body = parser_.badReason() + "\n";
                respond(std::move(r));
            }
            return;
        }
        HttpRequest request = parser_.take();
        continueSent_ = false;
        // Read before the request is moved into the handler; respond() needs it later.
        keepAlive_ = request.keepAlive();
        awaiting_ = true;
        auto self = selfAs<HttpConnection>();
        if (onRequest_) onRequest_(self, std::move(request));
    }
}

void HttpConnection::respond(HttpResponse response) {
    if (!isOpen() || !awaiting_) return;
    awaiting_ = false;
    // The connection stays open if the client wants it, the answer does not ask to close and the
    // parser has not failed.
    const bool keep = keepAlive_ && !response.close && parser_.state() != HttpRequestParser::State::Bad;
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    out += "Server: tolvane-devserver\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    out += keep ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    out += response.body;
    write(std::move(out));
    if (!keep) {
        closeWhenWritten();
        return;
    }
    // A pipelined request may already be buffered.
    asio::post(socket().get_executor(), [self = selfAs<HttpConnection>()] { self->process(); });
}

void HttpConnection::writeRawAndClose(std::string bytes) {
    if (!isOpen()) return;
    // Makes a later respond() for the same request do nothing.
    awaiting_ = false;
    write(std::move(bytes));
    closeWhenWritten();
}

void HttpConnection::onDrained() {
    if (lingering_ || !isOpen()) return;
    lingering_ = true;
    boost::system::error_code ec;
    socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    if (ec) {
        close();
        return;
    }
    lingerTimer_.expires_after(std::chrono::seconds(2));
    // Cancelling the timer calls this with an error, so a connection that has already closed is
    // not closed again.
    lingerTimer_.async_wait([self = selfAs<HttpConnection>()](const boost::system::error_code& e) {
        if (!e) self->close();
    });
}

void HttpConnection::onClosed(const std::string& /*why*/, bool /*byPeer*/) {
    awaiting_ = false;
    lingerTimer_.cancel();
    auto onClosed = std::move(onClosed_);
    onRequest_ = nullptr;
    onBadRequest_ = nullptr;
    // Called last, when the timer is cancelled and the request handlers are dropped.
    if (onClosed) onClosed(id());
}

std::string HttpConnection::reasonPhrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Content Too Large";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        case 505: return "HTTP Version Not Supported";
        default: return "Status";
    }
}

}  // namespace devserver
