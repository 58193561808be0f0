#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/clip/ArtSymbol.h"
#include "runtime/display/Texture.h"
#include "runtime/sound/Sound.h"
#include "runtime/value/Value.h"

namespace rt {

// Reads and checks one art description. Every fault found is reported as a message; a
// description with any fault yields nothing, so a broken symbol is never instantiated.
class ArtParser {
public:
    // Bounds that keep a malformed or hostile description from exhausting memory.
    static constexpr int kMaxFrames = 100000;
    static constexpr size_t kMaxChildren = 10000;
    static constexpr size_t kMaxNodesPerInstance = 200000;
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxNameLength = 200;
    static constexpr size_t kMaxTextLength = 100000;
    static constexpr size_t kMaxShapes = 1000;        // drawing items of one symbol
    static constexpr size_t kMaxPoints = 10000;       // corners of one polygon or polyline
    static constexpr double kMaxCoordinate = 100000;  // |x|, |y|, sizes, widths

    struct Result {
        bool ok = false;
        std::vector<std::string> errors;
        std::vector<std::shared_ptr<ArtSymbol>> symbols;
        std::vector<Sound> sounds;
    };

    // Symbols already known elsewhere (a library's earlier files) that this one may use.
    using SymbolLookup = std::function<std::shared_ptr<const ArtSymbol>(std::string_view)>;
    // Sounds already registered elsewhere that sound frames may name.
    using SoundLookup = std::function<bool(std::string_view)>;
    // An image (an atlas region) by name; null when no atlas holds it.
    using ImageLookup = std::function<std::shared_ptr<Texture>(std::string_view)>;

    // Numbers are whole (int, uint) or real (Number) by kind, as parseText reads them from the
    // text: "frames": 2.0 is not a frame count.
    static Result parse(const Value& description, std::string_view source, const SymbolLookup& knownSymbol = {},
                        const SoundLookup& knownSound = {}, const ImageLookup& knownImage = {});
    static Result parseText(std::string_view text, std::string_view source, const SymbolLookup& knownSymbol = {},
                            const SoundLookup& knownSound = {}, const ImageLookup& knownImage = {});
    // A description built as another library's JSON document, read through its text.
    template <class Document>
    requires requires(const Document& d) {
        { d.dump() } -> std::convertible_to<std::string>;
    }
    static Result parse(const Document& description, std::string_view source, const SymbolLookup& knownSymbol = {},
                        const SoundLookup& knownSound = {}, const ImageLookup& knownImage = {}) {
        return parseText(description.dump(), source, knownSymbol, knownSound, knownImage);
    }
};

}  // namespace rt
