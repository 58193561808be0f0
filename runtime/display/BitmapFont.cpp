/*
 * Turns a font description into a BitmapFont in two stages: the text or XML form is first reduced
 * to one flat list of entries, then a single pass over that list fills the font. Both forms
 * therefore share the same rules for glyphs, kernings and defaults. Errors that spoil the whole
 * font travel as a FontError up to parse, which turns them into a null result, while a bad glyph
 * or kerning is skipped on the spot. Entry order matters, because a kerning is stored inside a
 * glyph that has already been read.
 */
#include "runtime/display/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

#include "runtime/core/Trace.h"
#include "runtime/display/DisplayTrace.h"
#include "runtime/display/TextNumbers.h"
#include "runtime/display/XmlReader.h"

namespace rt {

namespace {

// Thrown for faults that make the whole description unusable; it is caught in BitmapFont::parse
// and does not leave this code.
struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One description entry, whichever form it came from.
struct Entry {
    std::string tag;
    std::map<std::string, std::string> values;
    // Source line, kept so that messages about a value can point to it.
    int line = 0;
};

// "char id=65 x=2 ..." with values optionally in double quotes.
Entry parseTextLine(std::string_view line, int lineNo) {
    Entry e;
    e.line = lineNo;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipBlanks();
    const size_t tagStart = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // A blank line gives an empty tag, which readText uses to drop it.
    e.tag = std::string(line.substr(tagStart, i - tagStart));
    static const char* const known[] = {"info", "common", "page", "chars", "char", "kernings", "kerning"};
    // Lines with other tags return before their values are parsed, so content that is not
    // key=value cannot fail the font.
    if (std::find(std::begin(known), std::end(known), e.tag) == std::end(known)) return e;  // not ours to read
    for (;;) {
        skipBlanks();
        if (i >= line.size()) break;
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key(line.substr(keyStart, i - keyStart));
        // Blanks around the equals sign are not accepted: in "id = 65" the key ends at the blank
        // and the line is refused.
        if (i >= line.size() || line[i] != '=') {
            throw FontError("line " + std::to_string(lineNo) + ": \"" + key + "\" has no value");
        }
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                throw FontError("line " + std::to_string(lineNo) + ": unterminated quoted value of " + key);
            }
            // Quotes let a value hold blanks, as in face="My Font"; there is no escape for a quote
            // inside.
            value = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const size_t vStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = std::string(line.substr(vStart, i - vStart));
        }
        // A key given twice on a line keeps its last value.
        e.values[std::move(key)] = std::move(value);
    }
    return e;
}

