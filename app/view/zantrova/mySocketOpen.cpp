#include "app/view/zantrova/mySocketOpen.h"

#include <cmath>
#include <cstdio>

#include "runtime/core/Trace.h"

namespace app {

mySocketOpen::mySocketOpen(rt::EventLoop& loop)
    : rt::TcpSocket(loop),
      m_loop(loop),
      m_connectTimer(RECONNECT_TIME_MS, 0, &loop),
      m_pingTimer(PING_TIME_MS, 0, &loop) {
    addEventListener(CONNECT, [this](rt::Event&) { onConnected(); });
    addEventListener(CLOSE, [this](rt::Event&) { onPeerClose(); });
    addEventListener(SOCKET_DATA, [this](rt::Event&) { onData(); });
    addEventListener(IO_ERROR, [this](rt::Event&) { onIoError(); });
    // A refused address is retried by the next tick like any failed attempt.
    addEventListener(SECURITY_ERROR, [](rt::Event&) {});
    m_connectTimer.addEventListener(QuibloTimer::TIMER, [this](rt::Event&) { onConnectTick(); });
    m_pingTimer.addEventListener(QuibloTimer::TIMER, [this](rt::Event&) { onPingTick(); });
}

mySocketOpen::~mySocketOpen() {
    m_connectTimer.stop();
    m_pingTimer.stop();
    m_main = nullptr;
}

void mySocketOpen::connectToServer(ISocketShell* shell, const std::string& server, int64_t port) {
    m_main = shell;
    m_server = server;
    m_port = port;
    m_num = 1;
    if (m_main) m_main->onReconnect("");
    startAttempt();
    m_connectTimer.start();
    m_pingTimer.stop();
}

void mySocketOpen::startAttempt() {
    // An attempt that cannot even start is left to the next tick.
    connect(m_server, m_port);
}

void mySocketOpen::onConnectTick() {
    ++m_num;
    if (m_main) m_main->onReconnect("(" + std::to_string(m_num) + ")");
    startAttempt();
}

void mySocketOpen::onConnected() {
    auto life = lifeToken();
    if (m_main) m_main->onConnect(0);
    if (life.expired()) return;
    m_connectTimer.stop();
    if (m_main) m_main->onConnect(1);
    if (life.expired() || !connected()) return;  // the shell ended the session meanwhile
    m_pingLoss = 0;
    m_pingTimer.start();
}

void mySocketOpen::onData() {
    m_pingLoss = -1;
    if (m_main) m_main->onSocketDataIn();
}

void mySocketOpen::onPeerClose() { closeHandling(); }

void mySocketOpen::onIoError() {
    // A failed attempt while connecting: the connect timer goes on retrying.
    closeFromHere();
}

void mySocketOpen::closeFromHere() {
    close();
    if (m_pingTimer.running()) closeHandling();
}

void mySocketOpen::closeHandling() {
    if (m_main) m_main->onDisconnect();
    m_pingTimer.stop();
    // The shell may have been detached while it handled the close.
    if (m_main && m_main->autoReconnect() == 1) m_connectTimer.start();
}

void mySocketOpen::onPingTick() {
    if (m_pingLoss == -1) {
        m_pingLoss = 0;
        return;
    }
    m_ping = std::floor(m_random.nextDouble() * 4294967295.0);
    send("PING " + pingToken(m_ping) + "\n");
    ++m_pingLoss;
    if (m_pingLoss > 2) {
        rt::traceWarning("math", "socket: no answer to three keep-alive lines; connection closed");
        closeFromHere();
    }
}

void mySocketOpen::send(const std::string& text) {
    if (!connected()) return;
    writeUTFBytes(text);
    flush();
}

std::string mySocketOpen::read() { return readUTFBytes(); }

void mySocketOpen::ping() { m_pingLoss = -1; }

void mySocketOpen::pong(const std::string& token) {
    if (token == pingToken(m_ping)) m_pingLoss = -1;
}

void mySocketOpen::destroy() {
    m_connectTimer.stop();
    // Closing also abandons an attempt still under way, so that no late connection reaches a
    // shell that has gone.
    close();
    if (m_pingTimer.running()) closeHandling();
}

void mySocketOpen::detach(const ISocketShell* shell) {
    if (m_main != shell || shell == nullptr) return;
    m_connectTimer.stop();
    m_pingTimer.stop();
    m_main = nullptr;
}

std::string mySocketOpen::lastPingToken() const { return pingToken(m_ping); }

std::string mySocketOpen::pingToken(double number) {
    if (!(number >= 0) || number >= 18446744073709551615.0) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(number));
    return buf;
}

}  // namespace app
