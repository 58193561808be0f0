#pragma once
#include <memory>
#include <string>

#include "app/platform/IPlatform.h"
#include "runtime/core/Singleton.h"

namespace app {

// Holds the one platform description of the build.
class PlatformManager : public rt::Singleton<PlatformManager> {
public:
    std::string toString() const { return "[object PlatformManager]"; }

    IPlatform& getPlatform() const { return *mPlatform; }

private:
    friend class rt::Singleton<PlatformManager>;
    PlatformManager();

    std::unique_ptr<IPlatform> mPlatform;
};

}  // namespace app
