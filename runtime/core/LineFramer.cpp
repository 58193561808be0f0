/*
 * Reads collect in one buffer: feed() appends, next() moves head_ past each line it takes, and the
 * taken bytes are erased at the following feed(). An unfinished line that outgrows the limit
 * empties the buffer and sets dropping_, after which feed() discards input up to the next line
 * end.
 */
#include "runtime/core/LineFramer.h"

#include <cstring>
#include <utility>

#include "runtime/core/Trace.h"

namespace rt {

LineFramer::LineFramer(std::string channel, size_t maxLine)
    : channel_(std::move(channel)), maxLine_(maxLine == 0 ? 1 : maxLine) {}

void LineFramer::feed(std::string_view text) {
    if (dropping_) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return;
        dropping_ = false;
        text.remove_prefix(end + 1);
    }
    if (text.empty()) return;
    // Taken lines leave the buffer before it grows, so it holds at most the unfinished line and
    // one read; the move is amortised over the lines taken.
    if (head_ > 0) {
        // scanned_ counts from head_, not from the buffer's start, so it stays right across this
        // erase.
        buffer_.erase(0, head_);
        head_ = 0;
    }
    buffer_.append(text);
}

std::optional<std::string_view> LineFramer::next() {
    while (head_ < buffer_.size()) {
        const char* base = buffer_.data() + head_;
        const size_t left = buffer_.size() - head_;
        const auto* nl = static_cast<const char*>(std::memchr(base + scanned_, '\n', left - scanned_));
        if (nl == nullptr) {
            // The next search starts here: after "abc" without an end, scanned_ is 3 and only
            // newly fed bytes are searched.
            scanned_ = left;
            // A piece of exactly maxLine_ bytes is kept, since its line end may be the next byte.
            if (left > maxLine_) startDropping();
            return std::nullopt;
        }
        const auto length = static_cast<size_t>(nl - base);
        head_ += length + 1;
        scanned_ = 0;
        if (length > maxLine_) {
            ++dropped_;
            traceWarning(channel_, "a line of " + std::to_string(length) + " bytes, more than " +
                                       std::to_string(maxLine_) + "; dropped");
            continue;
        }
        return std::string_view(base, length);
    }
    return std::nullopt;
}

void LineFramer::startDropping() {
    traceWarning(channel_, "a line of more than " + std::to_string(maxLine_) + " bytes without a line end; dropped");
    dropping_ = true;
    ++dropped_;
    buffer_.clear();
    head_ = 0;
    scanned_ = 0;
}

void LineFramer::clear() {
    buffer_.clear();
    head_ = 0;
    scanned_ = 0;
    dropping_ = false;
}

std::string_view LineFramer::pending() const { return std::string_view(buffer_).substr(head_); }

}  // namespace rt
