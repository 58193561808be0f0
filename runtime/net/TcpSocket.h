#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"

namespace rt {

// A TCP client socket on the loop: one connection at a time, text in and out as UTF-8 bytes.
//
// Events (rt::Event, payload in Event::data):
//   "connect"        the connection is established                        (no payload)
//   "close"          the PEER closed the connection (end of stream); a close from this side,
//                    a new connect() or the destruction of the socket raises none   (no payload)
//   "socketData"     bytes arrived and were added to the read buffer     (size_t: bytes added)
//   "ioError"        resolve failure, refused connection, a reset by the peer (a reset is not
//                    a "close"), a failed write, a write while not connected; the connection,
//                    if any, is down afterwards                           (std::string: message)
//   "securityError"  the address may not be used: empty host, host with a control character,
//                    port outside 1..65535, or refused by the connect policy
//                                                                         (std::string: message)
// No event is ever raised from inside a call on the socket: failures that a call detects itself
// are raised on the next turn of the loop. Once close() has run or the socket is destroyed, no
// handler of an operation still in flight calls back.
//
// Reads take raw bytes: readUTFBytes(n) returns exactly n bytes (fewer only when fewer are
// available), undecoded, so n may end inside a multi-byte UTF-8 sequence; the sequence joins
// again when the caller appends the next read. No byte is dropped or replaced.
//
// The loop must outlive the socket.
class TcpSocket : public EventDispatcher {
public:
    static constexpr const char* CONNECT = "connect";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* SOCKET_DATA = "socketData";
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";

    // Asked before every connection attempt (the stand-in for a socket policy). False refuses
    // the address with a "securityError".
    using ConnectPolicy = std::function<bool(const std::string& host, int port)>;

    // Reading pauses while this many bytes wait unread; it resumes once the caller reads.
    static constexpr size_t kDefaultReadLimit = 16u * 1024u * 1024u;

    explicit TcpSocket(EventLoop& loop);
    ~TcpSocket() override;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Starts resolving and connecting; the outcome comes as "connect" or "ioError". A connection
    // that is open or being opened is closed first, silently. Returns false when the address is
    // refused at once (a "securityError" follows on the next turn).
    bool connect(const std::string& host, int64_t port);
    bool connected() const { return connected_; }
    bool connecting() const { return connecting_; }
    const std::string& host() const { return host_; }
    int port() const { return port_; }

    // Appends to the write buffer; nothing goes out before flush(). While not connected the text
    // is dropped and an "ioError" follows.
    void writeUTFBytes(std::string_view text);
    void writeBytes(std::string_view bytes) { writeUTFBytes(bytes); }
    // Sends the write buffer. While not connected: "ioError" (the buffer is dropped).
    void flush();

    size_t bytesAvailable() const { return readBuffer_.size() - readOffset_; }
    // Takes up to n bytes from the read buffer (see the class comment on UTF-8).
    std::string readUTFBytes(size_t n);
    // Takes every byte of the read buffer.
    std::string readUTFBytes() { return readUTFBytes(bytesAvailable()); }
    std::string readBytes(size_t n) { return readUTFBytes(n); }

    // Closes from this side: raises nothing. Bytes already passed to flush() are still sent
    // before the connection shuts (for a few seconds at most); unflushed and unread bytes are
    // dropped.
    void close();

    void setConnectPolicy(ConnectPolicy policy) { policy_ = std::move(policy); }
    void setReadLimit(size_t bytes) { readLimit_ = bytes == 0 ? 1 : bytes; }

private:
    struct Conn;

    void detach();
    void startRead();
    void fail(const std::string& message);
    void raiseLater(const char* type, std::string message);

    EventLoop& loop_;
    std::shared_ptr<Conn> conn_;
    bool connected_ = false;
    bool connecting_ = false;
    bool notConnectedErrorPending_ = false;
    uint64_t epoch_ = 0;  // moves on every connect() and close(): stale notices are dropped
    std::string host_;
    int port_ = 0;
    std::string writeBuffer_;
    std::string readBuffer_;
    size_t readOffset_ = 0;  // bytes at the front of readBuffer_ already taken
    size_t readLimit_ = kDefaultReadLimit;
    ConnectPolicy policy_;
};

}  // namespace rt