std::vector<Entry> readText(std::string_view text) {
    std::vector<Entry> out;
    int lineNo = 0;
    size_t pos = 0;
    // The bound includes text.size() so that empty text, or text ending in a newline, still yields
    // a last blank line; the break below ends the loop.
    while (pos <= text.size()) {
        const size_t nl = text.find('\n', pos);
        const std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        ++lineNo;
        Entry e = parseTextLine(line, lineNo);
        if (!e.tag.empty()) out.push_back(std::move(e));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return out;
}

// Adds the element before its children, so entries keep document order and a glyph listed ahead of
// the kernings is also read ahead of them.
void flattenXml(const XmlElement& el, std::vector<Entry>& out) {
    Entry e;
    e.tag = el.name;
    e.line = el.line;
    for (const auto& [k, v] : el.attributes) e.values[k] = v;
    out.push_back(std::move(e));
    for (const XmlElement& c : el.children) flattenXml(c, out);
}

std::vector<Entry> readXml(std::string_view text) {
    std::string err;
    std::optional<XmlElement> doc = XmlReader::parse(text, &err);
    if (!doc) throw FontError("malformed XML: " + err);
    if (doc->name != "font") throw FontError("the root element is <" + doc->name + ">, not <font>");
    std::vector<Entry> out;
    // The root itself is not added; containers such as chars become entries too, but read() has no
    // branch for their tags and passes over them.
    for (const XmlElement& c : doc->children) flattenXml(c, out);
    return out;
}

// The first character that is not blank decides the form. A UTF-8 byte order mark is stepped over
// first, since it would otherwise hide the opening bracket.
bool startsLikeXml(std::string_view s) {
    size_t i = 0;
    if (s.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    return i < s.size() && s[i] == '<';
}

}  // namespace

// Builds the font through friend access to its private constructor and fields, so that a
// BitmapFont has no public way to be changed once it is returned.
class BitmapFontReader {
public:
    static std::shared_ptr<BitmapFont> read(TexturePtr texture, std::string_view description, const std::string& what) {
        std::vector<Entry> entries = startsLikeXml(description) ? readXml(description) : readText(description);
        std::shared_ptr<BitmapFont> font(new BitmapFont());
        // Must be set before the loop, because readChar checks glyph rectangles against this sheet
        // and cuts them from it.
        font->texture_ = std::move(texture);
        bool haveCommon = false;
        int otherPages = 0;
        for (const Entry& e : entries) {
            if (e.tag == "info") {
                auto it = e.values.find("face");
                if (it != e.values.end()) font->face_ = it->second;
                // The sign is dropped, so size=-32 is stored as 32.
                if (e.values.count("size")) font->size_ = std::abs(number(e, "size"));
            } else if (e.tag == "common") {
                font->lineHeight_ = number(e, "lineHeight");
                // Without a base the baseline falls to the bottom of the line.
                font->base_ = e.values.count("base") ? number(e, "base") : font->lineHeight_;
                if (font->lineHeight_ <= 0) throw FontError(at(e) + "lineHeight must be above 0");
                haveCommon = true;
            } else if (e.tag == "char") {
                readChar(*font, e, what, otherPages);
            } else if (e.tag == "kerning") {
                readKerning(*font, e, what);
            }
        }
        if (!haveCommon) throw FontError("no \"common\" entry");
        if (font->chars_.empty()) throw FontError("no glyphs");
        // Glyphs on other pages are counted and reported once, which avoids a trace line for each
        // of them.
        if (otherPages > 0) {
            traceWarning(kDisplayTrace, "font " + what + ": " + std::to_string(otherPages) +
                                            " glyphs on other pages than 0 were left out");
        }
        // A missing or zero size falls back to the line height, which is known to be above 0 here.
        if (font->size_ <= 0) font->size_ = font->lineHeight_;
        return font;
    }

private:
    static std::string at(const Entry& e) { return "line " + std::to_string(e.line) + ": "; }

    // For required values: an absent or unreadable number throws and so ends the whole font.
    // Values that may only cost a single glyph or kerning go through optNumber.
    static double number(const Entry& e, const char* key) {
        auto it = e.values.find(key);
        if (it == e.values.end()) throw FontError(at(e) + e.tag + " has no " + key);
        double v;
        if (!textnum::parseDouble(it->second, v)) {
            throw FontError(at(e) + e.tag + " " + key + "=\"" + it->second + "\" is not a number");
        }
        return v;
    }
    // An absent key counts as success with the fallback; the result is false only when a value is
    // present but cannot be read.
    static bool optNumber(const Entry& e, const char* key, double fallback, double& out) {
        auto it = e.values.find(key);
        if (it == e.values.end()) {
            out = fallback;
            return true;
        }
        return textnum::parseDouble(it->second, out);
    }

    static void readChar(BitmapFont& font, const Entry& e, const std::string& what, int& otherPages) {
        double id, x, y, w, h, xo, yo, xa, page;
        // The chain stops at the first unreadable value and leaves the later variables unset; the
        // test below checks ok first, so they are not read then.
        const bool ok = optNumber(e, "id", -1, id) && optNumber(e, "x", 0, x) && optNumber(e, "y", 0, y) &&
                        optNumber(e, "width", 0, w) && optNumber(e, "height", 0, h) && optNumber(e, "xoffset", 0, xo) &&
                        optNumber(e, "yoffset", 0, yo) && optNumber(e, "xadvance", 0, xa) &&
                        optNumber(e, "page", 0, page);
        // A missing id became -1 and is caught by id < 0, while a missing xadvance needs its own
        // test because its fallback of 0 is a valid advance. Ids must be whole numbers up to
        // 0x10FFFF, the last Unicode code point.
        if (!ok || id < 0 || id > 0x10FFFF || id != std::floor(id) || w < 0 || h < 0 || !e.values.count("xadvance")) {
            traceWarning(kDisplayTrace, "font " + what + " " + at(e) + "bad glyph left out");
            return;
        }
        if (page != 0) {
            ++otherPages;
            return;
        }
        BitmapChar c;
        c.id = static_cast<uint32_t>(id);
        c.width = w;
        c.height = h;
        c.xOffset = xo;
        c.yOffset = yo;
        c.xAdvance = xa;
        // A glyph without area, such as a space, gets no texture but is kept for its advance.
        if (w > 0 && h > 0) {
            const TexturePtr& sheet = font.texture_;
            // On a sheet 256 wide, x = 250 with w = 10 reaches 260 and is refused; ending exactly
            // at 256 is allowed.
            if (!sheet || x < 0 || y < 0 || x + w > sheet->contentWidth() || y + h > sheet->contentHeight()) {
                traceWarning(kDisplayTrace, "font " + what + " " + at(e) + "glyph " + std::to_string(c.id) +
                                                " lies outside the glyph sheet; left out");
                return;
            }
            // The glyph picture is named after the sheet: glyph 65 of a sheet called main becomes
            // main#65.
            c.texture = Texture::fromTexture(sheet, Rect(x, y, w, h), std::nullopt, false,
                                             sheet->name() + "#" + std::to_string(c.id));
        }
        // A repeated id replaces the earlier glyph together with any kernings it had gathered.
        font.chars_[c.id] = std::move(c);
    }

    static void readKerning(BitmapFont& font, const Entry& e, const std::string& what) {
        double first, second, amount;
        const bool ok =
            optNumber(e, "first", -1, first) && optNumber(e, "second", -1, second) && optNumber(e, "amount", 0, amount);
        if (!ok || first < 0 || second < 0 || first > 0x10FFFF || second > 0x10FFFF) {
            traceWarning(kDisplayTrace, "font " + what + " " + at(e) + "bad kerning left out");
            return;
        }
        auto it = font.chars_.find(static_cast<uint32_t>(first));
        // Kernings live in the first glyph of the pair. When that glyph was left out, or has not
        // been read yet, the pair is dropped without a trace line.
        if (it != font.chars_.end()) it->second.kernings[static_cast<uint32_t>(second)] = amount;
    }
};

// Only FontError is turned into a null result; other exceptions, such as a failed allocation, pass
// through. On success *error is not touched.
std::shared_ptr<BitmapFont> BitmapFont::parse(TexturePtr texture, std::string_view description, std::string* error,
                                              const std::string& what) {
    try {
        return BitmapFontReader::read(std::move(texture), description, what);
    } catch (const FontError& e) {
        traceWarning(kDisplayTrace, "font " + what + ": " + e.what());
        if (error) *error = e.what();
        return nullptr;
    }
}

// The pointer refers into chars_ and is valid only as long as the font lives.
const BitmapChar* BitmapFont::getChar(uint32_t id) const {
    auto it = chars_.find(id);
    return it == chars_.end() ? nullptr : &it->second;
}

// Gives 0 both for an unknown first glyph and for a pair without an entry, so callers can add the
// result without checking.
double BitmapFont::kerning(uint32_t first, uint32_t second) const {
    const BitmapChar* c = getChar(first);
    return c ? c->kerning(second) : 0;
}

}  // namespace rt
