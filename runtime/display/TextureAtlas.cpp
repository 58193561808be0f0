/*
 * Reads an XML layout into a map from names to regions of one shared texture. fromFiles() loads
 * the pair of files and hands the text to fromXml(), which checks each entry and stores it through
 * addRegion(). Errors in the document as a whole give null, while a bad entry is traced and
 * skipped. Lookups return the stored texture objects, and prefix queries return them in name order
 * without regard to case.
 */
#include "runtime/display/TextureAtlas.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "runtime/core/Trace.h"
#include "runtime/display/DisplayTrace.h"
#include "runtime/display/TextNumbers.h"
#include "runtime/display/XmlReader.h"

namespace rt {

namespace {

// Accepts "true" in any case and "1"; other text, such as "yes", counts as false.
bool truthy(const std::string& v) {
    std::string l;
    for (char c : v) l += textnum::lower(c);
    return l == "true" || l == "1";
}
}  // namespace

TextureAtlas::TextureAtlas(TexturePtr texture) : texture_(std::move(texture)) {}

std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(TexturePtr texture, std::string_view xml, std::string* error,
                                                    const std::string& what) {
    // Returns null so that each failing check can report and leave in one statement.
    auto failWith = [&](const std::string& msg) -> std::shared_ptr<TextureAtlas> {
        traceWarning(kDisplayTrace, "atlas " + what + ": " + msg);
        if (error) *error = msg;
        return nullptr;
    };
    if (!texture) return failWith("no texture");
    std::string xmlError;
    std::optional<XmlElement> doc = XmlReader::parse(xml, &xmlError);
    if (!doc) return failWith("malformed layout: " + xmlError);
    if (doc->name != "TextureAtlas") return failWith("the root element is <" + doc->name + ">, not <TextureAtlas>");

    // texture is moved from here on, so later steps reach it through the atlas.
    auto atlas = std::make_shared<TextureAtlas>(std::move(texture));
    if (const std::string* p = doc->attribute("imagePath")) atlas->imagePath_ = *p;
    for (const XmlElement* sub : doc->childrenNamed("SubTexture")) {
        const std::string at = what + " line " + std::to_string(sub->line);
        const std::string* name = sub->attribute("name");
        if (!name || name->empty()) {
            traceWarning(kDisplayTrace, "atlas " + at + ": SubTexture without a name left out");
            continue;
        }
        // A missing optional value takes the fallback, but one that is present and malformed fails
        // even when optional: frameX="2px" drops the whole entry.
        auto number = [&](const char* key, bool required, double fallback, double& out) {
            const std::string* v = sub->attribute(key);
            if (!v) {
                out = fallback;
                return !required;
            }
            return textnum::parseDouble(*v, out);
        };
        double x, y, w, h, fx, fy, fw, fh;
        const bool ok = number("x", true, 0, x) && number("y", true, 0, y) && number("width", true, 0, w) &&
                        number("height", true, 0, h) && number("frameX", false, 0, fx) &&
                        number("frameY", false, 0, fy) && number("frameWidth", false, 0, fw) &&
                        number("frameHeight", false, 0, fh);
        // The && chain stops at the first failure and leaves later variables unset, so ok must be
        // tested before w and h are read.
        if (!ok || w < 0 || h < 0) {
            traceWarning(kDisplayTrace, "atlas " + at + ": SubTexture \"" + *name + "\" has a missing or bad value");
            continue;
        }
        std::optional<Rect> frame;
        // Without a positive frame width and height the entry counts as untrimmed, and frameX and
        // frameY are ignored.
        if (fw > 0 && fh > 0) frame = Rect(fx, fy, fw, fh);
        const std::string* rot = sub->attribute("rotated");
        // Tested before addRegion(), which returns false for a taken name as well; this way the
        // message after that call can only mean a region out of bounds.
        if (atlas->hasTexture(*name)) {
            traceWarning(kDisplayTrace,
                         "atlas " + at + ": SubTexture \"" + *name + "\" appears twice; the first is kept");
            continue;
        }
        if (!atlas->addRegion(*name, Rect(x, y, w, h), frame, rot && truthy(*rot))) {
            traceWarning(kDisplayTrace, "atlas " + at + ": SubTexture \"" + *name + "\" lies outside the texture");
        }
    }
    return atlas;
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromFiles(const std::string& base, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<TextureAtlas> {
        if (error) *error = why;
        return nullptr;
    };
    // Only the PNG header is read at this point, which is enough for the bounds checks on the
    // layout's regions.
    TexturePtr texture = Texture::fromPngFileDeferred(base + ".png");
    if (!texture) return fail(base + ".png: no readable picture");
    std::ifstream in(base + ".xml", std::ios::binary);
    if (!in) return fail(base + ".xml: cannot be opened");
    std::ostringstream xml;
    xml << in.rdbuf();
    // An empty layout file is not a read failure; its empty text goes on to the XML parser.
    if (in.bad()) return fail(base + ".xml: read failed");
    return fromXml(texture, xml.str(), error, base + ".xml");
}

// Region sizes are as stored in the texture, before any turning upright. Touching the edge is
// allowed: in a 256-wide texture, x = 192 with width 64 ends at 256 and fits, while x = 193 does
// not.
bool TextureAtlas::addRegion(const std::string& name, const Rect& region, std::optional<Rect> frame, bool rotated) {
    if (regions_.count(name) != 0) return false;
    if (region.x < 0 || region.y < 0 || region.right() > texture_->contentWidth() ||
        region.bottom() > texture_->contentHeight()) {
        return false;
    }
    regions_[name] = Texture::fromTexture(texture_, region, frame, rotated, name);
    return true;
}

// Textures already handed out stay usable, as their holders share ownership; the name becomes free
// for addRegion().
bool TextureAtlas::removeRegion(const std::string& name) { return regions_.erase(name) != 0; }

// An unknown name gives null.
TexturePtr TextureAtlas::getTexture(const std::string& name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : it->second;
}

std::vector<std::string> TextureAtlas::getNames(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& [name, tex] : regions_) {
        // substr() clips at the name's end, so a name shorter than the prefix does not match, and
        // an empty prefix matches every name.
        if (std::string_view(name).substr(0, prefix.size()) == prefix) out.push_back(name);
    }
    // The map runs in byte order, with "Z" before "a", so the names are sorted again. Digits
    // compare as characters: "walk_10" comes before "walk_2", so frame numbers need zero padding
    // to play in order.
    std::sort(out.begin(), out.end(), textnum::nameLessIgnoringCase);
    return out;
}

std::vector<TexturePtr> TextureAtlas::getTextures(std::string_view prefix) const {
    std::vector<TexturePtr> out;
    // at() cannot throw here because the names were just taken from the same map.
    for (const std::string& n : getNames(prefix)) out.push_back(regions_.at(n));
    return out;
}

}  // namespace rt
