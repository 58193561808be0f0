/*
 * Joins socket reads of any size into whole lines, keeping only the unfinished piece between calls
 * to feed.
 */
#include "app/slots/frame/MathLineReader.h"

#include "runtime/core/Trace.h"

namespace app {

std::vector<std::string> MathLineReader::feed(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;
        // This line end closes a piece already dropped, so the text before it goes too and the
        // next line counts again.
        if (m_discarding) {
            m_discarding = false;
        } else if (m_pending.empty()) {
            lines.emplace_back(text.substr(start, end - start));
        } else {
            m_pending.append(text.substr(start, end - start));
            lines.push_back(std::move(m_pending));
            m_pending.clear();
        }
        start = end + 1;
    }
    if (m_discarding) return lines;
    m_pending.append(text.substr(start));
    // Only the unfinished rest is measured; a piece of exactly MAX_PENDING bytes is still kept.
    if (m_pending.size() > MAX_PENDING) {
        m_discarding = true;
        rt::traceWarning("math", "a line of more than " + std::to_string(MAX_PENDING) +
                                     " bytes without a line end; dropped");
        m_pending.clear();
    }
    return lines;
}

}  // namespace app
