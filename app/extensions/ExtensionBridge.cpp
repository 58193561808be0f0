/*
 * Keeps the bridge in force and the platform hooks in function-local statics, each made at first
 * use. An empty bridge slot is filled on demand, so a replacement has to be set before callers
 * take theirs: whoever stored the earlier pointer keeps using it.
 */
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

namespace {
struct Environment {
    rt::EventLoop* loop = nullptr;
    rt::Application* application = nullptr;
    std::function<bool(const std::string&)> openUrl;
};
Environment& environment() {
    static Environment e;
    return e;
}
}  // namespace

void ExtensionBridge::setEnvironment(rt::EventLoop* loop, rt::Application* application,
                                     std::function<bool(const std::string& url)> openUrl) {
    // Replaces all three hooks together, so a null passed for one clears what an earlier call had
    // set.
    environment() = Environment{loop, application, std::move(openUrl)};
}

rt::EventLoop* ExtensionBridge::loop() { return environment().loop; }

rt::Application* ExtensionBridge::application() { return environment().application; }

bool ExtensionBridge::openUrl(const std::string& url) {
    const auto& open = environment().openUrl;
    // An empty std::function would throw when called, hence the test first.
    return open && open(url);
}

void ExtensionBridge::set(std::shared_ptr<rt::NativeBridge> bridge) { current() = std::move(bridge); }

}  // namespace app
