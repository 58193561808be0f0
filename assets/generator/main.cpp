// Builds the lobby's resources: the texture atlases, the bitmap fonts and the sounds, from the
// tables beside this directory and the machines' art descriptions (for their banners). Same
// tables, art and fonts, same bytes out.
//
//   tolvane-assetgen --source <assets dir> --fonts <dir of .ttf files> --out <output dir> [--art <dir>]
//   tolvane-assetgen --loading-picture <png file> --fonts <dir of .ttf files>
//   tolvane-assetgen --slot-sounds <table> --art <art dir> --out <output dir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assets/generator/Canvas.h"
#include "assets/generator/FontFace.h"
#include "assets/generator/GlyphSheet.h"
#include "assets/generator/Image.h"
#include "assets/generator/LoadingPicture.h"
#include "assets/generator/Looks.h"
#include "assets/generator/MachineArt.h"
#include "assets/generator/ShelfPacker.h"
#include "assets/generator/SlotSounds.h"
#include "assets/generator/Table.h"
#include "assets/generator/Tone.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Upper limit in pixels for a texture's sides and for the sheet it is packed on.
constexpr int kMaxAtlasSide = 2048;
constexpr int kPadding = 2;

// A sheet being collected: `items` holds what the packer places, `images` the pixels under the
// same key. Both must be filled for a region, because writeAtlas looks up every item's key with
// at(), which throws when it is missing.
struct Atlas {
    std::string base;  // path under the output dir, without ending
    std::vector<PackItem> items;
    std::map<std::string, Image> images;
};

