#pragma once
#include <memory>

#include "runtime/core/Events.h"
#include "runtime/services/NativeBridge.h"

namespace app {

// The install-referrer bridge. getReferrer asks the native half, which answers at most once
// with a success (the referrer text) or a failure event.
class CampaignReferrer : public rt::EventDispatcher {
public:
    static constexpr const char* EXTENSION_ID = "com.kestrelon.campaignreferrer";
    static constexpr const char* SINGLETON_ERROR = "This is singleton. Use getInstance() for instance creation";

    static CampaignReferrer& getInstance();
    // Ends the instance (at exit); the next getInstance makes a new one.
    static void destroyInstance();

    // Only getInstance may construct; any other construction throws std::logic_error.
    CampaignReferrer();
    ~CampaignReferrer() override;

    void getReferrer();
    bool hasContext() const { return hasContext_; }

private:
    void onStatus(const rt::NativeStatus& status);

    std::shared_ptr<rt::NativeBridge> bridge_;
    bool hasContext_ = false;
    rt::ListenerId statusListener_ = 0;
};

}  // namespace app
