/*
 * Fixes the platform to AndroidPlatform, which callers reach through the IPlatform interface.
 */
#include "app/platform/PlatformManager.h"

#include <stdexcept>

#include "app/platform/AndroidPlatform.h"

namespace app {

PlatformManager::PlatformManager() { mPlatform = std::make_unique<AndroidPlatform>(); }

}  // namespace app