// Makes a region name fit for a double-quoted XML attribute: a<b becomes a&lt;b. Characters are
// handled one at a time from the input, so the ampersands added here are not escaped again.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// Comma-separated whole numbers, none negative. One bad piece rejects the whole list, and an empty
// piece is bad, so "10,,5" and "" both give nothing; a list that is returned has at least one
// number.
std::optional<std::vector<int>> parseList(const std::string& text) {
    std::vector<int> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::optional<int> v =
            parseInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!v || *v < 0) return std::nullopt;
        out.push_back(*v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// The widest corner the slicing allows (a drawn border must lie in the parts that keep their
// size), or nothing when the slicing does not fit the region.
std::optional<int> cornerFor(const std::string& slice, int w, int h) {
    // No slicing puts no limit on the corner, so the larger side stands for "as wide as you like".
    if (slice == "-" || slice.empty()) return std::max(w, h);
    const size_t colon = slice.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string kind = slice.substr(0, colon);
    const std::optional<std::vector<int>> v = parseList(slice.substr(colon + 1));
    if (!v) return std::nullopt;
    std::vector<int> fixedParts;
    // "9:x,y,w,h" names the stretching middle; the fixed parts are the margins around it. For
    // "9:10,12,20,16" on 40x40 they are 10, 12, 10 and 12, so the corner is 10.
    if (kind == "9" && v->size() == 4) {
        const int x = (*v)[0], y = (*v)[1], cw = (*v)[2], ch = (*v)[3];
        if (cw < 1 || ch < 1 || x + cw > w || y + ch > h) return std::nullopt;
        // In the order left, top, right, bottom; the check above keeps the last two from going
        // negative.
        fixedParts = {x, y, w - x - cw, h - y - ch};
    } else if ((kind == "3h" || kind == "3v") && v->size() == 2) {
        // "3h" cuts along the width and "3v" along the height: a fixed start, a stretching middle
        // of at least 1, and the rest fixed.
        const int len = kind == "3h" ? w : h;
        const int a = (*v)[0], b = (*v)[1];
        if (b < 1 || a + b > len) return std::nullopt;
        fixedParts = {a, len - a - b};
    } else {
        return std::nullopt;
    }
    int corner = std::max(w, h);
    for (int p : fixedParts) {
        // A margin of zero means that side has no fixed part, so it must not pull the corner down
        // to 0. "3h:0,20" on a 30-wide region leaves 0 and 10, and gives 10.
        if (p > 0) corner = std::min(corner, p);
    }
    return corner;
}

// Binary mode keeps line ends as they are in `text`, so the bytes are the same on every platform.
// A failed open also ends up at the check after the write.
bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

// Packs the collected regions, copies their pixels onto one sheet and writes it as a PNG with an
// XML list of where each region lies. Takes the atlas by non-const reference, since the items get
// their positions during packing; x and y mean nothing before that.
bool writeAtlas(const fs::path& outDir, Atlas& atlas) {
    const std::optional<PackSize> size = ShelfPacker::packSmallest(atlas.items, kMaxAtlasSide, kPadding);
    if (!size) {
        std::fprintf(stderr, "%s: regions do not fit %dx%d\n", atlas.base.c_str(), kMaxAtlasSide, kMaxAtlasSide);
        return false;
    }
    Image sheet(size->width, size->height);
    std::vector<const PackItem*> byName;
    for (const PackItem& it : atlas.items) {
        sheet.blit(atlas.images.at(it.key), it.x, it.y);
        // These pointers stay valid because `items` is not resized from here on.
        byName.push_back(&it);
    }
    // The XML is listed by name, so its order does not depend on how the packer arranged the
    // items. Sorting pointers leaves the items themselves where they are.
    std::sort(byName.begin(), byName.end(), [](const PackItem* a, const PackItem* b) { return a->key < b->key; });
    const fs::path png = outDir / (atlas.base + ".png");
    fs::create_directories(png.parent_path());
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" + png.filename().string() + "\">\n";
    for (const PackItem* it : byName) {
        xml += "  <SubTexture name=\"" + xmlEscape(it->key) + "\" x=\"" + std::to_string(it->x) + "\" y=\"" +
               std::to_string(it->y) + "\" width=\"" + std::to_string(it->w) + "\" height=\"" + std::to_string(it->h) +
               "\"/>\n";
    }
    xml += "</TextureAtlas>\n";
    std::printf("%s: %zu regions on %dx%d\n", atlas.base.c_str(), atlas.items.size(), size->width, size->height);
    // The XML is written after the PNG has succeeded, so a failed picture gets no new description
    // beside it.
    return sheet.writePng(png.string()) && writeText(outDir / (atlas.base + ".xml"), xml);
}

// Six hex digits in either case, without a leading '#'; the result is opaque. "FF8000" builds v =
// 0xFF8000, and the casts keep the low 8 bits of each shift: 255, 128, 0.
std::optional<Rgba> parseHexColour(const std::string& hex) {
    if (hex.size() != 6) return std::nullopt;
    unsigned v = 0;
    for (char c : hex) {
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
        else return std::nullopt;
    }
    return Rgba{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
}

// Draws each row's picture and adds it to the atlas the row names. A bad row is reported and
// skipped rather than ending the loop, so one run shows the faults of all rows; the false result
// then stops main before anything is written.
bool addTextures(const Table& t, const LookPainter& painter, std::map<std::string, Atlas>& atlases,
                 std::set<std::string>& names) {
    bool ok = true;
    for (size_t i = 0; i < t.size(); ++i) {
        const std::string& name = t.get(i, "name");
        const std::optional<int> w = parseInt(t.get(i, "width"));
        const std::optional<int> h = parseInt(t.get(i, "height"));
        const auto atlas = atlases.find(t.get(i, "atlas"));
        const std::string& look = t.get(i, "look");
        // insert() reports a repeat through `second`. The name is taken even when a later check
        // rejects the row, so another row with that name is reported too.
        if (name.empty() || !names.insert(name).second) {
            std::fprintf(stderr, "textures: empty or repeated name '%s'\n", name.c_str());
            ok = false;
            continue;
        }
        if (!w || !h || *w < 1 || *h < 1 || *w > kMaxAtlasSide || *h > kMaxAtlasSide) {
            std::fprintf(stderr, "textures: %s: bad size\n", name.c_str());
            ok = false;
            continue;
        }
        // The "fonts" atlas exists in the map but is filled by addFonts, so a texture may not ask
        // for it.
        if (atlas == atlases.end() || atlas->first == "fonts") {
            std::fprintf(stderr, "textures: %s: unknown art atlas '%s'\n", name.c_str(), t.get(i, "atlas").c_str());
            ok = false;
            continue;
        }
        const std::optional<int> corner = cornerFor(t.get(i, "slice"), *w, *h);
        if (!corner) {
            std::fprintf(stderr, "textures: %s: slicing '%s' does not fit %dx%d\n", name.c_str(),
                         t.get(i, "slice").c_str(), *w, *h);
            ok = false;
            continue;
        }
        const std::optional<Look> parsed = parseLook(look);
        // The message for a look that did not parse, as draw() is not called then and cannot set
        // its own.
        std::string why = "empty look";
        const std::optional<Image> picture =
            parsed ? painter.draw(RegionSpec{name, *w, *h, *corner}, *parsed, &why) : std::nullopt;
        if (!picture) {
            std::fprintf(stderr, "textures: %s: look '%s': %s\n", name.c_str(), look.c_str(), why.c_str());
            ok = false;
            continue;
        }
        atlas->second.images[name] = *picture;
        atlas->second.items.push_back(PackItem{name, *w, *h});
    }
    return ok;
}

// Renders each font to a glyph sheet, which joins the fonts atlas as one region, and writes its
// description at once under media/fonts. Region names share `names` with the textures, so a font
// cannot reuse a texture's name. Unlike addTextures it stops at the first bad row.
bool addFonts(const Table& t, const fs::path& fontDir, const fs::path& outDir, Atlas& fonts,
              std::set<std::string>& names) {
    for (size_t i = 0; i < t.size(); ++i) {
        FontSpec style;
        style.region = t.get(i, "region");
        style.file = t.get(i, "file");
        style.ttfPath = (fontDir / t.get(i, "ttf")).string();
        const std::optional<int> size = parseInt(t.get(i, "size"));
        const std::optional<Rgba> fill = parseHexColour(t.get(i, "fill"));
        const std::optional<int> strokeWidth = parseInt(t.get(i, "stroke_width"));
        style.codes = glyphSet(t.get(i, "glyphs"));
        // The tests run left to right, so `size` and `strokeWidth` are known to hold a value
        // before they are dereferenced. The file must be a bare name, because it is joined to
        // media/fonts below.
        if (style.region.empty() || !names.insert(style.region).second || style.file.empty() ||
            style.file.find('/') != std::string::npos || !size || *size < 4 || *size > 200 || !fill || !strokeWidth ||
            *strokeWidth < 0 || style.codes.empty()) {
            std::fprintf(stderr, "fonts: bad row for '%s'\n", style.region.c_str());
            return false;
        }
        style.size = *size;
        style.fill = *fill;
        style.strokeWidth = *strokeWidth;
        // "-" means no stroke and leaves `style.stroke` unset; any other text must be a colour, so
        // an empty field is an error.
        if (t.get(i, "stroke") != "-") {
            style.stroke = parseHexColour(t.get(i, "stroke"));
            if (!style.stroke) {
                std::fprintf(stderr, "fonts: %s: bad stroke colour\n", style.region.c_str());
                return false;
            }
        }
        const std::optional<GlyphSheet> sheet = GlyphSheet::build(style);
        if (!sheet) return false;
        fs::create_directories(outDir / "media/fonts");
        if (!writeText(outDir / "media/fonts" / style.file, sheet->description)) return false;
        fonts.items.push_back(PackItem{style.region, sheet->sheet.width(), sheet->sheet.height()});
        fonts.images[style.region] = sheet->sheet;
    }
    return true;
}

// Writes one WAV file per row and collects an index of them. The index is written last, after
// every row has succeeded; a bad row returns early and leaves the sounds already written in place.
bool addSounds(const Table& t, const fs::path& outDir) {
    std::string index = "name\tnamed_file\tfile\n";
    for (size_t i = 0; i < t.size(); ++i) {
        const std::string& file = t.get(i, "file");
        const std::optional<int> ms = parseInt(t.get(i, "ms"));
        double frequency = 0;
        try {
            frequency = std::stod(t.get(i, "frequency"));
        } catch (...) {
            // stod throws on text that is no number or is out of range; 0 then fails the range
            // check below, so both end in the same message.
            frequency = 0;
        }
        // The path must start with media/sounds/ and hold no "..", so "media/sounds/../x" is
        // refused. The frequency test is a negated "inside the range" because "nan" parses as a
        // number and compares false with everything; this way it is rejected.
        if (file.rfind("media/sounds/", 0) != 0 || file.find("..") != std::string::npos || !ms || *ms < 10 ||
            *ms > 10000 || !(frequency > 20 && frequency < 10000)) {
            std::fprintf(stderr, "sounds: bad row for '%s'\n", t.get(i, "name").c_str());
            return false;
        }
        const std::vector<int16_t> samples = Tone::make(t.get(i, "kind"), frequency, *ms);
        // With at least 10 ms there are 220 samples or more, so an empty result can only mean the
        // kind was not recognised.
        if (samples.empty()) {
            std::fprintf(stderr, "sounds: %s: unknown kind '%s'\n", t.get(i, "name").c_str(), t.get(i, "kind").c_str());
            return false;
        }
        fs::create_directories((outDir / file).parent_path());
        if (!Tone::writeWav((outDir / file).string(), samples)) return false;
        index += t.get(i, "name") + "\t" + t.get(i, "named_file") + "\t" + file + "\n";
    }
    return writeText(outDir / "media/sounds/sounds.tsv", index);
}

}  // namespace

// Picks one of three jobs by the options present, the loading picture first, then the slot sounds,
// then the full build. Exits with 0 on success, 1 when a job fails and 2 when required options are
// missing.
int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    // Options come as name and value pairs. A last name without a value is ignored, and a repeated
    // option keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    if (args.count("--loading-picture") && args.count("--fonts")) {
        const Image picture = LoadingPicture::draw(args["--fonts"]);
        // A picture of zero width is how a failed drawing shows.
        if (picture.width() == 0) return 1;
        fs::create_directories(fs::path(args["--loading-picture"]).parent_path());
        return picture.writePng(args["--loading-picture"]) ? 0 : 1;
    }
    if (args.count("--slot-sounds") && args.count("--art") && args.count("--out"))
        return SlotSounds::make(args["--slot-sounds"], args["--art"], args["--out"]) ? 0 : 1;
    if (!args.count("--source") || !args.count("--fonts") || !args.count("--out")) {
        std::fprintf(stderr, "usage: %s --source DIR --fonts DIR --out DIR [--art DIR]\n",
                     argc > 0 ? argv[0] : "tolvane-assetgen");
        return 2;
    }
    const fs::path source = args["--source"], fontDir = args["--fonts"], outDir = args["--out"];
    const std::optional<Table> textures = Table::read((source / "textures.tsv").string());
    const std::optional<Table> fontTable = Table::read((source / "fonts.tsv").string());
    const std::optional<Table> sounds = Table::read((source / "sounds.tsv").string());
    // Checked after all three reads, so each unreadable table gets its own message in one run.
    if (!textures || !fontTable || !sounds) return 1;

    const Fonts fonts(fontDir.string());
    if (!fonts.ok()) return 1;
    MachineArt machines;
    if (!machines.load(args.count("--art") ? args["--art"] : (source / "art").string())) return 1;
    // The painter is given the address of `machines`, which is therefore loaded before it and
    // declared ahead of it, to outlive it.
    const LookPainter painter(fonts, &machines);

    // These keys are what the "atlas" column of textures.tsv may name, apart from "fonts".
    // addTextures looks them up without creating any, so a new atlas has to be added here.
    std::map<std::string, Atlas> atlases;
    atlases["atlas0"].base = "media/graphics/atlas0";
    atlases["atlas1"].base = "media/graphics/atlas1";
    atlases["slots0"].base = "media/graphics/slots0";
    atlases["fonts"].base = "media/fonts/fonts";
    std::set<std::string> names;  // one name space: a region is found across all atlases

    if (!addTextures(*textures, painter, atlases, names)) return 1;
    if (!addFonts(*fontTable, fontDir, outDir, atlases["fonts"], names)) return 1;
    // Packing waits until textures and fonts are both collected, because a sheet's layout depends
    // on all its regions. The map is walked in key order, so the atlases are written in the same
    // order each run.
    for (auto& [key, atlas] : atlases) {
        if (!writeAtlas(outDir, atlas)) return 1;
    }
    if (!addSounds(*sounds, outDir)) return 1;
    return 0;
}
