#include "devserver/MathConnection.h"

#include <boost/asio/write.hpp>

namespace devserver {

namespace asio = boost::asio;

MathConnection::MathConnection(asio::ip::tcp::socket socket, uint64_t id, LineHandler onLine, ClosedHandler onClosed)
    : socket_(std::move(socket)), id_(id), onLine_(std::move(onLine)), onClosed_(std::move(onClosed)) {}

void MathConnection::start() {
    readMore();
}

void MathConnection::readMore() {
    if (closed_) return;
    socket_.async_read_some(asio::buffer(readBuffer_), [self = shared_from_this()](const boost::system::error_code& ec,
                                                                                   size_t n) {
        if (self->closed_) return;
        if (ec) {
            self->close(ec == asio::error::eof ? "closed by the client" : ec.message(), true);
            return;
        }
        self->pending_.append(self->readBuffer_.data(), n);
        size_t start = 0;
        while (!self->closed_) {
            const size_t end = self->pending_.find('\n', start);
            if (end == std::string::npos) break;
            std::string line = self->pending_.substr(start, end - start);
            start = end + 1;
            if (self->onLine_) self->onLine_(self, line);
        }
        if (self->closed_) return;
        self->pending_.erase(0, start);
        if (self->pending_.size() > kMaxLine) {
            self->close("line too long");
            return;
        }
        self->readMore();
    });
}

void MathConnection::send(std::string bytes) {
    if (closed_ || closeAfterWrite_ || bytes.empty()) return;
    outbox_.push_back(std::move(bytes));
    if (!writing_) writeNext();
}

void MathConnection::closeAfterSending() {
    if (closed_) return;
    closeAfterWrite_ = true;
    if (!writing_) close("closed by the server");
}

void MathConnection::writeNext() {
    if (closed_) return;
    if (outbox_.empty()) {
        writing_ = false;
        if (closeAfterWrite_) close("closed by the server");
        return;
    }
    writing_ = true;
    asio::async_write(socket_, asio::buffer(outbox_.front()),
                      [self = shared_from_this()](const boost::system::error_code& ec, size_t) {
                          if (self->closed_) return;
                          if (ec) {
                              self->close(ec.message(), true);
                              return;
                          }
                          self->outbox_.pop_front();
                          self->writeNext();
                      });
}

void MathConnection::close(const std::string& why, bool byClient) {
    if (closed_) return;
    closed_ = true;
    boost::system::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    outbox_.clear();
    onLine_ = nullptr;
    auto onClosed = std::move(onClosed_);
    if (onClosed) onClosed(id_, byClient, why);
}

}  // namespace devserver
