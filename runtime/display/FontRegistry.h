#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "runtime/display/BitmapFont.h"

namespace rt {

// Bitmap fonts by the name text fields ask for. One registry is shared by the whole display
// list; its version changes with every (un)registration, so text fields that waited for a font
// lay out again.
class FontRegistry {
public:
    static FontRegistry& shared();

    void registerFont(const std::string& name, std::shared_ptr<BitmapFont> font);
    bool unregisterFont(const std::string& name);
    std::shared_ptr<BitmapFont> get(const std::string& name) const;
    bool has(const std::string& name) const { return fonts_.count(name) != 0; }
    uint64_t version() const { return version_; }

private:
    std::map<std::string, std::shared_ptr<BitmapFont>> fonts_;
    uint64_t version_ = 1;
};

}  // namespace rt
