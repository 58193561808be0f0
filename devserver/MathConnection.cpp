/*
 * Passes the lines and the close of one connection on to two handlers supplied by its owner.
 */
#include "devserver/MathConnection.h"

namespace devserver {

MathConnection::MathConnection(boost::asio::ip::tcp::socket socket, uint64_t id, LineHandler onLine,
                               ClosedHandler onClosed)
    : LineConnection(std::move(socket), id, kMaxLine), onLine_(std::move(onLine)), onClosed_(std::move(onClosed)) {}

void MathConnection::send(std::string bytes) {
    // Once a close is pending new bytes are refused, so the queue can only shrink towards it.
    if (closing() || bytes.empty()) return;
    write(std::move(bytes));
}

void MathConnection::onLine(std::string_view line) {
    if (onLine_) onLine_(selfAs<MathConnection>(), std::string(line));
}

void MathConnection::onClosed(const std::string& why, bool byPeer) {
    onLine_ = nullptr;
    // Moved to a local, so the handler's captures are released when this call ends.
    auto onClosed = std::move(onClosed_);
    if (onClosed) onClosed(id(), byPeer, why);
}

}  // namespace devserver
