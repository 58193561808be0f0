/*
 * Keeps the current user id and uses the offers settings only to trace, at construction, that
 * configured videos have no network on this build.
 */
#include "app/controller/MinimalOffersManager.h"

#include "runtime/core/Trace.h"

namespace app {

MinimalOffersManager::MinimalOffersManager(std::string userId, const rt::Value& offers) : mUserId(std::move(userId)) {
    if (offers.isMap() && offers.size() > 0)
        rt::traceInfo("offers", "rewarded videos are configured, but no video network exists on this build");
}

void MinimalOffersManager::refreshData(const std::string& userId, const rt::Value&) { mUserId = userId; }

}  // namespace app
