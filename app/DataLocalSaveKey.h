#pragma once
#include <string>

namespace app {

// A key of the local key-value store. A temporary key bypasses the archive and lives in the
// small per-key shared store instead.
class DataLocalSaveKey {
public:
    explicit DataLocalSaveKey(std::string keyString_, bool isTempValue_ = false)
        : keyString(std::move(keyString_)), isTempValue(isTempValue_) {}

    std::string keyString;
    bool isTempValue = false;
};

}  // namespace app
