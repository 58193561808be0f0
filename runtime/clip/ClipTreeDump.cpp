/*
 * Builds nested Value maps for a node and, by recursion through each clip's children, for its
 * whole subtree. Names, labels and texts pass through validUtf8 on the way.
 */
#include "runtime/clip/ClipTreeDump.h"

#include <cstdint>
#include <string>

#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipText.h"

namespace rt {

namespace {

// Texts set by code may come from outside; the JSON writer refuses invalid UTF-8, so broken
// sequences become U+FFFD here.
std::string validUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        uint32_t cp = 0;
        // The lead byte gives the length and the first payload bits. A stray continuation byte
        // such as 0x80 matches no branch, leaving len at 0, which counts as broken.
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07u;
        }
        // The length is checked first, so a sequence cut off at the end of the string is not read
        // past it.
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (ok) {
            // The least code point for each length, indexed by len, refuses overlong forms: C0 AF
            // decodes to 0x2F, below the 0x80 that two bytes require. Surrogates and values above
            // 0x10FFFF are refused too.
            static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(s, i, len);
            i += len;
        } else {
            // Only one byte is skipped, so that a good character after a broken lead survives: E2
            // 41 becomes U+FFFD and then "A".
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace

Value ClipTreeDump::dump(const ClipNode& node) {
    Value j = Value::makeMap();
    j.set("name", validUtf8(node.name()));
    j.set("kind", node.kindName());
    j.set("visible", node.visible());
    // Text fields pass pointer hits through to the clip below.
    j.set("touchable", node.asClip() != nullptr && node.mouseEnabled());
    j.set("x", node.x());
    j.set("y", node.y());
    if (node.rotation() != 0) j.set("rotation", node.rotation());
    if (const ClipText* t = node.asText()) {
        j.set("text", validUtf8(t->text()));
    } else if (const Clip* c = node.asClip()) {
        j.set("frame", Value(c->currentFrame()));
        j.set("label", validUtf8(c->currentLabel()));
        Value kids = Value::makeList();
        for (const ClipNode* k : c->children()) kids.push(dump(*k));
        j.set("children", kids);
    }
    return j;
}

}  // namespace rt
