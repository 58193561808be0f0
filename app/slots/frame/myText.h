#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
}

namespace app {

// A short number drawn with digit glyphs on a machine's art: the display clip holds one glyph
// clip per place, "num1" (the rightmost) to "num8", laid out from right to left; a glyph shows
// the digit d on frame d + 1, a blank on frame 11 and a question mark on frame 12. Any other
// character shows as 0. A text longer than the display shows "?" in every place. The display
// keeps a second text to blink with.
class myText {
public:
    static constexpr uint32_t LEFT = 0;
    static constexpr uint32_t CENTER = 1;
    static constexpr uint32_t RIGHT = 2;
    static constexpr uint32_t MAX_PLACES = 8;
    static constexpr int BLANK_FRAME = 11;
    static constexpr int QUESTION_FRAME = 12;

    myText(rt::Clip* clip, uint32_t digits, uint32_t align = RIGHT);

    void setText(const std::string& text, bool remember = true);
    void setText2(const std::string& text) { m_str2 = text; }
    const std::string& text() const { return m_str; }
    const std::string& text2() const { return m_str2; }
    void show(uint32_t which = 0);
    void hide();
    void alpha(double a);
    void visible(bool v);
    bool getVisible() const;
    void setTop(double y);
    // The same display on another clip with the same children; nothing is redrawn.
    void setSource(rt::Clip* clip);
    void remove();

    uint32_t places() const { return m_max; }
    rt::Clip* clip() const;
    // What the glyphs show now, leftmost place first: digits, ' ' and '?'.
    std::string shown() const;

    static int glyphFrame(char32_t c);

private:
    void collect();
    bool clipAlive() const;

    rt::Weak<rt::Clip> m_text;
    uint32_t m_max;
    uint32_t m_align;
    std::vector<rt::Clip*> m_symbols;  // place 1 (rightmost) first
    double m_left = 0;
    double m_size_2 = 0;
    std::string m_str;
    std::string m_str2;
};

}  // namespace app
