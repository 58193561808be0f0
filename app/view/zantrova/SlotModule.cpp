#include "app/view/zantrova/SlotModule.h"

#include <algorithm>

#include "runtime/crypto/SignedArchive.h"

namespace app {
namespace {

SlotModule::Result fail(std::string why) { return {nullptr, std::move(why)}; }

bool printableName(const std::string& s) {
    if (s.empty() || s.size() > SlotModule::kMaxNameLength) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

}  // namespace

const std::vector<std::string>& SlotModule::families() {
    static const std::vector<std::string> names{"BB", "TZ", "VC", "OT", "PD"};
    return names;
}

std::shared_ptr<const rt::ArtSymbol> SlotModule::symbol(std::string_view symbolName) const {
    for (const auto& s : symbols)
        if (s && s->name == symbolName) return s;
    return nullptr;
}

SlotModule::Result SlotModule::read(std::string_view bytes, const rt::Ed25519::Key& publicKey, int expectedId,
                                    const Known& known) {
    return read(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), publicKey, expectedId, known);
}

SlotModule::Result SlotModule::read(std::span<const uint8_t> bytes, const rt::Ed25519::Key& publicKey, int expectedId,
                                    const Known& known) {
    auto archive = rt::SignedArchive::open(bytes, publicKey, kMaxFileSize);
    if (!archive.ok()) return fail(archive.error);
    for (const auto& e : archive.entries)
        if (e.name != kDescriptorEntry && e.name != kArtEntry) return fail("unexpected entry " + e.name);
    const auto* descriptor = archive.find(kDescriptorEntry);
    const auto* art = archive.find(kArtEntry);
    if (!descriptor || !art) return fail("missing entry");
    if (descriptor->data.size() > kMaxDescriptorSize) return fail("descriptor too large");

    auto d = nlohmann::json::parse(descriptor->data, nullptr, false);
    if (d.is_discarded() || !d.is_object()) return fail("descriptor is not a JSON object");
    for (const auto& [key, value] : d.items())
        if (key != "format" && key != "id" && key != "name" && key != "family" && key != "params")
            return fail("unknown descriptor field " + key);
    if (!d.contains("format") || !d["format"].is_number_integer() || d["format"].get<int64_t>() != kFormat)
        return fail("unsupported format");
    if (!d.contains("id") || !d["id"].is_number_integer()) return fail("bad id");
    int64_t id = d["id"].get<int64_t>();
    if (id < 0 || id > 15 || (expectedId >= 0 && id != expectedId)) return fail("bad id");
    if (!d.contains("name") || !d["name"].is_string() || !printableName(d["name"].get<std::string>()))
        return fail("bad name");
    if (!d.contains("family") || !d["family"].is_string()) return fail("bad family");
    std::string family = d["family"].get<std::string>();
    if (std::find(families().begin(), families().end(), family) == families().end())
        return fail("unknown family " + family);
    if (d.contains("params") && !d["params"].is_object()) return fail("params is not an object");

    auto parsed = rt::ArtParser::parseText(art->data, kArtEntry, known.symbol, known.sound);
    if (!parsed.ok) return fail("art: " + (parsed.errors.empty() ? std::string("invalid") : parsed.errors.front()));
    if (parsed.symbols.empty()) return fail("art holds no symbol");

    auto m = std::make_shared<SlotModule>();
    m->id = static_cast<int>(id);
    m->name = d["name"].get<std::string>();
    m->family = std::move(family);
    if (d.contains("params")) m->params = d["params"];
    m->symbols = std::move(parsed.symbols);
    return {std::move(m), {}};
}

}  // namespace app
