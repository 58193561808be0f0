#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace rt {

// The platform's trace output: diagnostics for developers (never the debug log of the lobby).
// Goes to stderr unless a sink is installed; tests install one to read what was reported.
enum class TraceLevel { Debug, Info, Warning, Error };

using TraceSink = std::function<void(TraceLevel, std::string_view channel, std::string_view message)>;

void trace(TraceLevel level, std::string_view channel, std::string_view message);
inline void traceInfo(std::string_view channel, std::string_view message) { trace(TraceLevel::Info, channel, message); }
inline void traceWarning(std::string_view channel, std::string_view message) {
    trace(TraceLevel::Warning, channel, message);
}
inline void traceError(std::string_view channel, std::string_view message) {
    trace(TraceLevel::Error, channel, message);
}

// Replaces the sink; returns the previous one. An empty sink restores stderr.
TraceSink setTraceSink(TraceSink sink);
// Lowest level written to stderr by the default sink (Info unless TOLVANE_TRACE=debug).
void setTraceThreshold(TraceLevel level);

const char* traceLevelName(TraceLevel level);

}  // namespace rt
