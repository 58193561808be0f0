/*
 * Answers attribution requests with a failure event posted to the loop, and only traces event
 * reports.
 */
#include "app/controller/DesktopAttributionTracker.h"

#include "runtime/core/Trace.h"

namespace app {

void DesktopAttributionTracker::answerLater(const char* type) {
    // Binding to mLife drops the answer if the tracker goes first. `type` is captured as a bare
    // pointer, so its text must outlive the post.
    mLoop.post(mLife.bind([this, type] { dispatchEventWith(type, false, std::string(NOT_AVAILABLE)); }));
}

void DesktopAttributionTracker::startTracking(const std::string&, const std::string&) {
    answerLater(ATTRIBUTION_FAILURE);
}

void DesktopAttributionTracker::getConversionData() { answerLater(CONVERSION_DATA_FAILED); }

void DesktopAttributionTracker::trackEvent(const std::string& name, const std::string&) {
    rt::traceInfo("attribution", "not reported (no attribution here): " + name);
}

void DesktopAttributionTracker::setCurrencyCode(const std::string&) {}

}  // namespace app
