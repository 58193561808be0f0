/*
 * Parses HTTP/1.x requests from a growing buffer. The caller feeds bytes and calls parse() until
 * it reports Complete, then take() hands out the request and readies the parser for the next one.
 * parse() first waits for the whole head, which parseHead() checks and stores, then for as many
 * body bytes as Content-Length announced. An error goes through fail(), after which feed() drops
 * further bytes and parse() keeps reporting Bad.
 */
#include "devserver/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace devserver {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for a negative char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool isTokenChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// An empty text is no token, and neither is one with a blank, so "Host : x" is refused as a header
// name.
bool isToken(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), isTokenChar); }

bool hasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7F;
    });
}

}  // namespace

// The name must be given in lower case, as parseHead() stores it. A missing header and an empty
// one both give "".
std::string HttpRequest::header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

// HTTP/1.0 closes unless keep-alive is asked for; HTTP/1.1 stays open unless close is. With both
// words present, close wins.
bool HttpRequest::keepAlive() const {
    const std::string connection = lower(header("connection"));
    const bool saysClose = connection.find("close") != std::string::npos;
    const bool saysKeep = connection.find("keep-alive") != std::string::npos;
    if (version == "HTTP/1.0") return saysKeep && !saysClose;
    return !saysClose;
}

// "/games/scores?x=1" splits into the path "/games/scores" and the query "x=1"; neither is
// percent-decoded here.
std::string HttpRequest::path() const {
    const size_t q = target.find('?');
    return q == std::string::npos ? target : target.substr(0, q);
}

std::string HttpRequest::query() const {
    const size_t q = target.find('?');
    return q == std::string::npos ? std::string() : target.substr(q + 1);
}

void HttpRequestParser::feed(std::string_view bytes) {
    if (state_ == State::Bad) return;
    buffer_.append(bytes);
}

HttpRequestParser::State HttpRequestParser::fail(int status, std::string reason) {
    state_ = State::Bad;
    badStatus_ = status;
    badReason_ = std::move(reason);
    buffer_.clear();
    return state_;
}

// Checks the head, without its closing blank line, and fills current_ and bodyLength_. Success is
// reported as NeedMore, since the body is still to be looked at by parse().
HttpRequestParser::State HttpRequestParser::parseHead(std::string_view head) {
    // Request line.
    size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const size_t sp1 = requestLine.find(' ');
    // Exactly two blanks are accepted: in "GET /a HTTP/1.1" they are at 3 and 6, and a third is an
    // error.
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    if (sp1 == std::string_view::npos || sp2 == std::string_view::npos ||
        requestLine.find(' ', sp2 + 1) != std::string_view::npos) {
        return fail(400, "malformed request line");
    }
    const std::string_view method = requestLine.substr(0, sp1);
    const std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = requestLine.substr(sp2 + 1);
    if (!isToken(method)) return fail(400, "malformed method");
    if (target.empty() || target.front() != '/' || hasControl(target) || target.find(' ') != std::string_view::npos) {
        return fail(400, "malformed target");
    }
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' ||
        !std::isdigit(static_cast<unsigned char>(version[5])) ||
        !std::isdigit(static_cast<unsigned char>(version[7]))) {
        return fail(400, "malformed version");
    }
    // A well-formed but different version such as "HTTP/2.0" gets 505, while a text like "HTTP/11"
    // has already failed with 400.
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return fail(505, "HTTP version not supported");
    current_.method = std::string(method);
    current_.target = std::string(target);
    current_.version = std::string(version);

    // Header lines.
    size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string_view::npos) end = head.size();
        const std::string_view line = head.substr(pos, end - pos);
        // For the last line this goes past the head's size, which ends the loop.
        pos = end + 2;
        if (line.empty()) continue;
        if (line.front() == ' ' || line.front() == '\t') return fail(400, "folded header line");
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) return fail(400, "header line without a colon");
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trim(line.substr(colon + 1));
        if (!isToken(name)) return fail(400, "malformed header name");
        if (hasControl(value)) return fail(400, "control character in a header");
        // Repeated headers are kept side by side, which lets the Content-Length check below
        // compare them.
        current_.headers.emplace(lower(name), std::string(value));
    }

    // The end of a body is found by Content-Length alone, so a chunked body would be taken for the
    // next request.
    if (current_.hasHeader("transfer-encoding")) return fail(400, "transfer codings are not served");
    bodyLength_ = 0;
    bool seen = false;
    auto range = current_.headers.equal_range("content-length");
    for (auto it = range.first; it != range.second; ++it) {
        const std::string& v = it->second;
        // Twelve digits at most keep stoull from overflowing; signs, blanks and lists such as "5,
        // 5" fail the digit test.
        if (v.empty() || v.size() > 12 ||
            !std::all_of(v.begin(), v.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            return fail(400, "malformed Content-Length");
        }
        const size_t n = static_cast<size_t>(std::stoull(v));
        // Compared as numbers, so "5" and "005" agree.
        if (seen && n != bodyLength_) return fail(400, "conflicting Content-Length");
        bodyLength_ = n;
        seen = true;
    }
    if (bodyLength_ > kMaxBodyBytes) return fail(413, "body too large");
    headersDone_ = true;
    return State::NeedMore;
}

HttpRequestParser::State HttpRequestParser::parse() {
    if (state_ != State::NeedMore) return state_;
    if (!headersDone_) {
        // Blank lines before a request line are tolerated.
        while (buffer_.size() >= 2 && buffer_[0] == '\r' && buffer_[1] == '\n') buffer_.erase(0, 2);
        const size_t end = buffer_.find("\r\n\r\n");
        if (end == std::string::npos) {
            // Without this limit a client that never ends its header would make the buffer grow on
            // and on.
            if (buffer_.size() > kMaxHeaderBytes) return fail(431, "request header too large");
            return State::NeedMore;
        }
        // Needed as well, because an oversized header may arrive together with its end.
        if (end > kMaxHeaderBytes) return fail(431, "request header too large");
        current_ = HttpRequest{};
        // A copy, since parseHead() works with views and the next line changes the buffer.
        const std::string head = buffer_.substr(0, end);
        buffer_.erase(0, end + 4);
        if (parseHead(head) == State::Bad) return state_;
    }
    // Without a body the length is 0 and the request is complete at once. On a later call
    // headersDone_ leads straight here, so the head is not parsed twice.
    if (buffer_.size() < bodyLength_) return State::NeedMore;
    current_.body = buffer_.substr(0, bodyLength_);
    buffer_.erase(0, bodyLength_);
    state_ = State::Complete;
    return state_;
}

bool HttpRequestParser::wantsContinue() const {
    if (!headersDone_ || state_ != State::NeedMore) return false;
    // A client that has already sent the whole body needs no go-ahead.
    if (buffer_.size() >= bodyLength_) return false;
    return lower(current_.header("expect")) == "100-continue";
}

// To be called once parse() has returned Complete. The buffer is left alone, because it may
// already hold the start of the next request.
HttpRequest HttpRequestParser::take() {
    HttpRequest out = std::move(current_);
    current_ = HttpRequest{};
    headersDone_ = false;
    bodyLength_ = 0;
    state_ = State::NeedMore;
    return out;
}

}  // namespace devserver
