#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/sound/Sound.h"

namespace rt {

// Sounds by name. Adding a name again replaces the earlier sound.
class SoundRegistry {
public:
    void add(Sound sound);
    bool has(std::string_view name) const;
    const Sound* find(std::string_view name) const;
    bool remove(std::string_view name);
    std::vector<std::string> names() const;
    size_t size() const { return sounds_.size(); }

private:
    std::map<std::string, Sound, std::less<>> sounds_;
};

}  // namespace rt
