/*
 * Turns the bytes of a signed archive into a checked SlotModule, or into a Result with a null
 * module and the reason. read() works from the outside in: archive, entry names, descriptor, art.
 * It returns at the first check that fails, and the module object is made only once descriptor and
 * art have both been parsed. When known.familyMachine is given, fits() compares the machine's art
 * with the family's built-in art, and the module's sounds are then bound to the family's.
 */
#include "app/view/zantrova/SlotModule.h"

#include <algorithm>
#include <set>
#include <utility>

#include "runtime/clip/ClipLibrary.h"
#include "runtime/crypto/SignedArchive.h"
#include "runtime/value/JsonText.h"

namespace app {
namespace {

SlotModule::Result fail(std::string why) { return {nullptr, std::move(why)}; }

// Takes 1 to 40 bytes from space (0x20) to tilde (0x7e). Bytes of a UTF-8 sequence fail whether
// char is signed or not: they are then either negative or at least 0x80.
bool printableName(const std::string& s) {
    if (s.empty() || s.size() > SlotModule::kMaxNameLength) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

using Checked = std::set<std::pair<const rt::ArtSymbol*, const rt::ArtSymbol*>>;

// Walks both symbols together, depth first, and returns the first mismatch with its path, or an
// empty string. With 3 frames in own and 5 in family at "game/reel", the result is "game/reel: 3
// frames, not 5".
std::string fitsAt(const rt::ArtSymbol& own, const rt::ArtSymbol& family, const std::string& path, Checked& checked) {
    // The pair is entered before its children are walked, so art used by several children is
    // compared once and a cycle of symbols ends the recursion. Empty is the right answer for a
    // pair seen before: a mismatch in it has either ended the walk already or is still to be
    // reported by the call comparing it.
    if (&own == &family || !checked.insert({&own, &family}).second) return {};
    if (own.frames != family.frames)
        return path + ": " + std::to_string(own.frames) + " frames, not " + std::to_string(family.frames);
    if (own.labels != family.labels) return path + ": other labels";
    if (own.stops != family.stops) return path + ": other stop marks";
    // Only the family's children are looped over, which is why extra ones in own pass. An unnamed
    // child is skipped together with all that lies below it.
    for (const rt::ArtChild& want : family.children) {
        if (want.name.empty()) continue;
        const std::string at = path + "/" + want.name;
        // The frame range is part of the match, since one name may stand on several ranges. A
        // child wanted on frames 1 to 10 is reported missing when its namesake covers 1 to 9.
        auto it = std::find_if(own.children.begin(), own.children.end(), [&](const rt::ArtChild& c) {
            return c.name == want.name && c.first == want.first && c.last == want.last;
        });
        if (it == own.children.end()) return at + ": missing";
        // This also ensures that it->symbol is set wherever want.symbol is, which the recursive
        // call below relies on when it dereferences both.
        if (want.text.has_value() != it->text.has_value() || (want.symbol == nullptr) != (it->symbol == nullptr))
            return at + ": of another kind";
        if (want.symbol) {
            std::string why = fitsAt(*it->symbol, *want.symbol, at, checked);
            if (!why.empty()) return why;
        }
    }
    return {};
}

}  // namespace

std::string SlotModule::fits(const rt::ArtSymbol& machine, const rt::ArtSymbol& familyMachine) {
    Checked checked;
    return fitsAt(machine, familyMachine, kGameSymbol, checked);
}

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

    rt::json::ParseError parseError;
    // As written: an id or format spelled as a real ("5.0") is no whole number here.
    const std::optional<rt::Value> read =
        rt::json::parse(descriptor->data, parseError, kMaxDescriptorDepth, rt::json::Numbers::AsWritten);
    if (!read && parseError.kind == rt::json::ParseError::Kind::TooDeep) return fail("descriptor nested too deeply");
    if (!read || !read->isMap()) return fail("descriptor is not a JSON object");
    const rt::Value& d = *read;
    // An unknown field is refused, not ignored, so a misspelled "param" cannot pass as a
    // descriptor without parameters.
    for (const auto& [key, value] : *d.map())
        if (key != "format" && key != "id" && key != "name" && key != "family" && key != "params")
            return fail("unknown descriptor field " + key);
    auto whole = [](const rt::Value& v) { return v.isInt() || v.isUInt(); };
    if (!whole(d.get("format")) || d.get("format").asInt(-1) != kFormat) return fail("unsupported format");
    if (!whole(d.get("id"))) return fail("bad id");
    // Kept in 64 bits until the range check: narrowed to 32 bits first, 4294967301 would turn into
    // 5 and pass.
    const int64_t id = d.get("id").asInt(-1);
    // A negative expectedId accepts 0 to 15. With expectedId 5, a correctly signed module of
    // machine 6 is still refused.
    if (id < 0 || id > 15 || (expectedId >= 0 && id != expectedId)) return fail("bad id");
    const std::string* name = d.get("name").stringPtr();
    if (name == nullptr || !printableName(*name)) return fail("bad name");
    const std::string* familyName = d.get("family").stringPtr();
    if (familyName == nullptr) return fail("bad family");
    std::string family = *familyName;
    if (std::find(families().begin(), families().end(), family) == families().end())
        return fail("unknown family " + family);
    if (d.has("params") && !d.get("params").isMap()) return fail("params is not an object");

    auto parsed = rt::ArtParser::parseText(art->data, kArtEntry, known.symbol, known.sound);
    if (!parsed.ok) return fail("art: " + (parsed.errors.empty() ? std::string("invalid") : parsed.errors.front()));
    if (parsed.symbols.empty()) return fail("art holds no symbol");
    // Its sounds would name files of the client's own folder; a module plays the built-in ones.
    if (!parsed.sounds.empty()) return fail("art declares sounds");

    auto m = std::make_shared<SlotModule>();
    // The symbols must be moved in before game() is called, because it searches m->symbols.
    m->symbols = std::move(parsed.symbols);
    const auto machine = m->game();
    if (!machine) return fail("art has no symbol " + std::string(kGameSymbol));
    if (known.familyMachine) {
        const auto builtIn = known.familyMachine(family);
        if (!builtIn) return fail("family " + family + " has no machine art");
        std::string why = fits(*machine, *builtIn);
        if (!why.empty()) return fail("art does not fit family " + family + ": " + why);
        // Its frames play the family's own sounds, whichever machine declared the same names last.
        const auto familySounds = rt::ClipLibrary::boundSounds(*builtIn);
        // A name the family does not have yields null here, not a sound of the same name from
        // another machine.
        rt::ClipLibrary::bindSounds(m->symbols, [&](std::string_view n) -> std::shared_ptr<const rt::Sound> {
            const auto it = familySounds.find(n);
            return it == familySounds.end() ? nullptr : it->second;
        });
    }
    m->id = static_cast<int>(id);
    m->name = *name;
    m->family = std::move(family);
    if (d.has("params")) m->params = d.get("params");
    return {std::move(m), {}};
}

}  // namespace app
