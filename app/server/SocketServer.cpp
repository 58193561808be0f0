/*
 * Keeps a line-based text connection alive and turns the lines it receives into events. onData()
 * reads and splits the bytes into mWaiting, and handleWaiting() passes each message to handle(),
 * which raises the event and then sends the acknowledgement. An attempt to connect needs the host
 * and port from setParams(); auth() needs an open connection. A listener may close the connection
 * or destroy this object during an event, so raise() reports survival and its callers must stop on
 * false. Sending, pings and time-outs share sendLine() and closeConnection().
 */
#include "app/server/SocketServer.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/GameEvent.h"
#include "app/log/Log.h"
#include "app/log/LogType.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

constexpr std::string_view kChannel = "app_socket";

// Runs in the first member initializer, so a null loop throws before the socket and timers that
// depend on it are built.
rt::EventLoop& socketLoop(rt::EventLoop* loop) {
    if (loop == nullptr) throw std::logic_error("the app socket needs an event loop");
    return *loop;
}

// The authentication line as the log may show it: without the auth key.
std::string loggable(const std::string& line) {
    // Only the authentication lines sent here start with "a" or "c". auth() refuses keys
    // containing "|", so cutting after the last bar removes the whole key: "aX|web|42|key" is
    // logged as "aX|web|42|".
    if (!line.empty() && (line[0] == 'a' || line[0] == 'c')) {
        const size_t lastBar = line.rfind('|');
        if (lastBar != std::string::npos) return line.substr(0, lastBar + 1);
    }
    return line;
}

}  // namespace

SocketServer::SocketServer(rt::EventLoop* loop)
    : mLoop(socketLoop(loop)),
      mSocket(mLoop),
      mTimerConnection(RECONNECT_DELAY, MAX_RECOONECT, &mLoop),
      mTimerTimeOut(MAX_TIME_OUT, 1, &mLoop) {
    mSocket.setReadLimit(READ_LIMIT);
    mTimerConnection.addEventListener(QuibloTimer::TIMER, [this](rt::Event&) { onConnectionStep(); });
    // A connection made in the meantime stops this timer, and a stopped timer does not raise its
    // completion.
    mTimerConnection.addEventListener(QuibloTimer::TIMER_COMPLETE, [this](rt::Event&) {
        rt::traceWarning(kChannel, "no connection to " + mHost + ":" + std::to_string(mPort) + " after " +
                                       std::to_string(MAX_RECOONECT) + " retries");
        raise(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER);
    });
    mTimerTimeOut.addEventListener(QuibloTimer::TIMER_COMPLETE, [this](rt::Event&) { onAnswerTimeOut(); });
}

SocketServer::~SocketServer() {
    // The subscriptions go first, so that no socket event raised while closing can reach an object
    // under destruction.
    unregisterHandlers();
    mSocket.close();
}

