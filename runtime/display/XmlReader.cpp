/*
 * Parses XML text by recursive descent into a tree of elements. The parser keeps one position and
 * one line number, moved together by advance(); a start tag is read by element(), which hands over
 * to content(), which calls element() again for a child. A violation throws at once, and parse()
 * turns the exception into an empty result with its message.
 */
#include "runtime/display/XmlReader.h"

#include <cstdint>
#include <stdexcept>

#include "runtime/core/Utf8.h"

namespace rt {

namespace {

// Thrown inside the parser only and caught in parse(), so malformed input does not reach callers
// as an exception.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    XmlElement document() {
        // A UTF-8 byte order mark is no content; it holds no newline, so the position can be set
        // directly.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        skipMisc(true);
        if (atEnd() || peek() != '<') fail("no root element");
        XmlElement root = element(0);
        skipMisc(false);
        if (!atEnd()) fail("content after the root element");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw ParseError("line " + std::to_string(line_) + ": " + what);
    }
    bool atEnd() const { return pos_ >= s_.size(); }
    char peek() const { return s_[pos_]; }
    bool startsWith(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }
    // Steps byte by byte to count newlines, and stops at the end of the text; moving pos_ over
    // newlines any other way would spoil the line numbers in errors.
    void advance(size_t n = 1) {
        for (size_t i = 0; i < n && pos_ < s_.size(); ++i, ++pos_) {
            if (s_[pos_] == '\n') ++line_;
        }
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipSpace() {
        while (!atEnd() && isSpace(peek())) advance();
    }
    static bool isNameStart(char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
    }
    static bool isNameChar(char c) {
        const auto u = static_cast<unsigned char>(c);
        return isNameStart(c) || (u >= '0' && u <= '9') || u == '-' || u == '.';
    }
    std::string name() {
        if (atEnd() || !isNameStart(peek())) fail("a name was expected");
        const size_t start = pos_;
        while (!atEnd() && isNameChar(peek())) advance();
        return std::string(s_.substr(start, pos_ - start));
    }
    void skipPast(std::string_view end, const char* what) {
        const size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) fail(std::string("unterminated ") + what);
        advance(at + end.size() - pos_);
    }
    // Whitespace, comments, processing instructions (and, before the root, a DOCTYPE).
    void skipMisc(bool prolog) {
        for (;;) {
            skipSpace();
            if (startsWith("<?")) {
                skipPast("?>", "processing instruction");
            } else if (startsWith("<!--")) {
                skipPast("-->", "comment");
            } else if (prolog && startsWith("<!DOCTYPE")) {
                doctype();
            } else {
                return;
            }
        }
    }
    // Declarations in the internal subset have their own '>', so only one outside the brackets
    // ends the DOCTYPE.
    void doctype() {
        int bracket = 0;
        while (!atEnd()) {
            const char c = peek();
            if (c == '[') ++bracket;
            if (c == ']') --bracket;
            advance();
            if (c == '>' && bracket <= 0) return;
        }
        fail("unterminated DOCTYPE");
    }
    void entity(std::string& out) {
        advance();  // '&'
        const size_t semi = s_.find(';', pos_);
        // At most 12 characters may stand before the semicolon, so a bare '&' is not paired with
        // one far away.
        if (semi == std::string_view::npos || semi - pos_ > 12) fail("unterminated entity");
        const std::string_view ent = s_.substr(pos_, semi - pos_);
        if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "amp") out += '&';
        else if (ent == "quot") out += '"';
        else if (ent == "apos") out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            const bool hex = ent[1] == 'x' || ent[1] == 'X';
            const std::string_view digits = ent.substr(hex ? 2 : 1);
            if (digits.empty()) fail("empty character reference");
            uint32_t cp = 0;
            for (char c : digits) {
                uint32_t v;
                if (c >= '0' && c <= '9') v = static_cast<uint32_t>(c - '0');
                else if (hex && c >= 'a' && c <= 'f') v = static_cast<uint32_t>(c - 'a' + 10);
                else if (hex && c >= 'A' && c <= 'F') v = static_cast<uint32_t>(c - 'A' + 10);
                else fail("bad character reference &" + std::string(ent) + ";");
                // For #x41 this gives 4, then 4 * 16 + 1 = 65, the letter A. The range is checked
                // at each digit, so a long run of digits cannot overflow cp.
                cp = cp * (hex ? 16u : 10u) + v;
                if (cp > 0x10FFFF) fail("character reference out of range");
            }
            // Zero and the surrogate range are refused: surrogates are no characters and have no
            // valid UTF-8 form.
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) fail("character reference out of range");
            appendUtf8(out, cp);
        } else {
            fail("unknown entity &" + std::string(ent) + ";");
        }
        advance(semi + 1 - pos_);
    }
    std::string attributeValue() {
        if (atEnd() || (peek() != '"' && peek() != '\'')) fail("an attribute value must be quoted");
        const char quote = peek();
        advance();
        std::string out;
        // Only the opening kind of quote ends the value; the other kind is kept as text.
        while (!atEnd() && peek() != quote) {
            if (peek() == '<') fail("'<' inside an attribute value");
            if (peek() == '&') {
                entity(out);
            } else {
                out += peek();
                advance();
            }
        }
        if (atEnd()) fail("unterminated attribute value");
        advance();
        return out;
    }
    XmlElement element(int depth) {
        // The root is at depth 0, so 256 levels pass and the next fails. The limit bounds the
        // recursion through content() and with it the stack used.
        if (depth >= XmlReader::kMaxDepth) fail("elements nested too deeply");
        XmlElement el;
        el.line = line_;
        advance();  // '<'
        el.name = name();
        for (;;) {
            const size_t before = pos_;
            skipSpace();
            if (atEnd()) fail("unterminated start tag <" + el.name + ">");
            if (startsWith("/>")) {
                advance(2);
                return el;
            }
            if (peek() == '>') {
                advance();
                break;
            }
            // No progress in skipSpace() means that something follows the tag name or the last
            // value directly, as in x="1"y="2"; the tag's end was tested before, so it needs no
            // blank.
            if (pos_ == before) fail("a blank is expected between attributes of <" + el.name + ">");
            std::string key = name();
            skipSpace();
            if (atEnd() || peek() != '=') fail("attribute " + key + " has no value");
            advance();
            skipSpace();
            std::string value = attributeValue();
            if (el.attribute(key)) fail("attribute " + key + " appears twice");
            el.attributes.emplace_back(std::move(key), std::move(value));
        }
        content(el, depth);
        return el;
    }
    // Closing tags, comments, CDATA and instructions also start with '<', so they are tested
    // before a child element. Text around children is joined: x, a child, then y gives the text
    // xy.
    void content(XmlElement& el, int depth) {
        for (;;) {
            if (atEnd()) fail("element <" + el.name + "> is not closed");
            if (startsWith("</")) {
                advance(2);
                const std::string closing = name();
                if (closing != el.name) fail("</" + closing + "> closes <" + el.name + ">");
                skipSpace();
                if (atEnd() || peek() != '>') fail("unterminated end tag </" + closing + ">");
                advance();
                return;
            }
            if (startsWith("<!--")) {
                skipPast("-->", "comment");
            } else if (startsWith("<![CDATA[")) {
                advance(9);
                const size_t end = s_.find("]]>", pos_);
                if (end == std::string_view::npos) fail("unterminated CDATA section");
                // CDATA goes in as it stands: an '&' here starts no entity.
                el.text.append(s_.substr(pos_, end - pos_));
                advance(end + 3 - pos_);
            } else if (startsWith("<?")) {
                skipPast("?>", "processing instruction");
            } else if (peek() == '<') {
                el.children.push_back(element(depth + 1));
            } else if (peek() == '&') {
                entity(el.text);
            } else {
                el.text += peek();
                advance();
            }
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

// The message is written only on failure. The tree owns copies of its strings, so the text may go
// away after the call.
std::optional<XmlElement> XmlReader::parse(std::string_view text, std::string* error) {
    try {
        Parser p(text);
        return p.document();
    } catch (const ParseError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace rt
