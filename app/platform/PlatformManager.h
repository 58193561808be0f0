#pragma once
#include <memory>
#include <string>

#include "app/platform/IPlatform.h"

namespace app {

// Holds the one platform description of the build.
class PlatformManager {
public:
    static PlatformManager& getInstance();

    // Refused outside getInstance with the singletons' error.
    PlatformManager();
    PlatformManager(const PlatformManager&) = delete;
    PlatformManager& operator=(const PlatformManager&) = delete;

    std::string toString() const { return "[object PlatformManager]"; }

    IPlatform& getPlatform() const { return *mPlatform; }

private:
    std::unique_ptr<IPlatform> mPlatform;

    static bool mOkToCreate;
    static PlatformManager* mInstance;
};

}  // namespace app
