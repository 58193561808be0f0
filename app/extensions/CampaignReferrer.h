#pragma once
#include <memory>

#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/core/Singleton.h"
#include "runtime/services/NativeBridge.h"

namespace app {

// The install-referrer bridge. getReferrer asks the native half, which answers at most once
// with a success (the referrer text) or a failure event.
class CampaignReferrer : public rt::Singleton<CampaignReferrer>, public rt::EventDispatcher {
public:
    static constexpr const char* EXTENSION_ID = "com.kestrelon.campaignreferrer";

    void getReferrer();
    bool hasContext() const { return hasContext_; }

private:
    friend class rt::Singleton<CampaignReferrer>;
    CampaignReferrer();

    void onStatus(const rt::NativeStatus& status);

    std::shared_ptr<rt::NativeBridge> bridge_;
    bool hasContext_ = false;
    rt::Subscription statusListener_;
};

}  // namespace app
