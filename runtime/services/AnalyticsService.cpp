/*
 * Builds analytics hits and appends them as JSON lines to a log file. The file is opened by the
 * first send, not by the constructor, and stays open for later hits. A failure to create, open or
 * write sets failed_, which nothing resets, so later hits are dropped without another warning.
 */
#include "runtime/services/AnalyticsService.h"

#include <system_error>
#include <utility>

#include "runtime/core/Trace.h"
#include "runtime/value/Value.h"

namespace rt {

namespace {
constexpr std::string_view kAnalyticsTrace = "analytics";
}

AnalyticsHit AnalyticsHit::screenView(std::string name) {
    AnalyticsHit hit;
    hit.type = AnalyticsHitType::ScreenView;
    hit.screenName = std::move(name);
    return hit;
}

AnalyticsHit AnalyticsHit::event(std::string category, std::string action) {
    AnalyticsHit hit;
    hit.type = AnalyticsHitType::Event;
    hit.category = std::move(category);
    hit.action = std::move(action);
    return hit;
}

AnalyticsHit AnalyticsHit::exception(bool fatal, std::string description) {
    AnalyticsHit hit;
    hit.type = AnalyticsHitType::Exception;
    hit.fatal = fatal;
    hit.description = std::move(description);
    return hit;
}

// These names are written to the log as "t", so changing one changes the file's format.
const char* analyticsHitTypeName(AnalyticsHitType type) {
    switch (type) {
        case AnalyticsHitType::ScreenView: return "screenview";
        case AnalyticsHitType::Event: return "event";
        case AnalyticsHitType::Exception: return "exception";
    }
    return "unknown";
}

// path_ is built from the member directory_, since the parameter has been moved from by then;
// directory_ must therefore stay declared before path_.
LogFileAnalyticsService::LogFileAnalyticsService(std::filesystem::path directory)
    : directory_(std::move(directory)), path_(directory_ / FILE_NAME) {}

bool LogFileAnalyticsService::ensureOpen() {
    // An open stream wins over failed_, so whoever sets failed_ must also leave the stream closed.
    if (out_.is_open()) return true;
    if (failed_) return false;
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) {
        failed_ = true;
        traceWarning(kAnalyticsTrace, "cannot create " + directory_.string() + ": " + ec.message());
        return false;
    }
    // Append mode keeps the hits of earlier runs; binary mode keeps the line end a bare LF on
    // every platform.
    out_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
    if (!out_.is_open()) {
        failed_ = true;
        traceWarning(kAnalyticsTrace, "cannot open " + path_.string() + "; hits are dropped");
        return false;
    }
    return true;
}

void LogFileAnalyticsService::send(std::string_view trackingId, const AnalyticsHit& hit) {
    if (!ensureOpen()) return;
    const Value line = Value::makeMap({{"tid", trackingId}, {"t", analyticsHitTypeName(hit.type)}});
    switch (hit.type) {
        case AnalyticsHitType::ScreenView: line.set("screen", hit.screenName); break;
        case AnalyticsHitType::Event:
            line.set("category", hit.category);
            line.set("action", hit.action);
            break;
        case AnalyticsHitType::Exception:
            line.set("fatal", hit.fatal);
            line.set("description", hit.description);
            break;
    }
    // Invalid UTF-8 (an error text from outside) is replaced, so the hit stays writable.
    out_ << line.toJsonText().value_or("{}") << '\n';
    // Flushing for each hit lets the test below see a write error at once instead of at some later
    // hit.
    out_.flush();
    if (!out_) {
        failed_ = true;
        out_.close();
        traceWarning(kAnalyticsTrace, "cannot write " + path_.string() + "; hits are dropped");
    }
}

}  // namespace rt
