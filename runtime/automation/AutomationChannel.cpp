#include "runtime/automation/AutomationChannel.h"

#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <deque>
#include <istream>

#include "runtime/core/Trace.h"

namespace rt {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
constexpr const char* kChannel = "automation";
}

class AutomationChannel::Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, AutomationChannel& owner, std::shared_ptr<bool> ownerAlive)
        : socket_(std::move(socket)), buffer_(kMaxLineBytes), owner_(owner), ownerAlive_(std::move(ownerAlive)) {}

    void start() { readLine(); }
    void close() {
        boost::system::error_code ec;
        socket_.close(ec);
    }
    bool open() const { return socket_.is_open(); }

private:
    void readLine() {
        auto self = shared_from_this();
        asio::async_read_until(socket_, buffer_, '\n', [self](const boost::system::error_code& ec, size_t n) {
            if (ec) {
                if (ec == asio::error::not_found) {
                    self->queue(R"({"ok":false,"error":"request line too long"})");
                }
                self->closeAfterWrites_ = true;
                if (self->pending_.empty()) self->close();
                return;
            }
            std::string line(static_cast<size_t>(n), '\0');
            std::istream in(&self->buffer_);
            in.read(line.data(), static_cast<std::streamsize>(n));
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (!*self->ownerAlive_) return;
            if (!line.empty()) self->queue(self->owner_.handleLine(line));
            if (self->socket_.is_open()) self->readLine();
        });
    }

    void queue(std::string answer) {
        answer.push_back('\n');
        pending_.push_back(std::move(answer));
        if (pending_.size() == 1) writeNext();
    }

    void writeNext() {
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(pending_.front()), [self](const boost::system::error_code& ec, size_t) {
            if (ec) {
                self->close();
                return;
            }
            self->pending_.pop_front();
            if (!self->pending_.empty()) {
                self->writeNext();
            } else if (self->closeAfterWrites_) {
                self->close();
            }
        });
    }

    tcp::socket socket_;
    asio::streambuf buffer_;
    AutomationChannel& owner_;
    std::shared_ptr<bool> ownerAlive_;
    std::deque<std::string> pending_;
    bool closeAfterWrites_ = false;
};

AutomationChannel::AutomationChannel(EventLoop& loop) : loop_(loop) {}

AutomationChannel::~AutomationChannel() {
    *alive_ = false;
    close();
}

bool AutomationChannel::listen(const std::string& hostPort, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        traceWarning(kChannel, why);
        return false;
    };
    const auto colon = hostPort.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == hostPort.size())
        return fail("expected HOST:PORT, got \"" + hostPort + "\"");
    std::string host = hostPort.substr(0, colon);
    const std::string portText = hostPort.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
        return fail("bad port \"" + portText + "\"");
    const unsigned long portValue = std::stoul(portText);
    if (portValue > 65535) return fail("bad port \"" + portText + "\"");
    if (host == "localhost") host = "127.0.0.1";
    boost::system::error_code ec;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) return fail("bad host \"" + host + "\"");
    if (!address.is_loopback()) return fail("the automation channel listens on loopback only, not " + host);

    auto acceptor = std::make_unique<tcp::acceptor>(loop_.io());
    const tcp::endpoint endpoint(address, static_cast<uint16_t>(portValue));
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return fail("cannot listen on " + hostPort + ": " + ec.message());
    port_ = acceptor->local_endpoint().port();
    acceptor_ = std::move(acceptor);
    traceInfo(kChannel, "listening on " + address.to_string() + ":" + std::to_string(port_));
    accept();
    return true;
}

void AutomationChannel::accept() {
    acceptor_->async_accept([this, alive = alive_](const boost::system::error_code& ec, tcp::socket socket) {
        if (!*alive || !acceptor_) return;
        if (!ec) {
            std::erase_if(connections_, [](const auto& c) { return !c->open(); });
            auto c = std::make_shared<Connection>(std::move(socket), *this, alive_);
            connections_.push_back(c);
            c->start();
        }
        if (acceptor_->is_open()) accept();
    });
}

void AutomationChannel::close() {
    if (acceptor_) {
        boost::system::error_code ec;
        acceptor_->close(ec);
        acceptor_.reset();
    }
    for (auto& c : connections_) c->close();
    connections_.clear();
}

void AutomationChannel::addCommand(const std::string& name, Handler handler) {
    handlers_[name] = std::move(handler);
}

std::vector<std::string> AutomationChannel::commands() const {
    std::vector<std::string> names;
    for (const auto& [name, h] : handlers_) names.push_back(name);
    return names;
}

std::string AutomationChannel::handleLine(const std::string& line) {
    nlohmann::json answer = nlohmann::json::object();
    auto refuse = [&](const std::string& why) {
        answer = {{"ok", false}, {"error", why}};
        return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    const nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
    if (request.is_discarded() || !request.is_object()) return refuse("request is not a JSON object");
    const auto cmd = request.find("cmd");
    if (cmd == request.end() || !cmd->is_string()) return refuse("request has no \"cmd\"");
    const auto handler = handlers_.find(cmd->get<std::string>());
    if (handler == handlers_.end()) return refuse("unknown command \"" + cmd->get<std::string>() + "\"");
    try {
        handler->second(request, answer);
        if (!answer.is_object()) answer = nlohmann::json::object();
        if (!answer.contains("ok")) answer["ok"] = true;
    } catch (const CommandError& e) {
        return refuse(e.what());
    } catch (const std::exception& e) {
        traceWarning(kChannel, "command " + cmd->get<std::string>() + " failed: " + e.what());
        return refuse(std::string("command failed: ") + e.what());
    }
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace rt
