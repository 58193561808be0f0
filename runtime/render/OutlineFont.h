#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace rt {

// An outline font (TrueType or OpenType) read into memory and drawn through FreeType: the
// stand-in for the fonts a vector text field embeds. Sizes are in pixels (one point of the
// text format is one pixel of the bitmap it is drawn into). Glyph pictures are made on first
// use at each size and kept.
class OutlineFont {
public:
    // One glyph as coverage (0 to 255, rows from the top) placed relative to the pen on the
    // baseline: its top-left pixel is at (pen x + left, baseline − top).
    struct Glyph {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        double advance = 0;
        std::vector<uint8_t> coverage;
    };
    struct Metrics {
        double ascent = 0;   // above the baseline
        double descent = 0;  // below the baseline, positive
    };

    ~OutlineFont();
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    // Nothing (and an error text) when the file cannot be read or is not a font.
    static std::shared_ptr<OutlineFont> fromFile(const std::filesystem::path& path, std::string* error = nullptr);
    static std::shared_ptr<OutlineFont> fromBytes(std::vector<uint8_t> bytes, std::string* error = nullptr,
                                                  const std::string& what = "font");

    const std::string& familyName() const { return family_; }
    const std::string& styleName() const { return style_; }
    bool isBold() const { return bold_; }

    Metrics metrics(double size) const;
    // The glyph of a code point at the size; a code point the font lacks gives its missing glyph.
    // Emboldening thickens the outline (a bold look from a regular face).
    const Glyph& glyph(uint32_t codepoint, double size, bool embolden = false) const;
    double kerning(uint32_t left, uint32_t right, double size) const;
    bool hasGlyph(uint32_t codepoint) const;

private:
    OutlineFont() = default;
    bool setSize(double size) const;

    std::vector<uint8_t> bytes_;
    void* face_ = nullptr;  // FT_Face
    std::string family_;
    std::string style_;
    bool bold_ = false;
    mutable int64_t sizeNow_ = -1;  // 26.6 pixels
    mutable std::map<std::tuple<uint32_t, int64_t, bool>, Glyph> glyphs_;
};

}  // namespace rt
