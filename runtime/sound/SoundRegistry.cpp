/*
 * Keeps sounds in a map ordered by name; the pointer find() returns points into that map and holds
 * until the name is removed.
 */
#include "runtime/sound/SoundRegistry.h"

namespace rt {

void SoundRegistry::add(Sound sound) {
    // The key is a copy, so the stored sound keeps its own name.
    std::string key = sound.name;
    sounds_.insert_or_assign(std::move(key), std::move(sound));
}

bool SoundRegistry::has(std::string_view name) const { return sounds_.find(name) != sounds_.end(); }

const Sound* SoundRegistry::find(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

bool SoundRegistry::remove(std::string_view name) {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return false;
    sounds_.erase(it);
    return true;
}

std::vector<std::string> SoundRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(sounds_.size());
    for (const auto& [name, sound] : sounds_) out.push_back(name);
    return out;
}

}  // namespace rt
