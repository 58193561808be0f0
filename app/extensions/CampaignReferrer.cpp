/*
 * Opens the native referrer context once, in the constructor, and turns the native half's statuses
 * into CampaignReferrerEvents. A request leaves through getReferrer and its answer comes back
 * separately through onStatus, so a listener has to be added before asking. Without a context a
 * request does nothing and no event follows it.
 */
#include "app/extensions/CampaignReferrer.h"

#include <stdexcept>

#include "app/extensions/CampaignReferrerEvent.h"
#include "app/extensions/ExtensionBridge.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {
constexpr const char* kReferrerTrace = "CampaignReferrer";
}  // namespace

CampaignReferrer::CampaignReferrer() {
    bridge_ = ExtensionBridge::get();
    try {
        hasContext_ = bridge_->openContext(EXTENSION_ID, "");
    } catch (const rt::NativeBridgeError& e) {
        rt::traceWarning(kReferrerTrace, e.what());
        hasContext_ = false;
    }
    if (hasContext_) {
        statusListener_ = bridge_->listenStatus(EXTENSION_ID, [this](const rt::NativeStatus& s) { onStatus(s); });
    }
}

void CampaignReferrer::getReferrer() {
    if (!hasContext_) return;
    try {
        bridge_->call(EXTENSION_ID, "getReferrer", {});
    } catch (const rt::NativeBridgeError& e) {
        rt::traceWarning(kReferrerTrace, std::string("getReferrer failed: ") + e.what());
    }
}

void CampaignReferrer::onStatus(const rt::NativeStatus& status) {
    const char* type = nullptr;
    if (status.code == "REFERRER_RECEIVED_SUCCESSFUL") type = CampaignReferrerEvent::REFERRER_RECEIVED_SUCCESSFUL;
    if (status.code == "REFERRER_RECEIVED_FAILED") type = CampaignReferrerEvent::REFERRER_RECEIVED_FAILED;
    // A code that matches neither outcome is dropped. For both outcomes the level travels on
    // unchanged as the event's data.
    if (!type) return;
    CampaignReferrerEvent event(type, status.level);
    dispatchEvent(event);
}

}  // namespace app
