/*
 * Plays an HTTP/1.1 server inside the test's own event loop, so nothing moves unless the
 * io_context is run. Each accepted connection goes into conns_ and starts reading; bytes gather in
 * its input until takeHttpRequest can cut out one whole request, which answer records and hands to
 * the handler. The reply's mode then decides between writing, staying silent, dropping and holding
 * back part of the body for releaseSome or releaseHeld. Completion handlers share ownership of
 * their connection, and those that use the server first check a copy of alive_, since they may run
 * after its destruction.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <cctype>
#include <cstdlib>

namespace testsupport {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 can be.
std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Strips spaces and tabs at both ends and a stray carriage return at the end; text of nothing but
// blanks gives an empty string.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

// Compares exactly, so lowerName must already be in lower case, as the parser stores names. The
// first match wins, null means the header is absent, and the pointer lasts as long as the record's
// header list is unchanged.
const std::string* HttpRecord::header(const std::string& lowerName) const {
    for (const auto& h : headers) {
        if (h.first == lowerName) return &h.second;
    }
    return nullptr;
}

HttpReply HttpReply::text(int status, std::string body) {
    HttpReply r;
    r.status = status;
    // Codes outside these three get the reason "Status", so a 400 starts with "HTTP/1.1 400
    // Status".
    r.reason = status == 200 ? "OK" : status == 404 ? "Not Found" : status == 500 ? "Internal Server Error" : "Status";
    r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    r.body = std::move(body);
    return r;
}

HttpReply HttpReply::redirect(std::string location, int status) {
    HttpReply r;
    r.status = status;
    r.reason = "Found";
    r.headers.emplace_back("Location", std::move(location));
    r.body = "moved";
    return r;
}

// Content-Length announces the full body even for a hold. With body "hello", mode Hold and
// holdAfter 2, the first part ends in "he", the second is "llo", and the header says 5.
std::pair<std::string, std::string> HttpReply::wire() const {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
    if (contentLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // The connection can stay open only when the client can tell where the body ends, hence the
    // need for a length. answer tests the same three conditions before it keeps the socket, so the
    // two must change together.
    head += keepAlive && mode == Mode::Answer && contentLength ? "\r\n" : "Connection: close\r\n\r\n";
    if (mode != Mode::Hold) return {head + body, std::string()};
    const size_t first = holdAfter < body.size() ? holdAfter : body.size();
    return {head + body.substr(0, first), body.substr(first)};
}

// Needs the blank line that ends the head before it reads anything. From "GET /a HTTP/1.1" it
// takes the method "GET" and the target "/a"; the text after the second space is not checked. A
// request line without two spaces, or a header line without a colon, is malformed.
std::optional<HttpRecord> takeHttpRequest(std::string& buffer, bool& malformed) {
    malformed = false;
    const size_t headEnd = buffer.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        // The 64 KiB limit applies to a head whose end has not arrived, so that endless input is
        // refused instead of gathered.
        if (buffer.size() > 64 * 1024) malformed = true;
        return std::nullopt;
    }
    HttpRecord rec;
    const std::string head = buffer.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t sp1 = requestLine.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? std::string::npos : requestLine.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) {
        malformed = true;
        return std::nullopt;
    }
    rec.method = requestLine.substr(0, sp1);
    rec.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    // A request line with no headers after it has no line break in head; starting at the end then
    // skips the loop.
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    size_t contentLength = 0;
    while (pos < head.size()) {
        size_t next = head.find("\r\n", pos);
        if (next == std::string::npos) next = head.size();
        const std::string line = head.substr(pos, next - pos);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            malformed = true;
            return std::nullopt;
        }
        std::string name = lowerCase(trim(line.substr(0, colon)));
        std::string value = trim(line.substr(colon + 1));
        // A value that does not start with a number is read as 0, which means no body.
        if (name == "content-length") contentLength = static_cast<size_t>(std::strtoull(value.c_str(), nullptr, 10));
        rec.headers.emplace_back(std::move(name), std::move(value));
        pos = next + 2;
    }
    const size_t bodyStart = headEnd + 4;
    // The buffer is still untouched here, so the caller can append more bytes and parse again from
    // the start.
    if (buffer.size() < bodyStart + contentLength) return std::nullopt;
    rec.body = buffer.substr(bodyStart, contentLength);
    // Bytes after the body stay in the buffer as the start of the next request on a connection
    // kept alive.
    buffer.erase(0, bodyStart + contentLength);
    return rec;
}

struct LoopbackHttpServer::Acceptor {
    explicit Acceptor(asio::io_context& io) : acceptor(io) {}
    tcp::acceptor acceptor;
};

struct LoopbackHttpServer::Conn {
    explicit Conn(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    std::array<char, 4096> chunk{};
    std::string input;
    std::string out;
    std::string held;
    bool answered = false;
    bool holding = false;
    bool closed = false;

    // Errors are ignored because the client may already be gone. The closed flag tells read to
    // stop and the release methods to skip this connection.
    void shut() {
        boost::system::error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        closed = true;
    }
};

LoopbackHttpServer::LoopbackHttpServer(asio::io_context& io, Handler handler)
    : io_(io), acceptor_(std::make_shared<Acceptor>(io)), handler_(std::move(handler)) {
    // Port 0 lets the system choose a free one, which is why port_ is read back after bind.
    tcp::endpoint ep(asio::ip::address_v4::loopback(), 0);
    acceptor_->acceptor.open(ep.protocol());
    acceptor_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor_->acceptor.bind(ep);
    acceptor_->acceptor.listen();
    port_ = acceptor_->acceptor.local_endpoint().port();
    accept();
}

LoopbackHttpServer::~LoopbackHttpServer() {
    *alive_ = false;
    boost::system::error_code ignored;
    acceptor_->acceptor.close(ignored);
    // Closing the sockets ends their pending operations; those handlers still run later if the
    // loop does, and find alive_ false.
    for (auto& c : conns_) c->shut();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::accept() {
    auto conn = std::make_shared<Conn>(io_);
    auto acc = acceptor_;
    // Capturing conn and acc keeps both objects in existence while the accept is pending. An
    // error, such as the acceptor being closed, ends the chain of accepts.
    acc->acceptor.async_accept(conn->socket, [this, alive = alive_, acc, conn](const boost::system::error_code& ec) {
        if (!*alive || ec) return;
        conns_.push_back(conn);
        read(conn);
        accept();
    });
}

// Reads until one whole request is in, answers it, and notes a client that goes away.
void LoopbackHttpServer::read(const std::shared_ptr<Conn>& conn) {
    conn->socket.async_read_some(asio::buffer(conn->chunk),
                                 [this, alive = alive_, conn](const boost::system::error_code& ec, size_t n) {
                                     if (!*alive) return;
                                     if (ec) {
                                         // Closing our own socket aborts the pending read, which
                                         // must not count as a client leaving; closed covers a
                                         // read that had already finished with another error.
                                         if (ec != asio::error::operation_aborted && !conn->closed) ++clientsGone_;
                                         return;
                                     }
                                     conn->input.append(conn->chunk.data(), n);
                                     if (!conn->answered) answer(conn);
                                     // Reading goes on after the answer, since a pending read is
                                     // what reveals that the client has left.
                                     if (!conn->closed) read(conn);
                                 });
}

void LoopbackHttpServer::answer(const std::shared_ptr<Conn>& conn) {
    bool malformed = false;
    auto request = takeHttpRequest(conn->input, malformed);
    if (malformed) {
        conn->answered = true;
        conn->out = HttpReply::text(400, "bad request").wire().first;
        asio::async_write(conn->socket, asio::buffer(conn->out),
                          [conn](const boost::system::error_code&, size_t) { conn->shut(); });
        return;
    }
    if (!request) return;
    conn->answered = true;
    requests_.push_back(*request);
    HttpReply reply = handler_ ? handler_(requests_.back()) : HttpReply::text(200, "ok");
    switch (reply.mode) {
        case HttpReply::Mode::Silent: break;
        case HttpReply::Mode::Drop: conn->shut(); break;
        case HttpReply::Mode::Answer:
        case HttpReply::Mode::Hold: {
            auto parts = reply.wire();
            conn->out = std::move(parts.first);
            conn->holding = reply.mode == HttpReply::Mode::Hold;
            conn->held = std::move(parts.second);
            const bool keep = reply.keepAlive && reply.mode == HttpReply::Mode::Answer && reply.contentLength;
            asio::async_write(conn->socket, asio::buffer(conn->out),
                              [this, alive = alive_, conn, keep](const boost::system::error_code& wec, size_t) {
                                  if (!wec && keep && *alive) {
                                      conn->answered = false;  // ready for the next request
                                      // The next request may already be complete in input, and
                                      // read calls answer only when new bytes arrive, so it is
                                      // tried here at once.
                                      answer(conn);
                                      return;
                                  }
                                  if (wec || !conn->holding) conn->shut();
                              });
            break;
        }
    }
}

void LoopbackHttpServer::releaseHeld() {
    for (auto& c : conns_) {
        if (!c->holding || c->closed) continue;
        // With holding off, a later release call skips this connection.
        c->holding = false;
        c->out = std::move(c->held);
        c->held.clear();
        asio::async_write(c->socket, asio::buffer(c->out),
                          [c](const boost::system::error_code&, size_t) { c->shut(); });
    }
}

// With "abcdef" held, releaseSome(2) sends "ab" and keeps "cdef"; a larger count than what is left
// sends just the rest. The connection stays open even when held runs empty, until releaseHeld
// closes it.
void LoopbackHttpServer::releaseSome(size_t bytes) {
    for (auto& c : conns_) {
        if (!c->holding || c->closed || c->held.empty()) continue;
        // The bytes get a string of their own, owned by the handler, because async_write needs its
        // buffer unchanged until it completes.
        auto part = std::make_shared<std::string>(c->held.substr(0, bytes));
        c->held.erase(0, part->size());
        asio::async_write(c->socket, asio::buffer(*part), [c, part](const boost::system::error_code& ec, size_t) {
            if (ec) c->shut();
        });
    }
}

}  // namespace testsupport
