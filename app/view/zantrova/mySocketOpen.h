#pragma once
#include <cstdint>
#include <string>

#include "app/slots/etc/QuibloTimer.h"
#include "app/view/zantrova/ISocketShell.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Random.h"
#include "runtime/net/TcpSocket.h"

namespace app {

// The math server's line client: connects to a host and port, retries every 5 s while the
// server cannot be reached, keeps the link alive with its own PING lines, closes a link on
// which nothing arrived for three keep-alive periods, and reports every connection event to
// the shell that connected it last. It knows nothing of the session beyond the keep-alive.
//
// One object serves every machine in turn, one connection at a time: each machine's start-up
// calls connectToServer, its teardown turns its own reconnect off, calls destroy() and then
// detach(), after which no callback reaches it.
class mySocketOpen : public rt::TcpSocket {
public:
    static constexpr double RECONNECT_TIME_MS = 5000;
    static constexpr double PING_TIME_MS = 30000;

    explicit mySocketOpen(rt::EventLoop& loop);
    ~mySocketOpen() override;

    void connectToServer(ISocketShell* shell, const std::string& server, int64_t port);
    // Sends the text unchanged, only while connected.
    virtual void send(const std::string& text);
    // Every byte that has arrived and not been read yet.
    virtual std::string read();
    // The server sent a PING: the link is alive.
    void ping();
    // A PONG with its token: alive when the token is the last PING's.
    void pong(const std::string& token);
    // Ends the retries and the connection; an open session runs the close handling once.
    void destroy();
    // Forgets the shell when it is the one bound; it hears nothing more.
    void detach(const ISocketShell* shell);

    // ---- state, for the shell and for tests
    ISocketShell* shell() const { return m_main; }
    uint32_t attempt() const { return m_num; }
    int64_t pingLoss() const { return m_pingLoss; }
    bool connectTimerRunning() const { return m_connectTimer.running(); }
    bool pingTimerRunning() const { return m_pingTimer.running(); }
    // The token of the last PING sent: the whole part of the number in lower-case hexadecimal.
    std::string lastPingToken() const;
    void seedRandom(uint64_t seed) { m_random.seed(seed); }

    static std::string pingToken(double number);

protected:
    rt::EventLoop& loop() { return m_loop; }

private:
    void startAttempt();
    void onConnectTick();
    void onPingTick();
    void onConnected();
    void onPeerClose();
    void onIoError();
    void onData();
    // What follows every close: the shell hears it, keep-alive stops, a reconnect may follow.
    void closeHandling();
    // A close from this side; the close handling runs when a session was open.
    void closeFromHere();

    rt::EventLoop& m_loop;
    QuibloTimer m_connectTimer;
    std::string m_server;
    int64_t m_port = 0;
    QuibloTimer m_pingTimer;
    int64_t m_pingLoss = -1;
    ISocketShell* m_main = nullptr;
    double m_ping = 0;
    uint32_t m_num = 0;
    rt::Random m_random;
};

}  // namespace app
