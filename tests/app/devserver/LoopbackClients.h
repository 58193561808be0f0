#pragma once
#include <boost/asio/ip/tcp.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devserver/FormCodec.h"
#include "runtime/core/EventLoop.h"

namespace devtest {

// A plain HTTP exchange over loopback on the test's loop: raw bytes out, every byte back,
// with the first response taken apart.
struct HttpExchange {
    bool connected = false;
    bool failed = false;  // could not connect
    bool closed = false;  // the server closed the connection
    std::string received;

    // The first complete response, once it is there.
    bool hasResponse() const;
    int status() const;
    std::string header(const std::string& lowerName) const;
    std::string body() const;
    // Complete responses received so far (keep-alive, pipelining).
    size_t responseCount() const;
};

class RawClient {
public:
    RawClient(rt::EventLoop& loop, uint16_t port);
    ~RawClient();
    void send(const std::string& bytes);
    void close();
    const HttpExchange& exchange() const { return *state_; }

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    std::shared_ptr<HttpExchange> state_;
};

// "POST path HTTP/1.1" with a form body and "Connection: close".
std::string formPost(const std::string& path, const devserver::FormFields& fields, bool keepAlive = false);

// A line client of the app socket.
class LineClient {
public:
    LineClient(rt::EventLoop& loop, uint16_t port);
    ~LineClient();
    void sendLine(const std::string& line);  // adds "\n"
    void sendRaw(const std::string& bytes);
    bool connected() const;
    bool closed() const;
    const std::string& received() const;
    std::vector<std::string> lines() const;  // complete "\n"-ended lines

private:
    RawClient raw_;
};

}  // namespace devtest
