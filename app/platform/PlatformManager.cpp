#include "app/platform/PlatformManager.h"

#include <stdexcept>

#include "app/platform/AndroidPlatform.h"

namespace app {

bool PlatformManager::mOkToCreate = false;
PlatformManager* PlatformManager::mInstance = nullptr;

PlatformManager& PlatformManager::getInstance() {
    if (!mInstance) {
        mOkToCreate = true;
        try {
            // Lives to the end of the process, like the purchase interface it hands out.
            mInstance = new PlatformManager();
        } catch (...) {
            mOkToCreate = false;
            throw;
        }
        mOkToCreate = false;
    }
    return *mInstance;
}

PlatformManager::PlatformManager() {
    if (!mOkToCreate)
        throw std::logic_error("Error: " + toString() + " is not a singleton and must be " +
                               "accessed with the getInstance() method");
    mPlatform = std::make_unique<AndroidPlatform>();
}

}  // namespace app
