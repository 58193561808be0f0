/*
 * Turns the art files of five machine families into signed archives for a fixed list of extra
 * titles. build() reads one art description per family, passes it to art() for each title on that
 * family, and packs the result with the small JSON from descriptor(). art() works on a copy: it
 * renames the symbols, turns the colours by the title's hue, then writes the title's name over the
 * reels. The two static tables are joined by the family code, so a title whose code is not in
 * families() gets no module.
 */
#include "devserver/DevSlotModules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "runtime/core/Trace.h"
#include "runtime/crypto/SignedArchive.h"

namespace devserver {
namespace {

using nlohmann::json;

// Hex digits of either case pass, but shorter or longer forms do not. turned() relies on this
// check, since it parses what follows the # without testing it.
bool isColour(const std::string& s) {
    return s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// "#RRGGBB" with its hue turned, lightness and saturation kept.
std::string turned(const std::string& colour, int degrees) {
    const auto v = static_cast<unsigned>(std::stoul(colour.substr(1), nullptr, 16));
    auto channel = [v](int shift) { return static_cast<double>((v >> shift) & 0xffu) / 255.0; };
    const double r = channel(16), g = channel(8), b = channel(0);
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), span = hi - lo;
    // h counts sixths of the colour circle, with red at 0, green at 2 and blue at 4, and can be as
    // low as -1. A grey has no span and keeps h at 0, which does no harm because span and x are
    // then both zero.
    double h = 0;
    if (span > 0) {
        if (hi == r) h = std::fmod((g - b) / span, 6.0);
        else if (hi == g) h = (b - r) / span + 2;
        else h = (r - g) / span + 4;
    }
    // Adding 720 keeps the sum positive for a negative h and for turns down to -660 degrees. For
    // example, #FF0000 turned by 45 gives h = 0.75 and x = 0.75, so the result is #FFBF00.
    h = std::fmod(h * 60 + degrees + 720, 360.0) / 60;
    const double x = span * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double rgb[3] = {0, 0, 0};
    const int sector = static_cast<int>(h) % 6;
    // For each sixth of the circle, the channel that takes the full span and the one that takes x;
    // the third stays 0. Adding lo to all three brings back the old highest and lowest values, and
    // with them lightness and saturation.
    const int big[6] = {0, 1, 1, 2, 2, 0}, small[6] = {1, 0, 2, 1, 0, 2};
    rgb[big[sector]] = span;
    rgb[small[sector]] = x;
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X", static_cast<unsigned>(std::lround((rgb[0] + lo) * 255)),
                  static_cast<unsigned>(std::lround((rgb[1] + lo) * 255)),
                  static_cast<unsigned>(std::lround((rgb[2] + lo) * 255)));
    return out;
}

// Walks values to any depth and leaves object keys alone. A string is turned only when the whole
// of it is a colour, so text that merely contains one stays as it is.
void recolour(json& node, int degrees) {
    if (node.is_object() || node.is_array()) {
        for (auto& v : node) recolour(v, degrees);
    } else if (node.is_string() && isColour(node.get_ref<const std::string&>())) {
        node = turned(node.get<std::string>(), degrees);
    }
}

// "Bramblo 2" gives "Bramblo2". The cast matters because isalnum is undefined for negative char
// values.
std::string tagOf(const std::string& name) {
    std::string tag;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) tag += c;
    return tag;
}

}  // namespace

// Built on first use and kept until the program ends, so the pointers that family() returns into
// it stay valid.
const std::vector<DevSlotModules::Family>& DevSlotModules::families() {
    static const std::vector<Family> all{{"OT", "ostravin.json", "Ostravin"},
                                         {"PD", "pellidor.json", "Pellidor"},
                                         {"BB", "bramblo.json", "Bramblo"},
                                         {"VC", "vorrick.json", "Vorrick"},
                                         {"TZ", "tazzeli.json", "Tazzeli"}};
    return all;
}

const DevSlotModules::Family* DevSlotModules::family(const std::string& code) {
    for (const auto& f : families())
        if (f.code == code) return &f;
    return nullptr;
}

// The number after each row is the resulting hue: the family's offset plus the turn, less 360
// where the sum passes that. Mirrowin is 140 + 340 = 480, so 120.
const std::vector<DevSlotModules::Title>& DevSlotModules::titles() {
    // Pellidor on its own family's code, the others spread over the five. The turns put every
    // title's colours at a hue of their own, apart from the built-in machines' (OT at 0, BB 60,
    // TZ 140, PD 200, VC 270 degrees from OT's): names and colours tell them apart.
    static const std::vector<Title> all{
        {"bramblo_2.zip", 1, "Bramblo 2", "BB", 45},      // 105
        {"tazzeli_2.zip", 3, "Tazzeli 2", "TZ", 20},      // 160
        {"pellidor.zip", 5, "Pellidor", "PD", 0},         // 200
        {"quasmo.zip", 6, "Quasmo", "VC", 30},            // 300
        {"quasmo_2.zip", 7, "Quasmo 2", "OT", 325},       // 325
        {"doruvel.zip", 8, "Doruvel", "PD", 25},          // 225
        {"mirrowin.zip", 9, "Mirrowin", "TZ", 340},       // 120
        {"skarnel.zip", 10, "Skarnel", "BB", 320},        // 20
        {"skarnel_2.zip", 11, "Skarnel 2", "VC", 335},    // 245
        {"zelpaton.zip", 13, "Zelpaton", "OT", 40},       // 40
        {"cindravo.zip", 14, "Cindravo", "PD", 338},      // 178
        {"cindravo_2.zip", 15, "Cindravo 2", "VC", 175},  // 85
    };
    return all;
}

