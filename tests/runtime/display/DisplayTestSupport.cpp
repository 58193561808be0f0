/*
 * Builds the small named nodes and the test font that display tests use, and reduces draw lists
 * and containers to values that compare in one line. The PrintTo functions have to stay in
 * namespace rt, because gtest finds them by argument-dependent lookup.
 */
#include "tests/runtime/display/DisplayTestSupport.h"

namespace rt {

void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

}  // namespace rt

namespace displaytest {

std::shared_ptr<rt::Sprite> sprite(const std::string& name) {
    auto s = std::make_shared<rt::Sprite>();
    s->setName(name);
    return s;
}

std::shared_ptr<rt::Quad> quad(const std::string& name, double w, double h, uint32_t color) {
    auto q = std::make_shared<rt::Quad>(w, h, color);
    q->setName(name);
    return q;
}

std::vector<rt::DrawCommand> drawnQuads(const rt::DisplayObject& node) {
    std::vector<rt::DrawCommand> out;
    const rt::DrawList list = rt::Renderer::draw(node);
    // The list ends with this function, so the commands are copied out of it.
    for (const rt::DrawCommand* c : list.quads()) out.push_back(*c);
    return out;
}

std::vector<uint32_t> quadColors(const rt::DrawList& list) {
    std::vector<uint32_t> out;
    for (const rt::DrawCommand* c : list.quads()) out.push_back(c->colors[0]);
    return out;
}

std::string childNames(const rt::DisplayObjectContainer& c) {
    std::string out;
    for (const auto& child : c.children()) {
        if (!out.empty()) out += ' ';
        out += child->name();
    }
    return out;
}

std::string testFontText(const std::string& chars) {
    std::string s =
        "info face=\"Test Sans\" size=10 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n";
    s += "common lineHeight=12 base=10 scaleW=256 scaleH=256 pages=1 packed=0\n";
    s += "page id=0 file=\"test.png\"\n";
    // One more than the given characters, for the blank that is written on its own as id 32.
    s += "chars count=" + std::to_string(chars.size() + 1) + "\n";
    s += "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n";
    for (size_t i = 0; i < chars.size(); ++i) {
        // Character 17 lands in the second row and second column, at x 8, y 12.
        const int x = static_cast<int>(i % 16) * 8, y = static_cast<int>(i / 16) * 12;
        // Without the cast a byte above 127 would become a negative id where char is signed.
        s += "char id=" + std::to_string(static_cast<unsigned char>(chars[i])) + " x=" + std::to_string(x) +
             " y=" + std::to_string(y) + " width=6 height=10 xoffset=1 yoffset=1 xadvance=8 page=0 chnl=15\n";
    }
    // 65 and 86 are the codes of A and V.
    s += "kernings count=1\nkerning first=65 second=86 amount=-2\n";
    return s;
}

std::shared_ptr<rt::BitmapFont> testFont() {
    return rt::BitmapFont::parse(rt::Texture::empty(256, 256, rt::TextureFormat::Bgra, "testfont.png"), testFontText());
}

}  // namespace displaytest
