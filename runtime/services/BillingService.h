#pragma once
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"

namespace rt {

// The store's in-app billing on the device. Answers arrive as events on the loop thread after
// the call that asked has returned.
//
// Events:
//   SETUP_FAILED  the billing could not be set up; data: std::string, why
class BillingService : public EventDispatcher {
public:
    static constexpr const char* SETUP_FAILED = "billingSetupFailed";

    // Whether this device has a store billing at all.
    virtual bool isSupported() const = 0;
    // Connects to the store's billing; the public keys check purchases on the device.
    virtual void startSetup(const std::vector<std::string>& publicKeys) = 0;
};

// The desktop side: there is no store here, so every set-up fails, on the next turn of the
// loop (without a loop, at once: nothing else could deliver it).
class DesktopBillingService final : public BillingService {
public:
    static constexpr const char* NOT_SUPPORTED = "in-app billing is not available on this device";

    explicit DesktopBillingService(EventLoop* loop) : loop_(loop) {}

    bool isSupported() const override { return false; }
    void startSetup(const std::vector<std::string>& publicKeys) override;

private:
    EventLoop* loop_;
};

}  // namespace rt
