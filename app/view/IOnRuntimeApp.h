#pragma once

namespace app {

// The application object's listener: told of every deactivation at once and of an activation
// as soon as the GPU context is valid.
class IOnRuntimeApp {
public:
    virtual ~IOnRuntimeApp() = default;
    virtual void onActivate() = 0;
    virtual void onDeactivate() = 0;
};

}  // namespace app
