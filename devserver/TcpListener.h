#pragma once
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Lifetime.h"

namespace devserver {

// Accepts connections on one loopback address; port 0 takes an ephemeral port.
class TcpListener {
public:
    using AcceptHandler = std::function<void(boost::asio::ip::tcp::socket)>;

    TcpListener(boost::asio::io_context& io, std::string name);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Binds and starts accepting; false with a reason when the address cannot be taken.
    bool listen(const std::string& host, uint16_t port, AcceptHandler onAccept, std::string* error);
    void close();
    bool isOpen() const { return acceptor_.is_open(); }
    uint16_t port() const { return port_; }
    const std::string& name() const { return name_; }

private:
    void acceptNext();

    std::string name_;
    boost::asio::ip::tcp::acceptor acceptor_;
    AcceptHandler onAccept_;
    uint16_t port_ = 0;
    rt::Life life_;
};

}  // namespace devserver
