/*
 * Accepts a whole hit chain without effect: the building steps drop their arguments, and no state
 * is kept between calls.
 */
#include "app/MyTracker.h"

namespace app {

ITracker& MyTracker::buildView(const std::string&) { return *this; }
ITracker& MyTracker::buildEvent(const std::string&, const std::string&) { return *this; }
ITracker& MyTracker::buildException(bool) { return *this; }
ITracker& MyTracker::withDescription(const std::string&) { return *this; }
void MyTracker::send() {}
std::string MyTracker::getTrackingId() const { return ""; }

}  // namespace app
