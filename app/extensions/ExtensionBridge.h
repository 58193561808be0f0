#pragma once
#include <memory>

#include "runtime/services/NativeBridge.h"

namespace app {

// The native bridge that the device bridges open their contexts on: the desktop bridge
// unless another is set (the device build's, or a test's scripted one). Each bridge takes
// the one in force when it opens its context.
class ExtensionBridge {
public:
    static std::shared_ptr<rt::NativeBridge> get();
    // Null restores the desktop bridge.
    static void set(std::shared_ptr<rt::NativeBridge> bridge);
};

}  // namespace app
