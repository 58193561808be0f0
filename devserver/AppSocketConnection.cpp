/*
 * Bytes from the socket pass through the base class's line framing to onLine(), which hands
 * finished lines to the owner's handler, while onBytes() also picks out a policy request that no
 * line end will ever complete.
 */
#include "devserver/AppSocketConnection.h"

namespace devserver {

namespace {
constexpr std::string_view kPolicyRequest = "<policy-file-request/>";
}  // namespace

AppSocketConnection::AppSocketConnection(boost::asio::ip::tcp::socket socket, uint64_t id, LineHandler onLine,
                                         ClosedHandler onClosed)
    : LineConnection(std::move(socket), id, kMaxLine), onLine_(std::move(onLine)), onClosed_(std::move(onClosed)) {}

void AppSocketConnection::send(std::string bytes) {
    if (closing() || bytes.empty()) return;
    write(std::move(bytes));
}

void AppSocketConnection::onBytes(std::string_view bytes) {
    LineConnection::onBytes(bytes);
    if (!isOpen()) return;
    // A Flash-style policy request ends with a NUL, not a line end.
    const std::string_view pending = framer().pending();
    if (pending.substr(0, kPolicyRequest.size()) == kPolicyRequest && pending.find('\0') != std::string_view::npos) {
        framer().clear();
        // The constant is passed rather than the pending view, because clear() has just dropped
        // the bytes that view refers to, along with anything after the NUL.
        onLine(kPolicyRequest);
    }
}

void AppSocketConnection::onLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (onLine_) onLine_(selfAs<AppSocketConnection>(), std::string(line));
}

void AppSocketConnection::onClosed(const std::string& why, bool /*byPeer*/) {
    onLine_ = nullptr;
    // Moved out first, so the owner is told at most once.
    auto onClosed = std::move(onClosed_);
    if (onClosed) onClosed(id(), why);
}

}  // namespace devserver
