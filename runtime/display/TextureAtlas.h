#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/Texture.h"

namespace rt {

// Named regions of one texture, read from a Starling/Sparrow layout:
//   <TextureAtlas imagePath="atlas.png">
//     <SubTexture name="btn/ok" x="0" y="0" width="64" height="32"
//                 frameX="-2" frameY="-2" frameWidth="68" frameHeight="36" rotated="true"/>
// Each name gives the same texture object every time.
class TextureAtlas {
public:
    explicit TextureAtlas(TexturePtr texture);

    // Malformed XML, a wrong root element or a missing texture give nothing and an error text;
    // a SubTexture with a missing or bad value, or lying outside the texture, is left out with
    // a trace line and the rest of the atlas is kept.
    static std::shared_ptr<TextureAtlas> fromXml(TexturePtr texture, std::string_view xml, std::string* error = nullptr,
                                                 const std::string& what = "atlas");

    // The picture base + ".png" (read when first drawn) with the layout base + ".xml"; nothing
    // and an error text when either cannot be read.
    static std::shared_ptr<TextureAtlas> fromFiles(const std::string& base, std::string* error = nullptr);

    // False (and nothing changes) when the name is taken or the region lies outside the texture.
    bool addRegion(const std::string& name, const Rect& region, std::optional<Rect> frame = std::nullopt,
                   bool rotated = false);
    bool removeRegion(const std::string& name);

    TexturePtr getTexture(const std::string& name) const;
    bool hasTexture(const std::string& name) const { return regions_.count(name) != 0; }
    // Names that begin with prefix (case kept), ascending by name without regard to case.
    std::vector<std::string> getNames(std::string_view prefix = {}) const;
    std::vector<TexturePtr> getTextures(std::string_view prefix = {}) const;

    const TexturePtr& texture() const { return texture_; }
    const std::string& imagePath() const { return imagePath_; }
    size_t size() const { return regions_.size(); }

private:
    TexturePtr texture_;
    std::string imagePath_;
    std::map<std::string, TexturePtr> regions_;
};

}  // namespace rt
