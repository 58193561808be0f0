#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/services/NativeBridge.h"

namespace rt {
class Application;
class EventLoop;
}  // namespace rt

namespace app {

// The native bridge that the device bridges open their contexts on: the desktop bridge
// unless another is set (the device build's, or a test's scripted one). Each bridge takes
// the one in force when it opens its context.
class ExtensionBridge {
public:
    static std::shared_ptr<rt::NativeBridge> get();
    // Null restores the desktop bridge.
    static void set(std::shared_ptr<rt::NativeBridge> bridge);

    // What the bridges need of the platform besides native calls: the loop their delayed calls
    // run on, the application whose URL invocations they hear, and the system's opener of
    // addresses. Null (none) where the application has not set them.
    static void setEnvironment(rt::EventLoop* loop, rt::Application* application,
                               std::function<bool(const std::string& url)> openUrl);
    static rt::EventLoop* loop();
    static rt::Application* application();
    // False when there is no opener or it refused the address.
    static bool openUrl(const std::string& url);
};

}  // namespace app
