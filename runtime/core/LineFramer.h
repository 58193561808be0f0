#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Cuts a byte stream into "\n"-ended lines. What follows the last line end of a read is kept
// until its end arrives, so a line split between reads (or inside a multi-byte character) comes
// out once, whole. Lines are views into the framer's own buffer, without their "\n"; a view
// stays valid until the next feed() or clear().
//
// One overflow rule: a line longer than maxLine bytes is no line of the protocol. It is dropped
// with a warning, whether its end came in the same read or never comes; the bytes up to its
// line end go with it.
//
// Take the lines after each feed(); a handler may feed() or clear() meanwhile (the line it holds
// is then no longer valid, the next one is).
class LineFramer {
public:
    static constexpr size_t kDefaultMaxLine = 64 * 1024;

    // `channel` names the stream in the trace.
    explicit LineFramer(std::string channel = "lines", size_t maxLine = kDefaultMaxLine);

    // Adds a read. Lines not yet taken are kept.
    void feed(std::string_view text);
    // The next complete line, or none until more arrives.
    std::optional<std::string_view> next();
    // A new connection starts without the old one's unfinished piece.
    void clear();

    // Bytes not yet taken: the unfinished line once every line is taken (nothing while one is
    // being dropped).
    std::string_view pending() const;
    size_t maxLine() const { return maxLine_; }
    // Overlong lines dropped so far.
    size_t dropped() const { return dropped_; }

private:
    void startDropping();

    std::string channel_;
    size_t maxLine_;
    std::string buffer_;
    size_t head_ = 0;        // start of the first line not taken
    size_t scanned_ = 0;     // bytes from head_ already known to hold no "\n"
    bool dropping_ = false;  // inside an overlong line: everything up to the next "\n" goes
    size_t dropped_ = 0;
};

}  // namespace rt
