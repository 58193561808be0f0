#include "app/extensions/ExtensionBridge.h"

#include <utility>

namespace app {

namespace {
std::shared_ptr<rt::NativeBridge>& current() {
    static std::shared_ptr<rt::NativeBridge> bridge;
    return bridge;
}
}  // namespace

std::shared_ptr<rt::NativeBridge> ExtensionBridge::get() {
    auto& bridge = current();
    if (!bridge) bridge = std::make_shared<rt::DesktopNativeBridge>();
    return bridge;
}

void ExtensionBridge::set(std::shared_ptr<rt::NativeBridge> bridge) { current() = std::move(bridge); }

}  // namespace app
