/*
 * Draws a short text on a row of glyph clips by sending each glyph to a frame. The drawing goes
 * through setText; show and hide call it with remember off, so the stored texts survive blinking.
 * The display clip is held weakly and tested before use, while the glyph pointers are raw and are
 * collected again when the source clip changes. After remove, texts can still be stored but
 * nothing is drawn.
 */
#include "app/slots/frame/myText.h"

#include <algorithm>

#include "runtime/clip/Clip.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

// The text as characters; a broken UTF-8 byte counts as one character of its own.
std::u32string characters(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + len > s.size()) len = 1;
        // The shift keeps the payload bits of the lead byte. For E2 82 AC len is 3, the mask is
        // 0xFF >> 4 = 0x0F, and the result builds up from 2 to 0x20AC.
        char32_t c = len == 1 ? b : static_cast<char32_t>(b & (0xFF >> (len + 1)));
        for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += len;
    }
    return out;
}

}  // namespace

myText::myText(rt::Clip* clip, uint32_t digits, uint32_t align)
    : m_text(clip), m_max(std::clamp<uint32_t>(digits, 1, MAX_PLACES)), m_align(align > RIGHT ? RIGHT : align) {
    if (m_text) {
        m_left = m_text->x();
    } else {
        rt::traceWarning("slots", "digit display without its clip");
    }
    // Order matters here: the glyphs must be collected before the first one is measured, and
    // setText needs both the glyphs and the half width.
    collect();
    if (!m_symbols.empty() && m_symbols[0]) m_size_2 = m_symbols[0]->width() / 2;
    setText("");
    m_str2.clear();
}

bool myText::clipAlive() const { return static_cast<bool>(m_text); }

rt::Clip* myText::clip() const { return m_text.get(); }

void myText::collect() {
    m_symbols.assign(m_max, nullptr);
    if (!clipAlive()) return;
    for (uint32_t p = 1; p <= m_max; ++p) {
        rt::Clip* g = m_text->childClip("num" + std::to_string(p));
        if (!g) rt::traceWarning("slots", "digit display '" + m_text->name() + "' without num" + std::to_string(p));
        m_symbols[p - 1] = g;
    }
}

int myText::glyphFrame(char32_t c) {
    if (c == U' ') return BLANK_FRAME;
    if (c == U'?') return QUESTION_FRAME;
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0') + 1;
    return 1;
}

void myText::setText(const std::string& text, bool remember) {
    if (remember) m_str = text;
    if (!clipAlive()) return;
    const std::u32string chars = characters(text);
    const size_t n = chars.size();
    if (m_align == CENTER) {
        // Text sits in the rightmost places, so half a glyph to the left for each free place
        // centres it. With 6 places, 2 characters and glyphs 20 wide, the clip moves 4 * 10 = 40
        // left. The move starts from m_left, so repeated calls do not add up.
        const double free = m_max > n ? static_cast<double>(m_max - n) : 0.0;
        m_text->setX(m_left - m_size_2 * free);
    }
    // Cut short, a number would read as another number: every place shows "?" instead.
    const bool overflow = n > m_max;
    for (uint32_t p = 1; p <= m_max; ++p) {
        rt::Clip* g = m_symbols[p - 1];
        char32_t c = U' ';
        if (overflow) {
            c = U'?';
        } else if (m_align == LEFT) {
            // Place m_max is the leftmost. "42" on five places puts 4 in place 5 and 2 in place 4,
            // and the rest stay blank.
            const size_t i = m_max - p;  // the (i + 1)-th character from the start
            if (i < n) c = chars[i];
        } else if (p <= n) {
            // Place 1 takes the last character: "42" puts 2 in place 1 and 4 in place 2.
            c = chars[n - p];
        }
        if (g) g->gotoAndStop(glyphFrame(c));
    }
}

void myText::show(uint32_t which) { setText(which == 0 ? m_str : m_str2, false); }

void myText::hide() { setText("", false); }

void myText::alpha(double a) {
    if (clipAlive()) m_text->setAlpha(a);
}

void myText::visible(bool v) {
    if (clipAlive()) m_text->setVisible(v);
}

bool myText::getVisible() const { return clipAlive() && m_text->visible(); }

void myText::setTop(double y) {
    if (clipAlive()) m_text->setY(y);
}

// The resting x and the glyph half width stay as measured in the constructor.
void myText::setSource(rt::Clip* clip) {
    m_text = clip;
    collect();
}

void myText::remove() {
    m_text.reset();
    m_symbols.clear();
}

std::string myText::shown() const {
    std::string out;
    // p is unsigned, so the loop ends at 1 and an empty list is never entered. Missing glyphs read
    // as blanks.
    for (uint32_t p = static_cast<uint32_t>(m_symbols.size()); p >= 1; --p) {
        const rt::Clip* g = m_symbols[p - 1];
        const int f = g ? g->currentFrame() : BLANK_FRAME;
        out.push_back(f == BLANK_FRAME ? ' ' : f == QUESTION_FRAME ? '?' : static_cast<char>('0' + (f - 1)));
    }
    return out;
}

}  // namespace app
