#pragma once
#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// One request as it arrived.
struct HttpRecord {
    std::string method;
    std::string target;                                        // path and query, as sent
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;

    const std::string* header(const std::string& lowerName) const;
};

// What the server does with a request.
struct HttpReply {
    enum class Mode {
        Answer,  // the whole answer, then close
        Silent,  // never answer; the connection stays open
        Hold,    // the head and the first holdAfter body bytes, the rest on releaseHeld()
        Drop,    // close at once without an answer
    };
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    Mode mode = Mode::Answer;
    size_t holdAfter = 0;
    bool contentLength = true;  // announce the body's length (else the end of the connection ends it)
    bool keepAlive = false;     // leave the connection open for the next request (Answer only)

    static HttpReply text(int status, std::string body);
    static HttpReply redirect(std::string location, int status = 302);

    // The bytes on the wire before a hold (or the whole answer), and the rest.
    std::pair<std::string, std::string> wire() const;
};

// Parses one HTTP/1.1 request from the front of buffer and removes it from there. Nothing when
// the request is not complete yet; `malformed` is set for a head that cannot be read.
std::optional<HttpRecord> takeHttpRequest(std::string& buffer, bool& malformed);

// An HTTP/1.1 server on 127.0.0.1 (a free port) served by the given io_context, normally the
// test's loop. A connection carries one request unless the reply keeps it alive; the handler
// decides the reply. Requests are recorded in arrival order.
class LoopbackHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRecord&)>;

    explicit LoopbackHttpServer(boost::asio::io_context& io, Handler handler = {});
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const;
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    const std::vector<HttpRecord>& requests() const { return requests_; }
    // Sends the rest of every held answer.
    void releaseHeld();
    // Sends the next bytes of every held answer and keeps holding the rest.
    void releaseSome(size_t bytes);
    // Connections whose client went away before the server closed them.
    size_t clientsGone() const { return clientsGone_; }
    size_t connectionCount() const { return conns_.size(); }

private:
    struct Conn;
    void accept();
    void read(const std::shared_ptr<Conn>& conn);
    void answer(const std::shared_ptr<Conn>& conn);

    boost::asio::io_context& io_;
    struct Acceptor;
    std::shared_ptr<Acceptor> acceptor_;
    Handler handler_;
    std::vector<HttpRecord> requests_;
    std::vector<std::shared_ptr<Conn>> conns_;
    size_t clientsGone_ = 0;
    uint16_t port_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace testsupport
