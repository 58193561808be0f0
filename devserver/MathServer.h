#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "devserver/MathConnection.h"
#include "devserver/ScriptStep.h"
#include "devserver/SlotMath.h"
#include "devserver/TcpListener.h"
#include "runtime/core/Lifetime.h"

namespace devserver {

// The math side of the dev server: the slot math protocol on its own loopback port. It plays
// the session of every built-in machine ("OPEN", "CONF", "HELP", "GTRE", "GETF"), answers
// "PING" with "PONG" and the same token, reads "GALL", "CKHC", "GETC", "GETB", "GETL" and
// "RESE" from its own per-connection state, pushes "addc", "CHID", "TERM", "ERRO" and "PING" on
// demand, and records every line in both directions. The slot outcomes (spins, risk, bonus)
// come from the slot math of the session's machine (SlotMath): "ROTA", "SETL", "NBET", "SETB",
// "SMXB", "TAKE", the bonus and super draws and the risk game ("RISK", "OPCA", "GETW", "ENDR"),
// with a machine's own exchanges from its rules.
//
// Tests script it: the next line of a command can get a given reply, silence, a close or
// garbage instead of the answer, after a real delay.
class MathServer {
public:
    struct Options {
        uint64_t seed = 1;
        int64_t credit = 10000;  // a session's credit when the credit source knows none
        int64_t bet = 1;
        int64_t lines = 9;
    };
    struct Line {
        uint64_t sequence = 0;
        uint64_t connection = 0;
        bool fromClient = true;
        std::string text;  // without its "\n"
    };
    // The account fields (credit, bet, lines, the held win) are the slot math's.
    struct Session : SlotAccount {
        uint64_t connection = 0;
        bool open = true;
        bool closedByClient = false;
        bool opened = false;  // "OPEN" accepted
        std::string game;
        std::string version;
        std::string clientId;
        std::string terminal;
        bool creditLimit = false;
    };
    // The credit of a client id ("gp|<user id>"), when the application side knows the user.
    using CreditSource = std::function<std::optional<int64_t>(const std::string& clientId)>;
    // Told the credit of a client id whenever the slot math changes it.
    using CreditSink = std::function<void(const std::string& clientId, int64_t credit)>;
    // Told of every spin played: the client id, the session's game word and the spin's win.
    using SpinSink = std::function<void(const std::string& clientId, const std::string& game, int64_t win)>;

    static const std::vector<std::string>& gameWords();

    MathServer(boost::asio::io_context& io, Options options);
    explicit MathServer(boost::asio::io_context& io);
    ~MathServer();
    MathServer(const MathServer&) = delete;
    MathServer& operator=(const MathServer&) = delete;

    bool listen(const std::string& host, uint16_t port, std::string* error);
    void close();
    uint16_t port() const { return listener_.port(); }

    void setCreditSource(CreditSource source) { creditSource_ = std::move(source); }
    void setCreditSink(CreditSink sink) { creditSink_ = std::move(sink); }
    // Each settled spin ("ROTA") with its win and its total bet.
    using WinSink = std::function<void(const std::string& clientId, int64_t win, int64_t bet)>;
    void setWinSink(WinSink sink) { winSink_ = std::move(sink); }
    void setSpinSink(SpinSink sink) { spinSink_ = std::move(sink); }
    void setAnswerPings(bool answer) { answerPings_ = answer; }
    // The next line of the command is met by this step instead of the usual answer.
    void script(const std::string& command, ScriptStep step) { scripts_[command].push_back(std::move(step)); }
    void clearScripts() { scripts_.clear(); }

    // ---- pushes to one connection (false when it is not open)
    bool pushLine(uint64_t connection, const std::string& line);
    bool pushRaw(uint64_t connection, const std::string& bytes);
    bool pushAddCredit(uint64_t connection, int64_t credit);
    bool pushChangeId(uint64_t connection, const std::string& clientId);
    bool pushTerm(uint64_t connection, const std::string& argument);
    bool pushError(uint64_t connection, const std::string& command, int code);
    bool pushPing(uint64_t connection, const std::string& token);
    bool drop(uint64_t connection);
    size_t dropAll();
    void setFuse(uint64_t connection, int64_t fuse);
    void setCreditLimit(uint64_t connection, bool reached);
    // The session holds the win, as after a winning spin whose reply a test scripted.
    void holdWin(uint64_t connection, int64_t win);

    // ---- what passed
    const std::vector<Line>& lines() const { return lines_; }
    // The lines a connection sent (fromClient) or received.
    std::vector<std::string> linesOf(uint64_t connection, bool fromClient = true) const;
    // Commands the client sent on a connection, in order.
    std::vector<std::string> commandsOf(uint64_t connection) const;
    void clearLines() { lines_.clear(); }
    std::optional<Session> session(uint64_t connection) const;
    std::vector<Session> sessions() const;
    // The newest connection, 0 before the first.
    uint64_t lastConnection() const { return nextConnection_ - 1; }
    size_t connectionCount() const { return nextConnection_ - 1; }
    size_t openConnections() const;

private:
    struct Peer {
        std::shared_ptr<MathConnection> connection;
        Session session;
    };

    void onAccept(boost::asio::ip::tcp::socket socket);
    void onLine(const std::shared_ptr<MathConnection>& connection, const std::string& line);
    void carryOut(uint64_t connection, const ScriptStep& step, const std::string& command, const std::string& text);
    void answer(Peer& peer, const std::string& command, const std::string& text);
    void reply(Peer& peer, const std::string& line);
    void record(uint64_t connection, bool fromClient, const std::string& text);
    Peer* peer(uint64_t connection);

    Options options_;
    boost::asio::io_context& io_;
    TcpListener listener_;
    std::map<uint64_t, Peer> peers_;
    std::map<std::string, std::deque<ScriptStep>> scripts_;
    std::vector<Line> lines_;
    std::map<uint64_t, std::unique_ptr<boost::asio::steady_timer>> timers_;
    CreditSource creditSource_;
    CreditSink creditSink_;
    SpinSink spinSink_;
    WinSink winSink_;
    std::mt19937_64 random_;
    bool answerPings_ = true;
    uint64_t nextConnection_ = 1;
    uint64_t nextSequence_ = 1;
    uint64_t nextTimer_ = 1;
    rt::Life life_;
};

}  // namespace devserver
