#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Splits what the math socket reads into lines. The piece after the last "\n" of a read is
// kept until its line end arrives, so a line that the server's sending split between two reads
// (or inside a multi-byte character) is handled once, whole. A piece that grows past
// MAX_PENDING bytes without a line end is no line of this protocol: it is dropped, and so is
// the rest of it up to its line end.
class MathLineReader {
public:
    static constexpr size_t MAX_PENDING = 1u << 20;

    // The lines completed by this text, in order, without their "\n".
    std::vector<std::string> feed(std::string_view text);
    const std::string& pending() const { return m_pending; }
    // A new connection starts without the old one's unfinished piece.
    void clear() {
        m_pending.clear();
        m_discarding = false;
    }

private:
    std::string m_pending;
    bool m_discarding = false;
};

}  // namespace app
