#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace devserver {

// One parsed HTTP/1.x request. Header names are kept in lower case.
struct HttpRequest {
    std::string method;
    std::string target;
    std::string version;  // "HTTP/1.0" or "HTTP/1.1"
    std::multimap<std::string, std::string> headers;
    std::string body;

    std::string header(const std::string& lowerName) const;
    bool hasHeader(const std::string& lowerName) const { return headers.count(lowerName) != 0; }
    // HTTP/1.1 keeps the connection unless "Connection: close"; HTTP/1.0 only with "keep-alive".
    bool keepAlive() const;
    std::string path() const;   // the target up to "?"
    std::string query() const;  // after "?", "" when none
};

// Incremental parser: feed bytes as they arrive; one request at a time, the bytes after a
// complete request stay for the next one (pipelining).
class HttpRequestParser {
public:
    enum class State { NeedMore, Complete, Bad };

    static constexpr size_t kMaxHeaderBytes = 16 * 1024;
    static constexpr size_t kMaxBodyBytes = 1024 * 1024;

    void feed(std::string_view bytes);
    // Parses as far as the buffered bytes allow.
    State parse();
    State state() const { return state_; }
    // The status and reason to answer a bad request with (400, 413, 431, 505...).
    int badStatus() const { return badStatus_; }
    const std::string& badReason() const { return badReason_; }
    // True once the headers of the current request are read and it asked "Expect: 100-continue"
    // and its body has not fully arrived.
    bool wantsContinue() const;
    bool headersDone() const { return headersDone_; }
    // Takes the complete request and starts on the next one.
    HttpRequest take();
    size_t buffered() const { return buffer_.size(); }

private:
    State fail(int status, std::string reason);
    State parseHead(std::string_view head);

    std::string buffer_;
    State state_ = State::NeedMore;
    bool headersDone_ = false;
    size_t bodyLength_ = 0;
    HttpRequest current_;
    int badStatus_ = 0;
    std::string badReason_;
};

}  // namespace devserver
