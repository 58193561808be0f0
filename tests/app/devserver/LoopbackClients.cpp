/*
 * Talks to a server on the loopback address with raw bytes and keeps everything that comes back.
 * RawClient starts connecting in its constructor, queues what is sent until the connection stands,
 * and appends arriving bytes to an HttpExchange that it shares with its socket handlers. The
 * exchange stores no parsed result: its getters parse the received text anew on each call, so they
 * can be polled while bytes still arrive. LineClient puts line splitting on top of the same
 * client. Nothing moves unless the event loop runs.
 */
#include "tests/app/devserver/LoopbackClients.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>

#include <cctype>
#include <deque>

namespace devtest {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

struct Parsed {
    int status = 0;
    std::map<std::string, std::string> headers;
    std::string body;
    // Offset just past the body in the whole text, where a following response would begin.
    size_t end = 0;
};

// The response that begins at from, when it is complete.
bool parseResponse(const std::string& text, size_t from, Parsed& out) {
    const size_t headEnd = text.find("\r\n\r\n", from);
    if (headEnd == std::string::npos) return false;
    const std::string head = text.substr(from, headEnd - from);
    // Twelve characters are the shortest useful head, as in "HTTP/1.1 200"; the status code starts
    // at offset 9.
    if (head.rfind("HTTP/1.", 0) != 0 || head.size() < 12) return false;
    out.status = std::atoi(head.c_str() + 9);
    size_t pos = head.find("\r\n");
    // pos stands on the line break before a header line, so the first turn skips the status line.
    while (pos != std::string::npos && pos < head.size()) {
        const size_t next = head.find("\r\n", pos + 2);
        const std::string line = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // Names are stored in lower case, which is why header() has to be asked in lower case.
            // The cast keeps tolower defined for bytes above 127.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            out.headers[name] = line.substr(v);
        }
        pos = next;
    }
    // Without a Content-Length the body counts as empty and the response as complete right after
    // its head.
    size_t length = 0;
    if (auto it = out.headers.find("content-length"); it != out.headers.end()) length = std::stoul(it->second);
    // Part of the body is still on its way; a later call with more text succeeds.
    if (text.size() < headEnd + 4 + length) return false;
    out.body = text.substr(headEnd + 4, length);
    out.end = headEnd + 4 + length;
    return true;
}

// Skips interim "100 Continue" answers.
bool finalResponse(const std::string& text, size_t from, Parsed& out) {
    while (parseResponse(text, from, out)) {
        if (out.status != 100) return true;
        from = out.end;
    }
    return false;
}

}  // namespace

bool HttpExchange::hasResponse() const {
    Parsed p;
    return finalResponse(received, 0, p);
}

int HttpExchange::status() const {
    Parsed p;
    return finalResponse(received, 0, p) ? p.status : 0;
}

std::string HttpExchange::header(const std::string& lowerName) const {
    Parsed p;
    if (!finalResponse(received, 0, p)) return {};
    auto it = p.headers.find(lowerName);
    return it == p.headers.end() ? std::string() : it->second;
}

std::string HttpExchange::body() const {
    Parsed p;
    return finalResponse(received, 0, p) ? p.body : std::string();
}

size_t HttpExchange::responseCount() const {
    size_t n = 0;
    size_t from = 0;
    Parsed p;
    while (finalResponse(received, from, p)) {
        ++n;
        from = p.end;
    }
    return n;
}

// Handlers hold a shared pointer to this, so it outlives the RawClient until the last pending
// operation has reported.
struct RawClient::Impl : std::enable_shared_from_this<Impl> {
    explicit Impl(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    std::array<char, 8192> buffer{};
    // The front string is the buffer of the running write. Appending to a deque leaves references
    // to its elements valid, so send() may add more meanwhile.
    std::deque<std::string> outbox;
    bool writing = false;
    bool ready = false;
    std::shared_ptr<HttpExchange> state;

    void read() {
        socket.async_read_some(asio::buffer(buffer),
                               [self = shared_from_this()](const boost::system::error_code& ec, size_t n) {
                                   // The end of the stream, a network error and our own close()
                                   // all end up here and stop the reading.
                                   if (ec) {
                                       self->state->closed = true;
                                       return;
                                   }
                                   self->state->received.append(self->buffer.data(), n);
                                   self->read();
                               });
    }
    void flush() {
        // Only one write may run at a time, or the bytes of two could mix. The handler calls back
        // here for the next string.
        if (!ready || writing || outbox.empty()) return;
        writing = true;
        asio::async_write(socket, asio::buffer(outbox.front()),
                          [self = shared_from_this()](const boost::system::error_code& ec, size_t) {
                              self->writing = false;
                              if (ec) return;
                              // Dropped only now, because the write needed the string's memory
                              // until it finished.
                              self->outbox.pop_front();
                              self->flush();
                          });
    }
};

RawClient::RawClient(rt::EventLoop& loop, uint16_t port)
    : impl_(std::make_shared<Impl>(loop.io())), state_(std::make_shared<HttpExchange>()) {
    // Set before connecting, since the handlers write to it without a check.
    impl_->state = state_;
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    impl_->socket.async_connect(endpoint, [impl = impl_](const boost::system::error_code& ec) {
        if (ec) {
            impl->state->failed = true;
            return;
        }
        impl->state->connected = true;
        impl->ready = true;
        impl->read();
        // Sends what was queued before the connection stood.
        impl->flush();
    });
}

// Closing cancels the pending operations; their handlers still run with an error when the loop
// next turns, and then let go of Impl.
RawClient::~RawClient() { close(); }

void RawClient::send(const std::string& bytes) {
    impl_->outbox.push_back(bytes);
    impl_->flush();
}

void RawClient::close() {
    boost::system::error_code ignored;
    impl_->socket.close(ignored);
}

std::string formPost(const std::string& path, const devserver::FormFields& fields, bool keepAlive) {
    const std::string body = devserver::encodeForm(fields);
    // HTTP/1.1 keeps a connection open by default, so keeping it alive means just leaving the
    // header out.
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           (keepAlive ? std::string() : std::string("Connection: close\r\n")) +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

LineClient::LineClient(rt::EventLoop& loop, uint16_t port) : raw_(loop, port) {}
LineClient::~LineClient() = default;
void LineClient::sendLine(const std::string& line) { raw_.send(line + "\n"); }
void LineClient::sendRaw(const std::string& bytes) { raw_.send(bytes); }
bool LineClient::connected() const { return raw_.exchange().connected; }
bool LineClient::closed() const { return raw_.exchange().closed; }
const std::string& LineClient::received() const { return raw_.exchange().received; }

// Text after the last line break is held back until its own break arrives: "a\nb" gives only "a".
std::vector<std::string> LineClient::lines() const {
    std::vector<std::string> out;
    const std::string& text = received();
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) break;
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace devtest
