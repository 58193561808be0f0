/*
 * Checks the bitmap font descriptions against the font table, the font atlas layout and the pixels
 * of the glyph sheet. A table row names the description file, the region that holds its glyphs,
 * the size and the glyph set. The parser turns the file into plain data plus an error text, and
 * that text has to be empty before the other fields may be relied on. Glyph positions count from
 * the region's corner, so reading a pixel means adding the region's place in the atlas.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/app/assets/AssetFiles.h"

namespace {

using namespace assettest;

// A glyph's rectangle on its sheet and how far the pen moves after it.
struct Glyph {
    int x, y, w, h, advance;
};

// The outcome of one parse. A non-empty error means that the remaining members may be only partly
// filled. Kernings keep the two character codes, without the amount.
struct ParsedFont {
    std::map<std::string, std::string> info, common, page;
    std::map<int, Glyph> chars;
    std::vector<std::pair<int, int>> kernings;
    std::string error;
};

// A strict reading of the BMFont text form: the header lines in order, then exactly the
// counted char and kerning lines.
ParsedFont parseFnt(const std::filesystem::path& file) {
    ParsedFont f;
    std::ifstream in(file);
    if (!in) {
        f.error = "missing";
        return f;
    }
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        // Blank lines are dropped, so the line numbers in error texts count the non-empty lines.
        if (!l.empty()) lines.push_back(l);
    }
    size_t i = 0;
    // Takes the next line if it starts with the tag and a space, and moves on only then. The space
    // matters: without it "char" would also accept the "chars count=..." line.
    auto expect = [&](const std::string& tag) -> std::map<std::string, std::string> {
        if (i >= lines.size() || lines[i].rfind(tag + " ", 0) != 0) {
            f.error = "expected " + tag + " at line " + std::to_string(i + 1);
            return {};
        }
        return fntFields(lines[i++]);
    };
    f.info = expect("info");
    f.common = expect("common");
    f.page = expect("page");
    const auto chars = expect("chars");
    // A set error is not cleared by later calls, so one check covers the four header lines.
    // Without it, the lookup of the count in an empty map would throw.
    if (!f.error.empty()) return f;
    const int count = std::stoi(chars.at("count"));
    // Too few char lines make this loop meet the kernings line; too many make the kernings step
    // meet a char line. Either way the count is proved exact.
    for (int c = 0; c < count; ++c) {
        const auto g = expect("char");
        if (!f.error.empty()) return f;
        const int id = std::stoi(g.at("id"));
        // The insertion fails for a code already present, which is how a repeated glyph is found.
        if (!f.chars
                 .emplace(id, Glyph{std::stoi(g.at("x")), std::stoi(g.at("y")), std::stoi(g.at("width")),
                                    std::stoi(g.at("height")), std::stoi(g.at("xadvance"))})
                 .second) {
            f.error = "char " + std::to_string(id) + " twice";
            return f;
        }
    }
    // Required even for a font without pairs, which then has to say count=0.
    const auto kernings = expect("kernings");
    if (!f.error.empty()) return f;
    const int kcount = std::stoi(kernings.at("count"));
    for (int k = 0; k < kcount; ++k) {
        const auto kv = expect("kerning");
        if (!f.error.empty()) return f;
        f.kernings.emplace_back(std::stoi(kv.at("first")), std::stoi(kv.at("second")));
    }
    if (i != lines.size()) f.error = "trailing lines";
    return f;
}

// Digits belong to each set; "timer" adds the colon and "text" adds printable ASCII and Russian
// letters. Any other set name means digits alone. The digits occur twice for "text", which does no
// harm because the codes are only looked up.
std::vector<int> requiredGlyphs(const std::string& set) {
    std::vector<int> codes;
    for (int c = '0'; c <= '9'; ++c) codes.push_back(c);
    if (set == "timer") codes.push_back(':');
    if (set == "text") {
        for (int c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
        codes.push_back(0xA0);  // thousands are written with a no-break space
        // These two letters lie outside the continuous range added below, so they need lines of
        // their own.
        codes.push_back(0x401);
        codes.push_back(0x451);
        for (int c = 0x410; c <= 0x44F; ++c) codes.push_back(c);
    }
    return codes;
}

TEST(BitmapFonts, TheSevenFontsAreTheOnesTheLobbyRegisters) {
    std::set<std::string> regions, files;
    for (const auto& row : readTable(sourceDir() / "assets" / "fonts.tsv")) {
        regions.insert(row.at("region"));
        files.insert(row.at("file"));
    }
    EXPECT_EQ(regions, (std::set<std::string>{"SegoeCoins", "SegoeTimer", "SegoeRegular", "SegoeBold", "SegoeRedStroke",
                                              "SegoeBlueWithWhiteStroke", "AGAalenBoldDigits"}));
    // Ties the two columns together: the region SegoeBold needs a row with the file SegoeBold.fnt.
    for (const std::string& r : regions) EXPECT_TRUE(files.count(r + ".fnt")) << r;
}

TEST(BitmapFonts, EachDescriptionParsesAndFitsItsGlyphSheet) {
    const auto layout = readAtlasXml(mediaDir() / "fonts" / "fonts.xml");
    const auto sheet = readPng(mediaDir() / "fonts" / "fonts.png");
    // Both results are dereferenced in the loop, so a missing file has to end the test here.
    ASSERT_TRUE(layout);
    ASSERT_TRUE(sheet);
    const auto rows = readTable(sourceDir() / "assets" / "fonts.tsv");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at("file"));
        const ParsedFont f = parseFnt(mediaDir() / "fonts" / row.at("file"));
        ASSERT_EQ(f.error, "");
        const Region* region = nullptr;
        // The pointer leads into the layout, which outlives the loop.
        for (const Region& r : layout->regions) {
            if (r.name == row.at("region")) region = &r;
        }
        ASSERT_NE(region, nullptr);
        // Glyph rectangles are relative to the glyph sheet, which is the whole page.
        EXPECT_EQ(std::stoi(f.common.at("scaleW")), region->w);
        EXPECT_EQ(std::stoi(f.common.at("scaleH")), region->h);
        EXPECT_EQ(f.common.at("pages"), "1");
        // Compared as text, so the table and the description must write the number alike.
        EXPECT_EQ(f.info.at("size"), row.at("size"));
        const int lineHeight = std::stoi(f.common.at("lineHeight"));
        const int base = std::stoi(f.common.at("base"));
        EXPECT_GT(lineHeight, 0);
        EXPECT_GT(base, 0);
        // The base is the distance from the top of a line to its baseline, so it cannot exceed the
        // line height.
        EXPECT_LE(base, lineHeight);
        for (const auto& [id, g] : f.chars) {
            EXPECT_GE(g.x, 0) << id;
            EXPECT_GE(g.y, 0) << id;
            EXPECT_LE(g.x + g.w, region->w) << id;
            EXPECT_LE(g.y + g.h, region->h) << id;
            EXPECT_GT(g.advance, 0) << id;
        }
        for (int code : requiredGlyphs(row.at("glyphs"))) EXPECT_TRUE(f.chars.count(code)) << "U+" << std::hex << code;
        for (const auto& [a, b] : f.kernings) {
            // A pair that names an absent glyph could not apply to any text.
            EXPECT_TRUE(f.chars.count(a) && f.chars.count(b)) << a << "," << b;
        }
        // The digit zero has ink on the sheet where the description says.
        ASSERT_TRUE(f.chars.count('0'));
        const Glyph& zero = f.chars.at('0');
        int ink = 0;
        for (int y = 0; y < zero.h; ++y) {
            // Each comparison adds 0 or 1, so this counts the pixels that are more than half
            // opaque.
            for (int x = 0; x < zero.w; ++x) ink += sheet->alpha(region->x + zero.x + x, region->y + zero.y + y) > 128;
        }
        // A box of 20 by 30 needs more than 60 such pixels; a wrong offset that lands on blank
        // sheet gives far fewer.
        EXPECT_GT(ink, zero.w * zero.h / 10);
    }
}

}  // namespace
