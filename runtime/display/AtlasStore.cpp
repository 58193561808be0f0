/*
 * Keeps atlases and single textures in two vectors in registration order and resolves names by
 * walking them from the front, so position decides which of two equal names wins. A lookup tries
 * the single textures first and then asks the atlases one after another. The prefix queries gather
 * names from both vectors and resolve them through that same lookup.
 */
#include "runtime/display/AtlasStore.h"

#include <algorithm>
#include <set>

#include "runtime/display/TextNumbers.h"

namespace rt {

void AtlasStore::addAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas) {
    if (!atlas) return;
    for (auto& [n, a] : atlases_) {
        if (n == name) {
            // Assigning in place keeps the old position, so the new atlas inherits the precedence
            // of the one it replaces.
            a = std::move(atlas);
            return;
        }
    }
    atlases_.emplace_back(name, std::move(atlas));
}

bool AtlasStore::removeAtlas(const std::string& name) {
    return std::erase_if(atlases_, [&](const auto& e) { return e.first == name; }) != 0;
}

std::shared_ptr<TextureAtlas> AtlasStore::getAtlas(const std::string& name) const {
    for (const auto& [n, a] : atlases_) {
        if (n == name) return a;
    }
    return nullptr;
}

std::vector<std::string> AtlasStore::atlasNames() const {
    std::vector<std::string> out;
    for (const auto& e : atlases_) out.push_back(e.first);
    return out;
}

void AtlasStore::addTexture(const std::string& name, TexturePtr texture) {
    if (!texture) return;
    for (auto& [n, t] : textures_) {
        if (n == name) {
            t = std::move(texture);
            return;
        }
    }
    textures_.emplace_back(name, std::move(texture));
}

bool AtlasStore::removeTexture(const std::string& name) {
    return std::erase_if(textures_, [&](const auto& e) { return e.first == name; }) != 0;
}

TexturePtr AtlasStore::getTexture(const std::string& name) const {
    for (const auto& [n, t] : textures_) {
        if (n == name) return t;
    }
    for (const auto& [n, a] : atlases_) {
        if (TexturePtr t = a->getTexture(name)) return t;
    }
    return nullptr;
}

std::vector<std::string> AtlasStore::getTextureNames(std::string_view prefix) const {
    std::set<std::string> names;
    for (const auto& [n, t] : textures_) {
        // A name shorter than prefix yields a shorter view and fails the comparison; an empty
        // prefix matches every name.
        if (std::string_view(n).substr(0, prefix.size()) == prefix) names.insert(n);
    }
    for (const auto& [n, a] : atlases_) {
        for (std::string& r : a->getNames(prefix)) names.insert(std::move(r));
    }
    std::vector<std::string> out(names.begin(), names.end());
    // The set drops names held in several places but orders them by byte value, hence the second
    // sort.
    std::sort(out.begin(), out.end(), textnum::nameLessIgnoringCase);
    return out;
}

std::vector<TexturePtr> AtlasStore::getTextures(std::string_view prefix) const {
    std::vector<TexturePtr> out;
    // Going through getTexture gives a shared name the same winner as a direct lookup.
    for (const std::string& n : getTextureNames(prefix)) out.push_back(getTexture(n));
    return out;
}

}  // namespace rt