bool SocketServer::isLineSafe(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        // Compared as unsigned, since bytes from 0x80 up could be negative as char and would then
        // be refused as control characters. UTF-8 text passes.
        const auto u = static_cast<unsigned char>(c);
        if (c == '|' || u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

void SocketServer::log(const std::string& text) const { Log::getInstance().addToLog(LogType::SOCKET_SERVER, text); }

bool SocketServer::raise(const char* type, std::any data) {
    // Taken before dispatching, because a listener may destroy this object. After a false result
    // the caller must not touch any member.
    auto alive = lifeToken();
    GameEvent event(type, std::move(data));
    dispatchEvent(event);
    return !alive.expired();
}

void SocketServer::setParams(const std::string& host, uint32_t port, uint32_t policyPort) {
    mHost = host;
    mPort = port;
    mPolicyPort = policyPort;
}

void SocketServer::registerHandlers() {
    // Several paths call this to be sure of the handlers; the check keeps an event from being
    // handled twice.
    if (!mHandlers.empty()) return;
    mHandlers.push_back(rt::listen(mSocket, rt::TcpSocket::CLOSE, [this](rt::Event&) { onServerClose(); }));
    mHandlers.push_back(rt::listen(mSocket, rt::TcpSocket::CONNECT, [this](rt::Event&) { onConnected(); }));
    mHandlers.push_back(rt::listen(mSocket, rt::TcpSocket::IO_ERROR, [this](rt::Event&) { onIoError(); }));
    mHandlers.push_back(rt::listen(mSocket, rt::TcpSocket::SECURITY_ERROR, [this](rt::Event&) { onSecurityError(); }));
    mHandlers.push_back(rt::listen(mSocket, rt::TcpSocket::SOCKET_DATA, [this](rt::Event&) { onData(); }));
}

void SocketServer::unregisterHandlers() { mHandlers.clear(); }

void SocketServer::connectToServer(bool isRestarted) {
    mIsRestarted = isRestarted;
    registerHandlers();
    mIsStartConnect = true;
    // Needed before start(), which ignores a running timer and would leave a used-up run silent.
    mTimerConnection.reset();
    mTimerConnection.start();
    // The first attempt does not wait for the timer's first step. It comes last because its
    // failure event may destroy this object.
    tryConnect();
}

void SocketServer::tryConnect() {
    // This platform has no socket policies to ask for first.
    if (mSocket.connected() || mHost.empty() || mPort == 0) return;
    rt::traceInfo(kChannel, "connecting to " + mHost + ":" + std::to_string(mPort));
    if (!mSocket.connect(mHost, mPort)) {
        rt::traceWarning(kChannel, "the address " + mHost + ":" + std::to_string(mPort) + " cannot be used");
        raise(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER);
    }
}

void SocketServer::onConnectionStep() {
    if (mSocket.connected()) {
        mTimerConnection.stop();
        return;
    }
    registerHandlers();
    tryConnect();
}

void SocketServer::onConnected() {
    registerHandlers();
    mWaiting.clear();
    mUnfinished.clear();
    // Once this timer is stopped, onIoError() treats an error as a lost connection rather than a
    // failed attempt.
    mTimerConnection.stop();
    // A fresh connection gets a fresh answer time-out, whatever became of the last one.
    mTimerTimeOut.reset();
    mTimerTimeOut.start();
    rt::traceInfo(kChannel, "connected to " + mHost + ":" + std::to_string(mPort));
    raise(GameEvent::CONNECTED_TO_SOCKET_SERVER);
}

void SocketServer::onServerClose() {
    rt::traceInfo(kChannel, "the server closed the connection");
    // Closing comes before the event, so a listener that reconnects from its handler is not undone
    // by this close.
    closeConnection();
    raise(GameEvent::SOCKET_ERROR);
}

void SocketServer::onIoError() {
    // During the retry phase an error only means that one attempt failed; the next step tries
    // again.
    if (mTimerConnection.running()) return;
    rt::traceWarning(kChannel, "connection lost");
    closeConnection();
    raise(GameEvent::SOCKET_ERROR);
}

void SocketServer::onSecurityError() {
    if (mTimerConnection.running()) return;
    // closeConnection() clears this flag, so an error that arrives after a finished close raises
    // nothing.
    if (!mIsStartConnect) return;
    closeConnection();
    raise(GameEvent::SOCKET_ERROR);
}

void SocketServer::auth(const std::string& product, const std::string& platform, const std::string& userId,
                        const std::string& authKey) {
    if (!isLineSafe(product) || !isLineSafe(platform) || !isLineSafe(userId) || !isLineSafe(authKey)) {
        rt::traceWarning(kChannel, "authentication not sent: the user id or the auth key cannot go into a line");
        closeConnection();
        raise(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER);
        return;
    }
    // handleAuthAnswer() destroys this timer, so it is made anew for the next authentication. Its
    // repeat count of 1 limits the resending to a single time.
    if (!mTimerAuth) {
        mTimerAuth = std::make_unique<QuibloTimer>(MAX_AUTH_TIME_DELAY, 1, &mLoop);
        mTimerAuth->addEventListener(QuibloTimer::TIMER_COMPLETE, [this](rt::Event&) {
            rt::traceInfo(kChannel, "no answer to the authentication; sending it again");
            sendLine(mAuthRequest);
        });
    } else {
        // A second call before any answer restarts the delay, so the old deadline cannot resend
        // the new line early.
        mTimerAuth->reset();
    }
    mAuthRequest = std::string(mIsRestarted ? "c" : "a") + product + "|" + platform + "|" + userId + "|" + authKey;
    sendLine(mAuthRequest);
    if (mTimerAuth) mTimerAuth->start();
}

void SocketServer::sendLine(const std::string& line) {
    // A running time-out is left alone, so it counts from the first unanswered line. With pings at
    // 0, 15, 30 and 45 s and no data, it still ends at 60 s instead of moving with each ping.
    if (!mTimerTimeOut.running()) {
        mTimerTimeOut.reset();
        mTimerTimeOut.start();
    }
    if (!mSocket.connected()) {
        // The line is dropped, and this also resets the time-out armed just above.
        closeConnection();
        return;
    }
    log("request =" + loggable(line));
    mSocket.writeUTFBytes(line + "\n");
    mSocket.flush();
}

void SocketServer::closeConnection() {
    // Counts nested passes of one close. If the socket still reports connected after three tries,
    // the fourth pass goes on to the final cleanup, which ends the recursion.
    ++mTryCloseCount;
    mWaiting.clear();
    mUnfinished.clear();
    if (mTimerPing) mTimerPing->reset();
    mTimerTimeOut.reset();
    try {
        if (mSocket.connected() && mTryCloseCount <= MAX_CLOSE_TRIES) {
            // Sending arms the answer time-out again; the nested closeConnection() below resets
            // it.
            sendLine("x");
            mSocket.close();
            closeConnection();
            return;
        }
        mIsStartConnect = false;
        mTryCloseCount = 0;
        // A close also ends connecting: no later attempt may bring the connection back unasked.
        mTimerConnection.stop();
        if (mSocket.connecting()) mSocket.close();
        unregisterHandlers();
    } catch (const std::exception& e) {
        rt::traceWarning(kChannel, std::string("closing failed: ") + e.what());
        // Zeroed here too, so that the next close starts with its full number of tries.
        mTryCloseCount = 0;
        unregisterHandlers();
    }
}

void SocketServer::onAnswerTimeOut() {
    rt::traceWarning(kChannel, "no message for " + std::to_string(static_cast<int>(MAX_TIME_OUT / 1000)) +
                                   " s; closing the connection");
    closeConnection();
    if (mTimerPing) mTimerPing->reset();
}

void SocketServer::enabledTournament() {
    sendLine("s");
    for (int i = 1; i <= 3; ++i) {
        // The delays are 1000, 2000 and 3000 ms from now, scheduled together rather than each send
        // starting the next.
        mTournamentSends.push_back(rt::Timer::after(mLoop, TOURNAMENT_SWITCH_INTERVAL * i, [this] { sendLine("s"); }));
    }
}

void SocketServer::onData() {
    if (!mWaiting.empty()) return;  // read on once the messages already read are handled
    // Takes the kept start of a line and empties the member in one step; the new bytes then follow
    // it in their original order.
    std::string text = std::exchange(mUnfinished, {});
    text += mSocket.readUTFBytes(std::min(mSocket.bytesAvailable(), READ_BYTES_PER_TURN));
    if (mSocket.bytesAvailable() > 0) {
        // Cut by the bound, not by the connection: the unfinished line waits for its rest.
        const size_t end = text.rfind('\n');
        // With 16384 bytes read and the last line end at index 16000, 16001 bytes are handled now
        // and 383 wait. If there is no line end, text is moved from, so the branch below tests
        // only end.
        mUnfinished = end == std::string::npos ? std::move(text) : text.substr(end + 1);
        if (end == std::string::npos) {
            continueNextTurn();
            return;
        }
        text.resize(end + 1);
    }
    if (text.empty()) return;
    log("response: " + text);
    // Any data that gets this far counts as an answer. The next sendLine() arms the time-out
    // again.
    mTimerTimeOut.stop();
    mTimerTimeOut.reset();
    auto messages = SocketMessageParser::split(text);
    mWaiting.assign(std::make_move_iterator(messages.begin()), std::make_move_iterator(messages.end()));
    handleWaiting();
}

void SocketServer::handleWaiting() {
    for (size_t handled = 0; !mWaiting.empty(); ++handled) {
        if (!mSocket.connected()) {  // an earlier message closed the connection
            mWaiting.clear();
            return;
        }
        // Tested before a message is taken, so none is lost: of 100 waiting messages, 64 are
        // handled now and 36 in the next turn.
        if (handled == MESSAGES_PER_TURN) {
            continueNextTurn();
            return;
        }
        // Moved out of the queue before handling, because a listener may call closeConnection(),
        // which clears mWaiting and would invalidate a reference to its front.
        const SocketMessageParser::Message message = std::move(mWaiting.front());
        mWaiting.pop_front();
        if (!handle(message)) return;  // this object is gone
    }
    // Bytes that arrived meanwhile waited in the socket.
    if (mSocket.connected() && mSocket.bytesAvailable() > 0) continueNextTurn();
}

void SocketServer::continueNextTurn() {
    // At most one continuation is pending, so repeated requests do not pile up on the loop.
    if (mContinuePosted) return;
    mContinuePosted = true;
    // The object may be destroyed before the loop runs this, so the token is captured by value and
    // checked before any member is used.
    mLoop.post([this, alive = lifeToken()] {
        if (alive.expired()) return;
        mContinuePosted = false;
        // An empty queue means the turn was requested for reading more bytes, not for finishing
        // messages.
        if (mWaiting.empty()) {
            onData();
        } else {
            handleWaiting();
        }
    });
}

bool SocketServer::handle(const SocketMessageParser::Message& message) {
    if (message.text.empty()) {
        rt::trace(rt::TraceLevel::Debug, kChannel, "an empty line from the server; skipped");
        return true;
    }
    // The switch works on one byte, while message.kind may hold a longer sequence. A multi-byte
    // kind therefore ends in the default case.
    const char kind = message.text.front();
    const std::string_view body = std::string_view(message.text).substr(1);
    bool alive = true;
    switch (kind) {
        case 'A': alive = handleAuthAnswer(message); break;
        case 'C':
            // Only the first "C" after an "AO" answer is marked as a quick add, since that answer
            // sets the count to 0.
            alive = raise(GameEvent::CHANGE_COINS, SocketMessageParser::coins(body, mCountAddCoins == 0));
            if (alive) ++mCountAddCoins;
            break;
        case 'F': alive = raise(GameEvent::LIMIT_COINS, SocketMessageParser::limit(body)); break;
        case 'W':
            // A win text equal to the previous one raises nothing but is still acknowledged. Only
            // the last text is compared, so an older one coming back counts as new.
            if (message.text != mLastStrWin) {
                mLastStrWin = message.text;
                alive = raise(GameEvent::WIN_SPIN, SocketMessageParser::winSpin(body));
            }
            break;
        case 'T': alive = raise(GameEvent::TOURNAMENT_CHANGE, SocketMessageParser::fields(body)); break;
        case 'R': alive = raise(GameEvent::SET_SESSION, SocketMessageParser::session(body)); break;
        case 'P': return true;  // pong: no acknowledgement
        case 'H':
            if (auto triples = SocketMessageParser::achievements(body)) {
                for (const auto& t : *triples) {
                    // Ids stay in the set across reconnects, so an achievement is announced once
                    // in this object's lifetime, even when a later message lists it again.
                    if (!mSetAchievements.insert(t[0]).second) continue;
                    if (!raise(GameEvent::SET_ACHIEVEMENT, std::vector<std::string>{t[0], t[1], t[2]})) return false;
                }
            }
            break;
        // Unknown kinds raise no event, yet they go on to the acknowledgement below.
        default: break;
    }
    if (!alive) return false;
    if (!mSocket.connected()) return true;  // the message closed the connection
    if (auto ack = SocketMessageParser::acknowledgement(message)) {
        sendLine(*ack);
    } else {
        rt::traceWarning(kChannel, "a server message whose first character cannot be acknowledged");
    }
    return true;
}

bool SocketServer::handleAuthAnswer(const SocketMessageParser::Message& message) {
    // Any "A" message ends the wait for an answer, whether it accepts or refuses, so the request
    // is not sent again.
    mTimerAuth.reset();
    const std::string& text = message.text;
    if (text.rfind("AO", 0) == 0) {
        try {
            mCountAddCoins = 0;
            sendLine("p");
            // The ping timer outlives a reconnect. Creating it once keeps its listener single; a
            // second one would double each ping.
            if (!mTimerPing) {
                mTimerPing = std::make_unique<QuibloTimer>(PING_TIME, 0, &mLoop);
                mTimerPing->addEventListener(QuibloTimer::TIMER, [this](rt::Event&) { sendLine("p"); });
            }
            mTimerPing->reset();
            mTimerPing->start();
            // Skips the two letters: "AO17" gives client id 17.
            const int32_t clientId = SocketMessageParser::clientId(std::string_view(text).substr(2));
            rt::traceInfo(kChannel, "authenticated: client id " + std::to_string(clientId));
            return raise(GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER, clientId);
        } catch (const std::exception& e) {
            rt::traceWarning(kChannel, std::string("handling the authentication answer failed: ") + e.what());
            closeConnection();
            return raise(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER);
        }
    }
    // Answers other than "AO" end the connection before their event goes out. handle() then finds
    // the socket closed and sends no acknowledgement.
    closeConnection();
    if (text.rfind("AD", 0) == 0) {
        rt::traceInfo(kChannel, "the account is already connected elsewhere");
        return raise(GameEvent::ERROR_SERVER_DUPLICATE_OPEN);
    }
    if (text.rfind("AX", 0) == 0) {
        rt::traceInfo(kChannel, "the session was taken over elsewhere");
        return raise(GameEvent::ERROR_SERVER_DUPLICATE_CLOSE);
    }
    rt::traceWarning(kChannel, "authentication refused");
    return raise(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER);
}

}  // namespace app
