#include "runtime/services/BillingService.h"

#include <memory>
#include <string>

namespace rt {

void DesktopBillingService::startSetup(const std::vector<std::string>&) {
    auto report = [this] { dispatchEventWith(SETUP_FAILED, false, std::string(NOT_SUPPORTED)); };
    if (!loop_) {
        report();
        return;
    }
    std::weak_ptr<bool> alive = lifeToken();
    loop_->post([alive, report] {
        if (!alive.expired()) report();
    });
}

}  // namespace rt
