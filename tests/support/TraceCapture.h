#pragma once
#include <string>
#include <vector>

#include "runtime/core/Trace.h"

namespace testsupport {

// Collects the trace output while alive, so tests can check that a fault was reported.
class TraceCapture {
public:
    struct Line {
        rt::TraceLevel level;
        std::string channel;
        std::string message;
    };
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    rt::TraceSink previous_;
};

}  // namespace testsupport
