#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devserver/AppSocketConnection.h"
#include "devserver/ScriptStep.h"
#include "devserver/TcpListener.h"
#include "runtime/core/Lifetime.h"

namespace devserver {

class ApplicationServer;

// The app socket: authentication ("a" or "c" + product|platform|user id|auth key, answered
// "AO" + client id), pings ("p" answered "P"), acknowledgements ("p" + letter + length),
// the close notice "x", the tournament switch "s", and the server's pushes.
class AppSocketServer {
public:
    struct Arrival {
        uint64_t connection = 0;
        int clientId = 0;  // 0 before authentication
        std::string userId;
        std::string line;
    };
    struct Acknowledgement {
        int clientId = 0;
        char letter = 0;
        int64_t length = 0;
    };
    struct Client {
        uint64_t connection = 0;
        int clientId = 0;
        std::string userId;
        bool reconnect = false;
        bool tournamentNews = false;
    };
    using Recorder = std::function<void(const Arrival&)>;

    AppSocketServer(boost::asio::io_context& io, ApplicationServer& app, std::string product, Recorder recorder);
    ~AppSocketServer();
    AppSocketServer(const AppSocketServer&) = delete;
    AppSocketServer& operator=(const AppSocketServer&) = delete;

    bool listen(const std::string& host, uint16_t port, std::string* error);
    void close();
    uint16_t port() const { return listener_.port(); }

    // The next authentications are answered by these steps, one each, before the usual "AO".
    void scriptAuth(ScriptStep step) { authScript_.push_back(std::move(step)); }
    void setAnswerPings(bool answer) { answerPings_ = answer; }
    void setCreditOnAuth(bool push) { creditOnAuth_ = push; }

    // Raw bytes to one authenticated client; false when there is no such client.
    bool sendRaw(int clientId, const std::string& bytes);
    // A line (a "\n" is added when missing) to one client.
    bool sendLine(int clientId, const std::string& line);
    // A line to every authenticated connection of a user; the number reached.
    size_t sendToUser(const std::string& userId, const std::string& line);
    bool drop(int clientId);
    size_t dropAll();

    std::vector<Client> clients() const;
    const std::vector<Acknowledgement>& acknowledgements() const { return acks_; }
    void clearAcknowledgements() { acks_.clear(); }

private:
    struct Session {
        std::shared_ptr<AppSocketConnection> connection;
        bool tournamentNews = false;
    };

    void onAccept(boost::asio::ip::tcp::socket socket);
    void onLine(const std::shared_ptr<AppSocketConnection>& connection, const std::string& line);
    void authenticate(const std::shared_ptr<AppSocketConnection>& connection, const std::string& line);
    void carryOutAuth(const std::weak_ptr<AppSocketConnection>& weak, const ScriptStep& step, const std::string& line);
    void acceptAuth(const std::shared_ptr<AppSocketConnection>& connection, const std::string& userId, bool reconnect);
    std::shared_ptr<AppSocketConnection> byClientId(int clientId) const;

    ApplicationServer& app_;
    std::string product_;
    Recorder recorder_;
    TcpListener listener_;
    boost::asio::io_context& io_;
    std::map<uint64_t, Session> connections_;
    std::deque<ScriptStep> authScript_;
    std::vector<Acknowledgement> acks_;
    std::map<uint64_t, std::unique_ptr<boost::asio::steady_timer>> timers_;
    uint64_t nextTimer_ = 1;
    uint64_t nextConnection_ = 1;
    int nextClientId_ = 1;
    bool answerPings_ = true;
    bool creditOnAuth_ = true;
    rt::Life life_;
};

}  // namespace devserver
