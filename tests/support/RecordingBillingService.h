#pragma once
#include <string>
#include <vector>

#include "runtime/services/BillingService.h"

namespace testsupport {

// Records set-up requests; the test plays the store's answers with failSetup().
class RecordingBillingService final : public rt::BillingService {
public:
    bool supported = true;
    std::vector<std::vector<std::string>> setups;  // the public keys of each startSetup

    bool isSupported() const override { return supported; }
    void startSetup(const std::vector<std::string>& publicKeys) override { setups.push_back(publicKeys); }

    void failSetup(const std::string& why = "test failure") { dispatchEventWith(SETUP_FAILED, false, why); }
};

}  // namespace testsupport
