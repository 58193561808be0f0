#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/display/TextureAtlas.h"

namespace rt {

// Atlases (and single textures) registered by name, searched together: a region is found by its
// name in whichever atlas holds it, and a frame sequence by a name prefix over all atlases.
// Where two atlases hold one name, the one registered first answers.
class AtlasStore {
public:
    // Registering under a taken name replaces that atlas.
    void addAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas);
    bool removeAtlas(const std::string& name);
    std::shared_ptr<TextureAtlas> getAtlas(const std::string& name) const;
    std::vector<std::string> atlasNames() const;

    void addTexture(const std::string& name, TexturePtr texture);
    bool removeTexture(const std::string& name);

    // The single texture of that name, else the region of that name in any atlas; nothing when
    // none holds it.
    TexturePtr getTexture(const std::string& name) const;
    // Every texture whose name begins with prefix, each name once, ascending by name without
    // regard to case.
    std::vector<TexturePtr> getTextures(std::string_view prefix) const;
    std::vector<std::string> getTextureNames(std::string_view prefix) const;

private:
    std::vector<std::pair<std::string, std::shared_ptr<TextureAtlas>>> atlases_;
    std::vector<std::pair<std::string, TexturePtr>> textures_;
};

}  // namespace rt