// Downloaded titles are looked up first and give their family's word, so "Quasmo" yields
// "VORRICK". The root names are tried only when that finds no family.
std::string DevSlotModules::gameWordOf(const std::string& title) {
    const Family* f = nullptr;
    for (const auto& t : titles())
        if (t.name == title) f = family(t.family);
    for (const auto& candidate : families())
        if (!f && candidate.root == title) f = &candidate;
    if (!f) return "";
    std::string word;
    for (char c : f->root) word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

// The error pointer may be null, and it is written only on failure.
std::optional<std::string> DevSlotModules::art(const Title& t, const json& familyArt, std::string* error) {
    const Family* f = family(t.family);
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!f) return fail("unknown family " + t.family);
    // Indexing a const json by a missing key is undefined, so contains() has to be asked first.
    if (!familyArt.is_object() || !familyArt.contains("symbols") || !familyArt["symbols"].is_array())
        return fail(f->artFile + " holds no symbols");
    // A copy, because titles of the same family share one source description.
    json doc = familyArt;
    // The sounds are the client's own, registered by its built-in art.
    doc.erase("sounds");
    // The old names are gathered before any renaming, so a reference can be checked whatever order
    // the symbols come in. References to names outside this set are left unchanged.
    std::set<std::string> own;
    for (const auto& s : doc["symbols"])
        if (s.is_object() && s.contains("name") && s["name"].is_string()) own.insert(s["name"].get<std::string>());
    if (!own.count(f->root)) return fail(f->artFile + " has no symbol " + f->root);

    const std::string prefix = tagOf(t.name) + "_";
    // For Bramblo 2 the root symbol "Bramblo" becomes "game", and any other symbol gets
    // "Bramblo2_" in front of its name.
    auto renamed = [&](const std::string& n) { return n == f->root ? std::string(kGameSymbol) : prefix + n; };
    std::string mainScreen;
    for (auto& s : doc["symbols"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) continue;
        const std::string name = s["name"].get<std::string>();
        s["name"] = renamed(name);
        if (!s.contains("children") || !s["children"].is_array()) continue;
        for (auto& c : s["children"]) {
            if (!c.is_object() || !c.contains("symbol") || !c["symbol"].is_string()) continue;
            const std::string used = c["symbol"].get<std::string>();
            // mainScreen keeps the old name, because both own and renamed() expect old names.
            if (name == f->root && c.value("name", "") == "main_game") mainScreen = used;
            if (own.count(used)) c["symbol"] = renamed(used);
        }
    }
    // This runs before the title text is added, so the text keeps its #FFE9A0 in every module.
    recolour(doc, t.hueTurn);
    // The title's name over the reels, between the fuse sign and the mascot.
    if (own.count(mainScreen)) {
        for (auto& s : doc["symbols"]) {
            if (!s.is_object() || s.value("name", "") != renamed(mainScreen)) continue;
            if (!s.contains("children") || !s["children"].is_array()) s["children"] = json::array();
            s["children"].push_back({{"name", "moduleTitle"},
                                     {"text", t.name},
                                     {"x", 200},
                                     {"y", 1},
                                     {"width", 240},
                                     {"height", 22},
                                     {"size", 17},
                                     {"bold", true},
                                     {"align", "center"},
                                     {"color", "#FFE9A0"}});
        }
    }
    doc["comment"] = "module art of " + t.name + ": " + f->artFile + " under the prefix " + prefix +
                     ", its colours turned by " + std::to_string(t.hueTurn) + " degrees; the machine is \"" +
                     kGameSymbol + "\"";
    return doc.dump();
}

// Skarnel gives {"family":"BB","format":1,"id":10,"name":"Skarnel","params":{}}, as the library
// sorts object keys by default.
std::string DevSlotModules::descriptor(const Title& t) {
    return json{{"format", 1}, {"id", t.id}, {"name", t.name}, {"family", t.family}, {"params", json::object()}}.dump();
}

std::optional<std::map<std::string, std::string>> DevSlotModules::build(const rt::Ed25519::Key& privateKey,
                                                                        const std::filesystem::path& artDir) {
    std::map<std::string, json> familyArt;
    for (const auto& f : families()) {
        std::ifstream in(artDir / f.artFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // A file that cannot be opened or parsed is stored as null. art() then refuses it with a
        // reason, so the loss is limited to that family's titles.
        json parsed = in ? json::parse(text.str(), nullptr, false) : json();
        if (parsed.is_discarded()) parsed = json();
        familyArt[f.code] = std::move(parsed);
    }
    std::map<std::string, std::string> files;
    for (const auto& t : titles()) {
        std::string why;
        auto a = art(t, familyArt[t.family], &why);
        if (!a) {
            rt::traceWarning("devserver",
                             "no module for " + t.name + ": " + why + " (art from " + artDir.string() + ")");
            continue;
        }
        auto file = rt::SignedArchive::pack({{"machine.json", descriptor(t)}, {"art.json", *a}}, privateKey);
        // A failed pack abandons the whole set, unlike missing art. An empty map therefore means
        // that no title had usable art, and no value means that packing failed.
        if (!file) return std::nullopt;
        files[t.file] = std::move(*file);
    }
    return files;
}

}  // namespace devserver
