/*
 * Runs the read loop, the write queue and the closing of one socket. Each finished read goes to
 * onBytes() and then starts the next read, while write() feeds a chain that sends one text at a
 * time. All endings meet in shutdown(), and closed_ makes handlers that arrive later return
 * without effect.
 */
#include "devserver/LineConnection.h"

#include <boost/asio/write.hpp>

namespace devserver {

namespace asio = boost::asio;

LineConnection::LineConnection(asio::ip::tcp::socket socket, uint64_t id, size_t maxLine)
    : socket_(std::move(socket)), id_(id), framer_("devserver", maxLine) {}

void LineConnection::start() { readMore(); }

void LineConnection::readMore() {
    if (closed_) return;
    // The captured shared pointer keeps the connection and its read buffer alive while the read is
    // pending.
    socket_.async_read_some(
        asio::buffer(readBuffer_), [self = shared_from_this()](const boost::system::error_code& ec, size_t n) {
            if (self->closed_) return;
            if (ec) {
                self->shutdown(ec == asio::error::eof ? "closed by the client" : ec.message(), true);
                return;
            }
            self->onBytes(std::string_view(self->readBuffer_.data(), n));
            self->readMore();
        });
}

void LineConnection::onBytes(std::string_view bytes) {
    framer_.feed(bytes);
    const size_t droppedBefore = framer_.dropped();
    // closed_ is tested before each line because onLine() may close the connection, and the lines
    // left over must not be delivered then.
    while (!closed_) {
        const auto line = framer_.next();
        if (!line) break;
        onLine(*line);
    }
    if (!closed_ && framer_.dropped() != droppedBefore) shutdown("line too long");
}

void LineConnection::write(std::string bytes) {
    if (closed_) return;
    outbox_.push_back(std::move(bytes));
    if (!writing_) writeNext();
}

void LineConnection::closeWhenWritten() {
    if (closed_) return;
    closeAfterWrite_ = true;
    if (!writing_) onDrained();
}

void LineConnection::writeNext() {
    if (closed_) return;
    if (outbox_.empty()) {
        writing_ = false;
        if (closeAfterWrite_) onDrained();
        return;
    }
    writing_ = true;
    // async_write does not copy the bytes, so the text stays at the front of the queue until the
    // handler pops it; push_back on a deque leaves that element in place.
    asio::async_write(socket_, asio::buffer(outbox_.front()),
                      [self = shared_from_this()](const boost::system::error_code& ec, size_t) {
                          if (self->closed_) return;
                          if (ec) {
                              self->shutdown(ec.message(), true);
                              return;
                          }
                          self->outbox_.pop_front();
                          self->writeNext();
                      });
}

void LineConnection::shutdown(const std::string& why, bool byPeer) {
    if (closed_) return;
    // Set before anything else, so a shutdown() called from within onClosed() returns at once and
    // the close is reported once.
    closed_ = true;
    boost::system::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    outbox_.clear();
    framer_.clear();
    onClosed(why, byPeer);
}

}  // namespace devserver
