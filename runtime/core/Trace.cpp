/*
 * A message goes either to the installed sink, which gets every level, or to stderr, where the
 * threshold filters it. Both settings are function-local statics, built on first use, so tracing
 * also works during static initialisation of other files.
 */
#include "runtime/core/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rt {
namespace {

TraceLevel initialThreshold() {
    const char* env = std::getenv("TOLVANE_TRACE");
    if (env != nullptr && std::strcmp(env, "debug") == 0) return TraceLevel::Debug;
    if (env != nullptr && std::strcmp(env, "quiet") == 0) return TraceLevel::Error;
    return TraceLevel::Info;
}

TraceSink& sink() {
    static TraceSink s;
    return s;
}

TraceLevel& threshold() {
    // The environment is read once, on first use; a later setTraceThreshold() overrides it.
    static TraceLevel t = initialThreshold();
    return t;
}

}  // namespace

const char* traceLevelName(TraceLevel level) {
    switch (level) {
        case TraceLevel::Debug: return "debug";
        case TraceLevel::Info: return "info";
        case TraceLevel::Warning: return "warning";
        case TraceLevel::Error: return "error";
    }
    return "?";
}

void trace(TraceLevel level, std::string_view channel, std::string_view message) {
    if (sink()) {
        sink()(level, channel, message);
        return;
    }
    if (level < threshold()) return;
    // The precision arguments bound the output, because a string_view need not end in a NUL.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", traceLevelName(level), static_cast<int>(channel.size()), channel.data(),
                 static_cast<int>(message.size()), message.data());
}

TraceSink setTraceSink(TraceSink s) {
    TraceSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void setTraceThreshold(TraceLevel level) { threshold() = level; }

}  // namespace rt
