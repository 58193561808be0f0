// Downloaded slot modules past their signature: the input is an archive without its signature,
// signed here, so that the archive layout, the descriptor, the art and its fit to a family's
// machine are what is fuzzed. Any bytes must be refused or accepted cleanly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/view/zantrova/SlotModule.h"
#include "runtime/clip/ArtParser.h"
#include "runtime/core/Trace.h"
#include "runtime/crypto/Ed25519.h"

namespace {

// A small family machine: two screens, one with labels, and a text field.
const char* kFamilyArt = R"({"symbols": [
  {"name": "Screen", "frames": 3, "labels": {"idle": 1, "win": 2}, "stops": [1, 3]},
  {"name": "Family", "frames": 1, "children": [
    {"name": "main_game", "symbol": "Screen"},
    {"name": "tablo", "symbol": "Screen", "y": 400},
    {"name": "info", "text": ""}]}]})";

struct World {
    rt::Ed25519::Key secret{};
    rt::Ed25519::Key publicKey{};
    std::vector<std::shared_ptr<rt::ArtSymbol>> family;
    app::SlotModule::Known known;
    World() {
        rt::setTraceSink([](rt::TraceLevel, std::string_view, std::string_view) {});
        for (size_t i = 0; i < secret.size(); ++i) secret[i] = static_cast<uint8_t>(i + 1);
        publicKey = *rt::Ed25519::publicKeyOf(secret);
        family = rt::ArtParser::parseText(kFamilyArt, "family").symbols;
        auto lookup = [this](std::string_view n) -> std::shared_ptr<const rt::ArtSymbol> {
            for (const auto& s : family)
                if (s->name == n) return s;
            return nullptr;
        };
        known.symbol = lookup;
        known.sound = [](std::string_view n) { return n == "reel_stop"; };
        known.familyMachine = [lookup](std::string_view) { return lookup("Family"); };
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size > app::SlotModule::kMaxFileSize) return 0;
    std::string file(reinterpret_cast<const char*>(data), size);
    const auto signature = rt::Ed25519::sign(world.secret, std::span(data, size));
    if (!signature) return 0;
    file.append(reinterpret_cast<const char*>(signature->data()), signature->size());
    auto result = app::SlotModule::read(file, world.publicKey, -1, world.known);
    if (result.module) (void)result.module->game();
    return 0;
}
