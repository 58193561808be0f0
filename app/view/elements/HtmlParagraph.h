#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/display/Sprite.h"

namespace app {

// A short HTML paragraph drawn in a vector font: <p align='left|center|right'>, <br>, <font
// color='#RRGGBB'>, <u> and <b>; other tags are left out and the entities &amp; &lt; &gt; &quot;
// &#39; read. Each run of one look is a static text field, underlines are quads; lines are
// aligned across the given width. The text itself is never read as markup beyond that.
class HtmlParagraph : public rt::Sprite {
public:
    struct Run {
        std::string text;
        uint32_t colour = 0;
        bool underline = false;
        bool bold = false;
    };
    struct Paragraph {
        std::string align = "left";
        std::vector<std::vector<Run>> lines;
    };

    HtmlParagraph(const std::string& html, const std::string& fontName, double size, uint32_t colour, double width);
    const char* kind() const override { return "HtmlParagraph"; }

    const Paragraph& paragraph() const { return mParagraph; }
    // The paragraph's runs, line by line.
    static Paragraph parse(const std::string& html, uint32_t colour);

private:
    Paragraph mParagraph;
};

}  // namespace app
