#pragma once
#include <boost/asio/ip/tcp.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace devserver {

// One math-protocol connection: "\n"-ended lines in, raw text out.
class MathConnection : public std::enable_shared_from_this<MathConnection> {
public:
    static constexpr size_t kMaxLine = 8192;

    using LineHandler = std::function<void(const std::shared_ptr<MathConnection>&, const std::string& line)>;
    using ClosedHandler = std::function<void(uint64_t id, bool byClient, const std::string& why)>;

    MathConnection(boost::asio::ip::tcp::socket socket, uint64_t id, LineHandler onLine, ClosedHandler onClosed);
    MathConnection(const MathConnection&) = delete;
    MathConnection& operator=(const MathConnection&) = delete;

    void start();
    void send(std::string bytes);
    // Closes once everything queued has been written.
    void closeAfterSending();
    void close(const std::string& why, bool byClient = false);

    uint64_t id() const { return id_; }
    bool isOpen() const { return !closed_; }

private:
    void readMore();
    void writeNext();

    boost::asio::ip::tcp::socket socket_;
    uint64_t id_;
    LineHandler onLine_;
    ClosedHandler onClosed_;
    std::array<char, 4096> readBuffer_{};
    std::string pending_;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool closeAfterWrite_ = false;
    bool closed_ = false;
};

}  // namespace devserver
