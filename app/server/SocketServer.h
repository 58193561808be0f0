#pragma once
#include <any>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/server/SocketMessageParser.h"
#include "app/slots/etc/QuibloTimer.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/net/TcpSocket.h"

namespace app {

// The app socket: the persistent text connection to the application server's socket service.
// It authenticates the account once more, keeps the line alive with pings, acknowledges every
// server message but "P", and turns each message into a GameEvent (the types of GameEvent).
//
// Framing: one arrival of data may hold several "\n"-ended messages, each handled and
// acknowledged on its own (its length counts its line end); an arrival without a line end is
// one message. The answer time-out is armed afresh on every connection. Messages of one
// connection never reach the next.
class SocketServer : public rt::EventDispatcher {
public:
    static constexpr double PING_TIME = 15000;
    static constexpr double MAX_TIME_OUT = 60000;
    static constexpr double MAX_AUTH_TIME_DELAY = 5000;
    static constexpr double RECONNECT_DELAY = 2000;
    static constexpr uint32_t MAX_RECOONECT = 5;
    static constexpr int MAX_CLOSE_TRIES = 3;
    static constexpr double TOURNAMENT_SWITCH_INTERVAL = 1000;
    // Messages handled in one turn of the loop: the rest of a burst waits for the next turns,
    // so frames, timers and the automation channel are served in between. While messages wait,
    // nothing more is read, and the socket stops reading past READ_LIMIT unread bytes.
    static constexpr size_t MESSAGES_PER_TURN = 64;
    // Bytes taken from the socket in one turn: a burst that piled up unread is logged and split
    // a part at a time, cut after a whole line, not all at once.
    static constexpr size_t READ_BYTES_PER_TURN = 16u * 1024u;
    static constexpr size_t READ_LIMIT = 1u << 20;

    explicit SocketServer(rt::EventLoop* loop);
    ~SocketServer() override;

    void setParams(const std::string& host, uint32_t port, uint32_t policyPort);
    // Starts connecting: one attempt now and one at each of MAX_RECOONECT steps RECONNECT_DELAY
    // apart; ERROR_AUTH_ON_SOCKET_SERVER when the last step passes without a connection.
    void connectToServer(bool isRestarted);
    // Sends "a" (or "c" after connectToServer(true)) and the four texts joined by "|"; again once
    // after MAX_AUTH_TIME_DELAY without an "A" message. Texts that cannot go into the line (empty,
    // or with "|", a blank or a control character) send nothing: the connection is closed and
    // ERROR_AUTH_ON_SOCKET_SERVER raised.
    void auth(const std::string& product, const std::string& platform, const std::string& userId,
              const std::string& authKey);
    // Sends "x" while connected, then closes; timers stop. Raises nothing.
    void closeConnection();
    // "s" now and three more times, TOURNAMENT_SWITCH_INTERVAL apart.
    void enabledTournament();
    bool connected() const { return mSocket.connected(); }

    const std::string& host() const { return mHost; }
    uint32_t port() const { return mPort; }
    uint32_t policyPort() const { return mPolicyPort; }
    bool isStartConnect() const { return mIsStartConnect; }
    bool isConnecting() const { return mTimerConnection.running(); }
    bool isPinging() const { return mTimerPing && mTimerPing->running(); }
    bool isWaitingForAnswer() const { return mTimerTimeOut.running(); }

    // No "|", blank or control character, and not empty.
    static bool isLineSafe(std::string_view text);

private:
    void registerHandlers();
    void unregisterHandlers();
    void tryConnect();
    void onConnectionStep();
    void onConnected();
    void onServerClose();
    void onIoError();
    void onSecurityError();
    void onData();
    // Handles up to MESSAGES_PER_TURN waiting messages, then hands the rest to the next turn.
    void handleWaiting();
    void continueNextTurn();
    // False when this object was destroyed by a listener.
    bool handle(const SocketMessageParser::Message& message);
    bool handleAuthAnswer(const SocketMessageParser::Message& message);
    void sendLine(const std::string& line);
    void onAnswerTimeOut();
    bool raise(const char* type, std::any data = {});
    void log(const std::string& text) const;

    rt::EventLoop& mLoop;
    rt::TcpSocket mSocket;
    std::string mHost;
    uint32_t mPort = 0;
    uint32_t mPolicyPort = 0;
    bool mIsRestarted = false;
    bool mIsStartConnect = false;
    std::string mAuthRequest;
    uint32_t mCountAddCoins = 0;
    std::string mLastStrWin;
    std::set<std::string> mSetAchievements;
    int mTryCloseCount = 0;
    QuibloTimer mTimerConnection;
    QuibloTimer mTimerTimeOut;
    std::unique_ptr<QuibloTimer> mTimerAuth;
    std::unique_ptr<QuibloTimer> mTimerPing;
    std::vector<rt::Subscription> mHandlers;
    std::vector<rt::Timer> mTournamentSends;
    std::deque<SocketMessageParser::Message> mWaiting;  // read, not handled yet
    std::string mUnfinished;                            // the start of a line that the read bound cut, read on next
    bool mContinuePosted = false;
};

}  // namespace app
