#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clip/ArtParser.h"
#include "runtime/clip/ArtSymbol.h"
#include "runtime/crypto/Ed25519.h"
#include "runtime/value/Value.h"

namespace app {

// A downloaded machine: data only. A signed archive (rt::SignedArchive) holding exactly
// "machine.json", the descriptor naming a built-in family and its parameters, and "art.json",
// an art description whose symbol "game" is the machine. Nothing in it is ever run; the
// family's built-in code plays the machine made of that art.
struct SlotModule {
    static constexpr size_t kMaxFileSize = 4u << 20;
    static constexpr size_t kMaxDescriptorSize = 64u << 10;
    // The descriptor is a flat record with flat parameters; anything nested deeper is refused
    // while it is read, before any of it is kept.
    static constexpr int kMaxDescriptorDepth = 8;
    static constexpr size_t kMaxNameLength = 40;
    static constexpr int kFormat = 1;
    static constexpr const char* kDescriptorEntry = "machine.json";
    static constexpr const char* kArtEntry = "art.json";
    static constexpr const char* kFileExtension = ".tsm";
    static constexpr const char* kGameSymbol = "game";

    int id = -1;
    std::string name;    // the title shown for the machine
    std::string family;  // one of families()
    rt::Value params = rt::Value::makeMap();
    std::vector<std::shared_ptr<rt::ArtSymbol>> symbols;

    std::shared_ptr<const rt::ArtSymbol> symbol(std::string_view symbolName) const;
    // The machine's own art: the symbol "game".
    std::shared_ptr<const rt::ArtSymbol> game() const { return symbol(kGameSymbol); }

    // The built-in machine families a module may name.
    static const std::vector<std::string>& families();

    struct Result {
        std::shared_ptr<const SlotModule> module;
        std::string error;  // empty when module is set
    };

    // Every check: size cap, signature, archive layout, entry names, descriptor, art. When
    // expectedId is not negative the descriptor must name that machine.
    // The art may use symbols and sounds that the built-in art has registered. With
    // familyMachine, the machine must hold what the family's built-in machine holds (below).
    struct Known {
        rt::ArtParser::SymbolLookup symbol;
        rt::ArtParser::SoundLookup sound;
        std::function<std::shared_ptr<const rt::ArtSymbol>(std::string_view family)> familyMachine;
    };
    static Result read(std::span<const uint8_t> bytes, const rt::Ed25519::Key& publicKey, int expectedId = -1,
                       const Known& known = {});
    static Result read(std::string_view bytes, const rt::Ed25519::Key& publicKey, int expectedId = -1,
                       const Known& known = {});

    // Empty when the machine's art fits the family's code: every named child of the family's
    // machine, at any depth, is there under the same name on the same frames, as a clip of a
    // symbol with the same frames, labels and stop marks, or as a text field. Extra children
    // and other drawing are the module's own. Else where and why it does not fit.
    static std::string fits(const rt::ArtSymbol& machine, const rt::ArtSymbol& familyMachine);
};

}  // namespace app
