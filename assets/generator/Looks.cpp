/*
 * Turns a short text such as "button:green,down" into a picture of a given region's size.
 * parseLook splits the text into a kind and its arguments, and LookPainter::draw looks the kind up
 * in painters(), makes a fresh canvas and hands both to the painter in a Ctx. The painters check
 * their arguments, take colours from the shared palettes and build the picture from back to front
 * with helpers such as raisedBody, disc and coin. A painter that returns false has its canvas
 * thrown away, and the reason travels back through the why pointer. The tables are built on first
 * use and not changed afterwards.
 */
#include "assets/generator/Looks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "assets/generator/Glyphs.h"
#include "assets/generator/MachineArt.h"

namespace assetgen {

namespace {

// A colour family: the light top and dark bottom of a gradient and the rim around it.
struct Palette {
    // light is the top of a gradient and dark its bottom; helpers swap the two to make a surface
    // look sunken.
    Colour light, dark, rim;
};

// The map never changes once built, so pointers and references to its entries stay valid for the
// rest of the run. The last three entries are keyed by the network names that social() takes as
// its first argument.
const std::map<std::string, Palette>& palettes() {
    static const std::map<std::string, Palette> all = {
        {"orange", {Colour::hex(0xFFB43C), Colour::hex(0xEC5F0C), Colour::hex(0x8A3300)}},
        {"blue", {Colour::hex(0x5CCBFF), Colour::hex(0x1768D2), Colour::hex(0x0B3C7A)}},
        {"green", {Colour::hex(0xB2EC52), Colour::hex(0x4A9A10), Colour::hex(0x2A5806)}},
        {"darkblue", {Colour::hex(0x5E6CE0), Colour::hex(0x222C8A), Colour::hex(0x111A5B)}},
        {"red", {Colour::hex(0xFF6A5A), Colour::hex(0xC8141E), Colour::hex(0x6A0808)}},
        {"purple", {Colour::hex(0xD08CFF), Colour::hex(0x7628CC), Colour::hex(0x3E0C6E)}},
        {"gold", {Colour::hex(0xFFEC8A), Colour::hex(0xE09A18), Colour::hex(0x744400)}},
        {"silver", {Colour::hex(0xFAFCFF), Colour::hex(0x9AA4B4), Colour::hex(0x4E5666)}},
        {"bronze", {Colour::hex(0xF6BE88), Colour::hex(0xA85A22), Colour::hex(0x52280C)}},
        {"grey", {Colour::hex(0xD8D8DC), Colour::hex(0x80848C), Colour::hex(0x44464C)}},
        {"cream", {Colour::hex(0xFFF8E6), Colour::hex(0xF0D8A8), Colour::hex(0xA07C44)}},
        {"navy", {Colour::hex(0x34449A), Colour::hex(0x161C50), Colour::hex(0x0A0E2C)}},
        {"violet", {Colour::hex(0x7A4CC8), Colour::hex(0x34166E), Colour::hex(0x1C0A40)}},
        {"teal", {Colour::hex(0x52E6D2), Colour::hex(0x0E8A7E), Colour::hex(0x054038)}},
        {"white", {Colour::hex(0xFFFFFF), Colour::hex(0xDCE6F4), Colour::hex(0x8090A8)}},
        {"pink", {Colour::hex(0xFF8AD0), Colour::hex(0xC0207C), Colour::hex(0x5E0838)}},
        {"ok", {Colour::hex(0xFFB040), Colour::hex(0xEE7000), Colour::hex(0x7A3400)}},
        {"vk", {Colour::hex(0x7AA4D8), Colour::hex(0x3C6498), Colour::hex(0x1C3458)}},
        {"fb", {Colour::hex(0x6C8CD8), Colour::hex(0x2C4A90), Colour::hex(0x142450)}},
    };
    return all;
}

// Null for an unknown name. Ctx::pal checks for that, but painters that name a fixed colour
// dereference the result at once, so an entry they use cannot be renamed or removed here alone.
const Palette* palette(const std::string& name) {
    const auto it = palettes().find(name);
    return it == palettes().end() ? nullptr : &it->second;
}

// Pressed looks darker, disabled loses its colour.
std::optional<Palette> inState(Palette p, const std::string& state) {
    // A missing state argument arrives as an empty string and means the normal look.
    if (state.empty() || state == "up") return p;
    if (state == "down") return Palette{p.light.shade(0.82), p.dark.shade(0.78), p.rim.shade(0.85)};
    if (state == "disabled") {
        // After losing their colour, the face colours are also pulled towards two fixed greys, so
        // that disabled looks of different palettes end up close to each other.
        return Palette{p.light.grey().mix(Colour::hex(0xC8C8C8), 0.3), p.dark.grey().mix(Colour::hex(0x6A6A6A), 0.3),
                       p.rim.grey()};
    }
    // An unknown state is reported by the caller, which knows the argument's text.
    return std::nullopt;
}

// What a painter works with during one draw call. It holds references and borrowed pointers and
// owns nothing, so it must not outlive that call. Painters get it const and can still draw,
// because constness does not reach through the canvas reference.
struct Ctx {
    const RegionSpec& region;
    const Look& look;
    Canvas& c;
    // Null when no machine art was given; banner() checks this before use.
    const MachineArt* machines;
    // Where the reason for a failure goes; null when the caller does not want it.
    std::string* why;
    double w() const { return region.width; }
    double h() const { return region.height; }
    // Always returns false, so a painter can report and leave in one statement. A second call
    // replaces the first reason.
    bool fail(const std::string& reason) const {
        if (why != nullptr) *why = reason;
        return false;
    }
    // The palette named by argument i, in the state named by argument j.
    std::optional<Palette> pal(size_t i, std::optional<size_t> j = std::nullopt) const {
        // A missing argument reads as an empty name, which is not in the table, so leaving the
        // colour out is reported as unknown colour ''.
        const Palette* p = palette(look.arg(i));
        if (p == nullptr) {
            fail("unknown colour '" + look.arg(i) + "'");
            return std::nullopt;
        }
        // Without j the empty state is passed, which inState accepts. The failure below can
        // therefore only come from a given j, and *j is set whenever it is read there.
        const std::optional<Palette> s = inState(*p, j ? look.arg(*j) : std::string());
        if (!s) fail("unknown state '" + look.arg(*j) + "'");
        return s;
    }
    // The region's own corner size is the upper limit: a wanted 32 in a region with corner 20
    // gives 20, and a corner of 0 gives square corners.
    double corner(double wanted) const { return std::min(wanted, static_cast<double>(region.corner)); }
};

// A raised rounded body: soft shadow, rim, gradient face and gloss. Down sits lower, with no lip.
void raisedBody(Canvas& c, double x, double y, double w, double h, double r, const Palette& p, bool down,
                double glossStrength = 0.45) {
    // The lip is extra rim showing below the face. With h = 100 the raised face ends 8 above the
    // rim's lower edge, and the pressed one, with a lip of 1.5, ends 3.5 above it.
    const double lip = down ? 1.5 : std::max(2.0, h * 0.06);
    // Sinking moves the top edge down and is taken off the height as well, so the lower edge of
    // the body stays where it was.
    const double sink = down ? std::max(1.0, h * 0.03) : 0;
    c.shadow([&](Canvas& m) { m.roundRect(x + 1, y + 2 + sink, w - 2, h - 3 - sink, r); }, 0, down ? 1 : 2,
             std::clamp(static_cast<int>(h / 25), 1, 3), Colour{0, 0, 0, down ? 0.3 : 0.45});
    c.roundRect(x + 1, y + 1 + sink, w - 2, h - 3 - sink, r);
    c.fill(p.rim);
    // The inner radius shrinks with the inset to keep the rim even, and is held at 0 for regions
    // with small corners.
    const double rr = std::max(0.0, r - 2);
    c.roundRect(x + 3, y + 3 + sink, w - 6, h - 7 - lip - sink, rr);
    // The gradient's ends are the face's own top and bottom, so lip and sink have to appear here
    // just as in the rectangle above.
    c.fillVertical(p.light, p.dark, y + 3 + sink, y + h - 4 - lip);
    c.roundRect(x + 3, y + 3 + sink, w - 6, h - 7 - lip - sink, rr);
    // A bright, partly clear line along the edge of the face separates it from the rim.
    c.stroke(p.light.shade(1.3).alpha(0.6), 1.2);
    c.gloss(x + 4, y + 4 + sink, w - 8, (h - 8 - lip - sink), std::max(0.0, rr - 1), glossStrength);
}

// A round button body: a ring in the given colour, a thin rim line and a gradient face inside.
// When pressed, only the face moves down by one and its gloss weakens; the ring stays where it is.
void disc(Canvas& c, double cx, double cy, double r, const Palette& p, bool down, Colour ring) {
    c.shadow([&](Canvas& m) { m.circle(cx, cy + 1, r - 1); }, 0, 2, std::max(1, static_cast<int>(r / 12)),
             Colour{0, 0, 0, 0.45});
    c.circle(cx, cy, r - 1);
    c.fill(ring);
    c.circle(cx, cy, r - 1);
    c.stroke(p.rim, 1.5);
    // The ring's visible width grows with the disc but keeps a minimum: radius 50 gives a face of
    // 45, radius 20 one of 17.5.
    const double inner = r - std::max(2.5, r * 0.1);
    c.circle(cx, cy + (down ? 1 : 0), inner);
    c.fillVertical(p.light, p.dark, cy - inner, cy + inner);
    // Gloss: a lens over the upper half.
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The lens is clipped to the face, moved down with it when pressed, so no gloss spills onto
    // the ring.
    c.circle(cx, cy + (down ? 1 : 0), inner);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    // A unit circle stretched to an ellipse. Its centre is 0.45 above the middle and its half
    // height 0.55, so its top just touches the top of an unpressed face.
    cairo_translate(cr, cx, cy - inner * 0.45);
    cairo_scale(cr, inner * 0.85, inner * 0.55);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    // Cairo keeps the path as it was laid down when the scale is dropped, and the gradient below
    // can then be given in ordinary canvas units.
    cairo_restore(cr);
    c.fillVertical(Colour{1, 1, 1, down ? 0.25 : 0.5}, Colour{1, 1, 1, 0.05}, cy - inner, cy);
    cairo_restore(cr);
}

// A one-colour glyph with a dark drop shadow under it.
void shadedGlyph(Canvas& c, const std::string& glyph, double cx, double cy, double size, Colour ink, Colour shade) {
    c.shadow(
        [&](Canvas& m) {
            drawGlyph(m, glyph, cx, cy, size, Colour{0, 0, 0, 1});
        },
        0, size / 30 + 1, std::max(1, static_cast<int>(size / 30)), shade);
    drawGlyph(c, glyph, cx, cy, size, ink);
}

// A glyph in a gradient of its palette, outlined with its rim and lifted by a soft shadow.
void colouredGlyph(Canvas& c, const std::string& glyph, double cx, double cy, double size, const Palette& p) {
    // The layer has the canvas's full size, so the glyph can be drawn at the same coordinates on
    // both and the two line up.
    Canvas layer(c.width(), c.height(), c.fonts());
    // The outline's width: a glyph of size 56 gets 2, and small ones still get 1.5.
    const double o = std::max(1.5, size / 28);
    c.shadow(
        [&](Canvas& m) {
            drawGlyph(m, glyph, cx, cy + o, size, Colour{0, 0, 0, 1});
        },
        0, o, 2, Colour{0, 0, 0, 0.4});
    // The outline is eight copies in the rim colour, shifted by o in steps of 45 degrees; the face
    // painted last covers their middle.
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        drawGlyph(c, glyph, cx + o * std::cos(a), cy + o * std::sin(a), size, p.rim);
    }
    // The white glyph on the layer serves as a stencil: paintThrough lets the gradient show in its
    // shape only.
    drawGlyph(layer, glyph, cx, cy, size, Colour{1, 1, 1, 1});
    c.paintThrough(layer, p.light, p.dark, cy - size / 2, cy + size / 2);
}

// Text with a gradient face, a dark outline and a drop shadow (titles and logos).
void titleText(Canvas& c, const std::string& text, double cx, double cy, double size, double maxW, const Palette& p) {
    Canvas layer(c.width(), c.height(), c.fonts());
    // The face, the shadow and the outline below all use the same size and width limit, so that a
    // long text is fitted alike in all three and they stay aligned.
    layer.text(text, cx, cy, size, maxW, Colour{1, 1, 1, 1});
    c.shadow(
        [&](Canvas& m) {
            // The shadow's text has an outline of its own, as otherwise it would be narrower than
            // the outlined title above it.
            m.text(text, cx, cy + 3, size, maxW, Colour{0, 0, 0, 1}, Colour{0, 0, 0, 1}, 4);
        },
        0, 0, 3, Colour{0, 0, 0, 0.55});
    // The whole text goes down in the rim colour with a thick outline, and the gradient face then
    // leaves only the outline visible. Size 60 gives a width of 5.
    c.text(text, cx, cy, size, maxW, p.rim, p.rim, std::max(2.0, size / 12));
    c.paintThrough(layer, p.light, p.dark, cy - size / 2, cy + size / 2);
}

// A coin with a raised edge and a sunken middle. The mark is a glyph name; an empty one leaves the
// middle free, which medal() uses to put its own text or star there.
void coin(Canvas& c, double cx, double cy, double r, const Palette& p, const std::string& mark) {
    c.shadow([&](Canvas& m) { m.circle(cx, cy, r - 1); }, 0, 1.5, std::max(1, static_cast<int>(r / 10)),
             Colour{0, 0, 0, 0.45});
    c.circle(cx, cy, r - 1);
    c.fillVertical(p.light, p.dark, cy - r, cy + r);
    c.circle(cx, cy, r - 1);
    c.stroke(p.rim, std::max(1.0, r * 0.08));
    c.circle(cx, cy, r * 0.72);
    // The colours are swapped against the outer disc, dark at the top, which makes the middle look
    // pressed in.
    c.fillVertical(p.dark, p.light, cy - r, cy + r);
    c.circle(cx, cy, r * 0.72);
    c.stroke(p.rim.alpha(0.5), std::max(0.8, r * 0.05));
    if (!mark.empty()) {
        // A rim-coloured copy slightly right and below gives the bright mark an embossed edge, so
        // it has to come first.
        drawGlyph(c, mark, cx + r * 0.03, cy + r * 0.04, r * 1.0, p.rim.alpha(0.6));
        drawGlyph(c, mark, cx, cy, r * 1.0, p.light.shade(1.2));
    }
}

// ---- the kinds

bool button(const Ctx& x) {
    // Not a palette name, so it is handled before the ordinary lookup, which would refuse it.
    if (x.look.arg(0) == "orangeblue") {
        // The orange face inside a blue rim.
        const std::optional<Palette> blue = [&] {
            // Borrows Ctx::pal by posing as a plain blue button. The temporary Look lives as long
            // as b because braces bind it straight to the reference member; a constructor taking a
            // reference would not extend its life.
            Ctx b{x.region, Look{"button", {"blue", x.look.arg(1)}}, x.c, x.machines, x.why};
            return b.pal(0, 1);
        }();
        const std::optional<Palette> orange = inState(*palette("orange"), x.look.arg(1));
        // Both palettes are put in the same state, so a bad one fails for both with the same
        // message.
        if (!blue || !orange) return x.fail("unknown state '" + x.look.arg(1) + "'");
        const double r = x.corner(x.h() * 0.32);
        // The blue body gets a weak gloss, since little more than its border remains visible.
        raisedBody(x.c, 0, 0, x.w(), x.h(), r, *blue, x.look.arg(1) == "down", 0.2);
        // Inset by 5 at the left, right and top but only 3 at the bottom, with the radius reduced
        // so that the two outlines run roughly parallel.
        raisedBody(x.c, 5, 5, x.w() - 10, x.h() - 8, std::max(0.0, r - 4), *orange, x.look.arg(1) == "down");
        return true;
    }
    const std::optional<Palette> p = x.pal(0, 1);
    if (!p) return false;
    raisedBody(x.c, 0, 0, x.w(), x.h(), x.corner(x.h() * 0.32), *p, x.look.arg(1) == "down");
    return true;
}

// A button with a symbol: a disc when square, a rounded body otherwise.
bool round(const Ctx& x) {
    // Arguments are glyph, colour and state, and the glyph is checked here so that a wrong name is
    // reported by name.
    if (!hasGlyph(x.look.arg(0))) return x.fail("unknown glyph '" + x.look.arg(0) + "'");
    const std::optional<Palette> p = x.pal(1, 2);
    if (!p) return false;
    const bool down = x.look.arg(2) == "down";
    const double s = std::min(x.w(), x.h());
    if (x.w() == x.h()) {
        // A region of 60 by 60 gets a radius of 29, which leaves a pixel round the disc.
        disc(x.c, x.w() / 2, x.h() / 2, s / 2 - 1, *p, down, Colour::hex(0xFFFFFF));
    } else {
        raisedBody(x.c, 0, 0, x.w(), x.h(), x.corner(s * 0.3), *p, down);
    }
    // The symbol moves down by one with the pressed face, or it would seem to float over it.
    shadedGlyph(x.c, x.look.arg(0), x.w() / 2, x.h() / 2 + (down ? 1 : 0), s * 0.52, Colour::hex(0xFFFFFF),
                p->rim.alpha(0.8));
    return true;
}

bool crossButton(const Ctx& x) {
    // Glyph and colour are fixed, so the state is the first argument here, not the third as in
    // round() and icon().
    const std::optional<Palette> p = inState(*palette("red"), x.look.arg(0));
    if (!p) return x.fail("unknown state '" + x.look.arg(0) + "'");
    const bool down = x.look.arg(0) == "down";
    const double s = std::min(x.w(), x.h());
    disc(x.c, x.w() / 2, x.h() / 2, s / 2 - 1, *p, down, Colour::hex(0xFFF4E0));
    shadedGlyph(x.c, "cross", x.w() / 2, x.h() / 2 + (down ? 1 : 0), s * 0.62, Colour::hex(0xFFFFFF),
                p->rim.alpha(0.9));
    return true;
}

// The box is a square of the region's shorter side, placed at the top left, so a wider region
// stays empty on the right. It takes "on" or "off" and has no default: a missing argument is an
// error.
bool checkBox(const Ctx& x) {
    const std::string& state = x.look.arg(0);
    if (state != "on" && state != "off") return x.fail("a check box is on or off");
    Canvas& c = x.c;
    const double s = std::min(x.w(), x.h()), r = s * 0.2;
    c.shadow([&](Canvas& m) { m.roundRect(3, 4, s - 6, s - 6, r); }, 0, 1, 2, Colour{0, 0, 0, 0.45});
    c.roundRect(3, 3, s - 6, s - 6, r);
    c.fill(Colour::hex(0x5A3A12));
    c.roundRect(5, 5, s - 10, s - 10, r - 2);
    c.fillVertical(Colour::hex(0xE8E4DC), Colour::hex(0xFFFFFF), 5, s - 5);
    // The well's inner shadow along its top.
    c.roundRect(5, 5, s - 10, s * 0.25, r - 2);
    // Black at 18 percent fading to nothing over the top quarter makes the white well look
    // recessed.
    c.fillVertical(Colour{0, 0, 0, 0.18}, Colour{0, 0, 0, 0}, 5, 5 + s * 0.25);
    // The tick comes last and is nearly as large as the box, so it may overlap the frame.
    if (state == "on") colouredGlyph(c, "tick", s / 2 + 1, s / 2 - 1, s * 0.9, *palette("green"));
    return true;
}

// The balance: a dark plate with a gold rim and a coin at its left end.
bool coinPlate(const Ctx& x) {
    Canvas& c = x.c;
    const double h = x.h(), w = x.w();
    // The plate starts at 0.35 of the height, behind the coin. With h = 60 it begins at 21 while
    // the coin spans 2 to 58, so its round left end is hidden.
    c.shadow([&](Canvas& m) { m.roundRect(h * 0.35, 6, w - h * 0.35 - 3, h - 12, (h - 12) / 2); }, 0, 2, 2,
             Colour{0, 0, 0, 0.5});
    c.roundRect(h * 0.35, 6, w - h * 0.35 - 3, h - 12, (h - 12) / 2);
    c.fillVertical(Colour::hex(0xFFE98A), Colour::hex(0xC07A10), 6, h - 6);
    // The gold shape was filled whole, and this dark one, 3 further in, leaves the rest of it as
    // the rim.
    c.roundRect(h * 0.35 + 3, 9, w - h * 0.35 - 9, h - 18, (h - 18) / 2);
    c.fillVertical(Colour::hex(0x2A1248), Colour::hex(0x4C2480), 9, h - 9);
    c.roundRect(h * 0.35 + 3, 9, w - h * 0.35 - 9, (h - 18) * 0.4, (h - 18) * 0.2);
    c.fillVertical(Colour{0, 0, 0, 0.35}, Colour{0, 0, 0, 0}, 9, 9 + (h - 18) * 0.4);
    coin(c, h / 2, h / 2, h / 2 - 2, *palette("gold"), "star");
    return true;
}

// The bonus countdown: a dark plate with a gift at its right end.
bool timerPlate(const Ctx& x) {
    Canvas& c = x.c;
    const double h = x.h(), w = x.w();
    // The mirror image of coinPlate: with h = 60 and w = 200 the plate ends at 182, behind the
    // gift's disc, which spans 142 to 198.
    c.shadow([&](Canvas& m) { m.roundRect(3, 6, w - h * 0.3 - 3, h - 12, (h - 12) / 2); }, 0, 2, 2,
             Colour{0, 0, 0, 0.5});
    c.roundRect(3, 6, w - h * 0.3 - 3, h - 12, (h - 12) / 2);
    c.fillVertical(Colour::hex(0xD6F48A), Colour::hex(0x4C9414), 6, h - 6);
    c.roundRect(6, 9, w - h * 0.3 - 9, h - 18, (h - 18) / 2);
    c.fillVertical(Colour::hex(0x163010), Colour::hex(0x2C5A1C), 9, h - 9);
    disc(c, w - h / 2, h / 2, h / 2 - 2, *palette("red"), false, Colour::hex(0xFFF0C0));
    shadedGlyph(c, "gift", w - h / 2, h / 2, h * 0.5, Colour::hex(0xFFFFFF), Colour{0.3, 0, 0, 0.8});
    return true;
}

// Window backgrounds: a gold frame, a deep face, and a band across the top for the title.
bool window(const Ctx& x) {
    const std::string& style = x.look.arg(0);
    // "title" and "plain" share the purple face and differ only in the band; "dark" has darker
    // colours and a weaker light.
    if (style != "title" && style != "plain" && style != "dark") return x.fail("unknown window style '" + style + "'");
    Canvas& c = x.c;
    const double w = x.w(), h = x.h(), r = 26;
    c.shadow([&](Canvas& m) { m.roundRect(4, 6, w - 8, h - 8, r); }, 0, 0, 3, Colour{0, 0, 0, 0.6});
    c.roundRect(2, 2, w - 4, h - 5, r);
    c.fillVertical(Colour::hex(0xFFE480), Colour::hex(0xC07A14), 2, h - 3);
    c.roundRect(2, 2, w - 4, h - 5, r);
    c.stroke(Colour::hex(0x6A3A00), 2);
    const Colour top = style == "dark" ? Colour::hex(0x28204A) : Colour::hex(0x6C3CC0);
    const Colour bottom = style == "dark" ? Colour::hex(0x100C24) : Colour::hex(0x2C1066);
    const double in = 9;
    // The face lies 9 inside the region, and what remains of the gold shape around it is the
    // frame.
    c.roundRect(in, in, w - 2 * in, h - 2 * in - 3, r - 7);
    c.fillVertical(top, bottom, in, h - in);
    c.roundRect(in, in, w - 2 * in, h - 2 * in - 3, r - 7);
    c.stroke(Colour::hex(0x3A1A00), 2);
    // A soft light in the middle of the face.
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Everything up to the restore is drawn as plain rectangles and lines; this clip gives them
    // the face's rounded corners and keeps them off the frame.
    c.roundRect(in, in, w - 2 * in, h - 2 * in - 3, r - 7);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    c.fillRadial(Colour{1, 1, 1, style == "dark" ? 0.06 : 0.14}, Colour{1, 1, 1, 0}, w / 2, h * 0.55, w * 0.55);
    if (style == "title") {
        // The title band takes 16 percent of the height within limits: a window of 200 gets 46,
        // one of 400 gets 64 and one of 600 gets 76.
        const double band = std::clamp(h * 0.16, 46.0, 76.0);
        // The rectangle starts at 0, and the clip removes the strip that lies over the frame.
        cairo_rectangle(cr, 0, 0, w, in + band);
        c.fillVertical(Colour::hex(0x4A7AE8), Colour::hex(0x2A3CA8), in, in + band);
        cairo_rectangle(cr, 0, 0, w, in + band * 0.45);
        c.fillVertical(Colour{1, 1, 1, 0.3}, Colour{1, 1, 1, 0.05}, in, in + band * 0.45);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, in + band);
        cairo_line_to(cr, w, in + band);
        c.stroke(Colour::hex(0xFFD860), 3);
        // A faint dark line just under the gold one acts as its shadow on the face.
        cairo_move_to(cr, 0, in + band + 2.5);
        cairo_line_to(cr, w, in + band + 2.5);
        c.stroke(Colour{0, 0, 0, 0.35}, 2);
    }
    // The clip has to go before the rivets: they sit about 14 in from the edges, right where the
    // face's corner curves, and would be cut through.
    cairo_restore(cr);
    // Rivets in the frame's corners.
    for (const auto& [px, py] : {std::pair{r * 0.55, r * 0.55}, std::pair{w - r * 0.55, r * 0.55},
                                 std::pair{r * 0.55, h - 3 - r * 0.55}, std::pair{w - r * 0.55, h - 3 - r * 0.55}}) {
        c.circle(px, py, 3);
        // The bright centre is moved up and left by one, as if lit from there.
        c.fillRadial(Colour::hex(0xFFFFF0), Colour::hex(0xA06010), px - 1, py - 1, 4);
    }
    return true;
}

// Plates and cells: a named style, each a palette, a fill strength, a rim and a corner.
struct PlateStyle {
    // Must be a name from palettes(), because plate() dereferences the lookup without a check.
    const char* palette;
    double alpha;   // of the face
    double rim;     // width; 0 for none
    double radius;  // wanted corner; -1 for a pill
    bool gloss;
    bool raised;  // with a drop shadow
};

// A rim of 0 is more than a missing outline: plate() then draws the two stripe lines in its place.
// An alpha below 1 also changes the outline, from the palette's rim colour to a faint white.
const std::map<std::string, PlateStyle>& plateStyles() {
    static const std::map<std::string, PlateStyle> all = {
        {"pill", {"darkblue", 0.92, 3, -1, true, true}},    // the round menu buttons' label cell
        {"list", {"navy", 0.55, 2, 18, false, false}},      // lists inside windows
        {"row", {"white", 0.22, 1.5, 10, false, false}},    // one row of a list
        {"value", {"navy", 0.95, 3, 18, true, true}},       // a number on the wheel
        {"win", {"gold", 1, 3, 22, true, true}},            // the wheel's total win
        {"column", {"navy", 0.7, 2, 22, false, false}},     // a friend's column
        {"number", {"gold", 1, 2, 10, true, true}},         // a small number badge
        {"offer", {"pink", 1, 3, 20, true, true}},          // a shop offer
        {"shoprow", {"cream", 1, 3, 20, true, true}},       // a shop pack
        {"shoprowsale", {"gold", 1, 3, 20, true, true}},    // a shop pack on sale
        {"tab", {"blue", 1, 2.5, 18, true, true}},          // a tab
        {"tabon", {"orange", 1, 2.5, 18, true, true}},      // the chosen tab
        {"bar", {"navy", 0.8, 0, 1, false, false}},         // a list's stripe
        {"barlight", {"blue", 0.75, 0, 1, true, false}},    // the own row of a list
        {"bartitle", {"violet", 0.95, 0, 1, true, false}},  // a list's title stripe
        {"panel", {"violet", 0.92, 0, 1, false, false}},    // the tournament panel
        {"timer", {"navy", 0.9, 2, 25, false, false}},      // a countdown's plate
        {"popup", {"cream", 1, 2, 14, false, true}},        // a small pop-up list
        {"dark", {"navy", 0.75, 1.5, 10, false, false}},    // behind the start button
    };
    return all;
}

bool plate(const Ctx& x) {
    const auto it = plateStyles().find(x.look.arg(0));
    if (it == plateStyles().end()) return x.fail("unknown plate style '" + x.look.arg(0) + "'");
    const PlateStyle& s = it->second;
    std::optional<Palette> p = inState(*palette(s.palette), x.look.arg(1));
    if (!p) return x.fail("unknown state '" + x.look.arg(1) + "'");
    Canvas& c = x.c;
    const double w = x.w(), h = x.h();
    // A pill takes half the height. Other styles are limited to half the shorter side, so 18 on a
    // plate 30 high becomes 15, and the region's corner limits both.
    const double r = s.radius < 0 ? x.corner(h / 2) : x.corner(std::min(s.radius, std::min(w, h) / 2));
    // Raised plates stay 2 away from the edges, which leaves room for the shadow inside the
    // region.
    const double m = s.raised ? 2 : 0;
    if (s.raised) {
        c.shadow([&](Canvas& k) { k.roundRect(m, m + 1, w - 2 * m, h - 2 * m - 1, r); }, 0, 1, 2,
                 Colour{0, 0, 0, 0.45});
    }
    c.roundRect(m, m, w - 2 * m, h - 2 * m - (s.raised ? 1 : 0), r);
    c.fillVertical(p->light.alpha(s.alpha), p->dark.alpha(s.alpha), m, h - m);
    // The gloss starts inside the rim, with the radius reduced by the rim's width, so it does not
    // wash over the outline.
    if (s.gloss) c.gloss(m + s.rim, m + s.rim, w - 2 * (m + s.rim), h - 2 * (m + s.rim), std::max(0.0, r - s.rim), 0.3);
    if (s.rim > 0) {
        // A stroke lies half on either side of its path, so the path is moved in by half the rim:
        // for a rim of 3 it runs at 1.5 and covers 0 to 3.
        c.roundRect(m + s.rim / 2, m + s.rim / 2, w - 2 * m - s.rim, h - 2 * m - s.rim - (s.raised ? 1 : 0),
                    std::max(0.0, r - s.rim / 2));
        // On a see-through plate the background decides the colour, so a neutral white line is
        // used there.
        c.stroke(s.alpha < 1 ? Colour{1, 1, 1, 0.35} : p->rim, s.rim);
    } else {
        // Stripes: a light line on top, a dark one below.
        cairo_t* cr = c.cr();
        // Clears any path left over, so that the rectangle below is filled alone.
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, w, 1);
        c.fill(Colour{1, 1, 1, 0.3});
        cairo_rectangle(cr, 0, h - 1, w, 1);
        c.fill(Colour{0, 0, 0, 0.4});
    }
    return true;
}

// A round badge with a white symbol: the menu's icons, the download badge.
bool icon(const Ctx& x) {
    if (!hasGlyph(x.look.arg(0))) return x.fail("unknown glyph '" + x.look.arg(0) + "'");
    const std::optional<Palette> p = x.pal(1, 2);
    if (!p) return false;
    const double s = std::min(x.w(), x.h());
    const bool down = x.look.arg(2) == "down";
    // Unlike round(), this is a disc in a region of any shape, as wide as the shorter side, and
    // its ring is pale gold.
    disc(x.c, x.w() / 2, x.h() / 2, s / 2 - 1, *p, down, Colour::hex(0xFFE27A));
    shadedGlyph(x.c, x.look.arg(0), x.w() / 2, x.h() / 2 + (down ? 1 : 0), s * 0.56, Colour::hex(0xFFFFFF),
                p->rim.alpha(0.85));
    return true;
}

// A free-standing picture of a symbol in colour.
bool symbol(const Ctx& x) {
    if (!hasGlyph(x.look.arg(0))) return x.fail("unknown glyph '" + x.look.arg(0) + "'");
    // Only a colour is read; a symbol has no pressed or disabled look.
    const std::optional<Palette> p = x.pal(1);
    if (!p) return false;
    const double s = std::min(x.w(), x.h());
    // A little less than the full side, since colouredGlyph adds its outline and shadow outside
    // the glyph.
    colouredGlyph(x.c, x.look.arg(0), x.w() / 2, x.h() / 2, s * 0.86, *p);
    return true;
}

bool medal(const Ctx& x) {
    const std::string& metal = x.look.arg(0);
    // Any palette name is accepted, not just the three metals.
    const std::optional<Palette> p = x.pal(0);
    if (!p) return false;
    Canvas& c = x.c;
    const double s = std::min(x.w(), x.h()), cx = x.w() / 2, cy = x.h() * 0.42, r = s * 0.36;
    // The ribbon's two tails under the disc.
    const Palette& ribbon = *palette(metal == "gold" ? "red" : metal == "silver" ? "blue" : "green");
    // Each tail is a strip with a notch cut into its lower end. Both start at the coin's centre
    // and are drawn first, so the coin hides their upper ends.
    c.polygon({cx - r * 0.7, cy, cx - r * 0.05, cy, cx - r * 0.3, x.h() - 2, cx - r * 0.62, x.h() - s * 0.12,
               cx - r * 0.95, x.h() - 4});
    c.fillVertical(ribbon.light, ribbon.dark, cy, x.h());
    c.polygon({cx + r * 0.7, cy, cx + r * 0.05, cy, cx + r * 0.3, x.h() - 2, cx + r * 0.62, x.h() - s * 0.12,
               cx + r * 0.95, x.h() - 4});
    c.fillVertical(ribbon.light, ribbon.dark, cy, x.h());
    // The coin gets no mark, because the text or the star goes on it below.
    coin(c, cx, cy, r, *p, "");
    if (!x.look.arg(1).empty()) {
        // With a second argument the medal shows that text, as for a place number, over a darker
        // copy shifted right and down.
        c.text(x.look.arg(1), cx + 1, cy + 1.5, r * 1.1, r * 1.3, p->rim.alpha(0.6));
        c.text(x.look.arg(1), cx, cy, r * 1.1, r * 1.3, Colour::hex(0xFFFFFF), p->rim, std::max(1.0, r / 14));
    } else {
        drawGlyph(c, "star", cx, cy, r * 1.1, p->rim.alpha(0.55));
        drawGlyph(c, "star", cx, cy - 1, r * 1.05, p->light.shade(1.2));
    }
    return true;
}

// The default avatar: a person's outline on a soft square.
bool avatar(const Ctx& x) {
    const std::optional<Palette> p = inState(*palette("blue"), x.look.arg(0));
    if (!p) return x.fail("unknown state '" + x.look.arg(0) + "'");
    Canvas& c = x.c;
    const double s = std::min(x.w(), x.h()), r = s * 0.16;
    c.roundRect(1, 1, x.w() - 2, x.h() - 2, r);
    c.fillVertical(p->light.mix(Colour::hex(0xFFFFFF), 0.35), p->dark, 1, x.h() - 1);
    // The figure is large and placed low, so it is clipped to the rounded square where it would
    // run past the edge.
    cairo_save(c.cr());
    c.roundRect(1, 1, x.w() - 2, x.h() - 2, r);
    cairo_clip(c.cr());
    // A slightly larger, lower copy in the rim colour comes first and shows as a soft edge round
    // the pale figure.
    drawGlyph(c, "person", x.w() / 2, x.h() * 0.6, s * 0.9, p->rim.alpha(0.35));
    drawGlyph(c, "person", x.w() / 2, x.h() * 0.58, s * 0.86, Colour::hex(0xF4F8FF));
    cairo_restore(c.cr());
    // Drawn after the clip is dropped: this line reaches out to half a pixel from the edge, while
    // the clip begins at one.
    c.roundRect(1.5, 1.5, x.w() - 3, x.h() - 3, r);
    c.stroke(p->rim, 2);
    return true;
}

// A frame with nothing inside, drawn over a picture.
bool ring(const Ctx& x) {
    // Colour first, state third; the shape stands between them.
    const std::optional<Palette> p = x.pal(0, 2);
    if (!p) return false;
    const std::string& shape = x.look.arg(1);
    if (shape != "square" && shape != "round") return x.fail("a frame is square or round");
    Canvas& c = x.c;
    const double s = std::min(x.w(), x.h());
    // Six percent of the side, but less than the region's corner and at least 2. A side of 100
    // gives 6 with a corner of 16, 3 with a corner of 4 and 2 with a corner of 2.
    const double bw = std::max(2.0, std::min(static_cast<double>(x.region.corner) - 1, s * 0.06));
    auto path = [&](Canvas& k, double inset) {
        // One outline for all three strokes, so the band and its two edge lines stay parallel
        // whichever shape was asked for.
        if (shape == "round") k.circle(x.w() / 2, x.h() / 2, s / 2 - inset);
        else k.roundRect(inset, inset, x.w() - 2 * inset, x.h() - 2 * inset, x.corner(s * 0.14) - inset / 2);
    };
    // The band covers 0.5 to bw + 0.5 from the edge, and the two thin lines below run exactly
    // along those limits.
    path(c, bw / 2 + 0.5);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, x.w(), x.h());
    // Light, dark and light again across the diagonal gives the band a metallic look.
    cairo_pattern_add_color_stop_rgba(g, 0, p->light.r, p->light.g, p->light.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, p->dark.r, p->dark.g, p->dark.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, p->light.r, p->light.g, p->light.b, 1);
    cairo_set_source(c.cr(), g);
    cairo_set_line_width(c.cr(), bw);
    cairo_stroke(c.cr());
    // Cairo's context holds its own reference to the source pattern, so this gives up only the one
    // made here.
    cairo_pattern_destroy(g);
    path(c, 0.5);
    c.stroke(p->rim, 1);
    path(c, bw + 0.5);
    c.stroke(p->rim.alpha(0.8), 1);
    return true;
}

bool dot(const Ctx& x) {
    const std::string& state = x.look.arg(0);
    if (state != "on" && state != "off") return x.fail("a page dot is on or off");
    Canvas& c = x.c;
    const double s = std::min(x.w(), x.h()), cx = x.w() / 2, cy = x.h() / 2;
    if (state == "on") {
        c.circle(cx, cy, s / 2);
        // The halo fades to fully clear at the edge of the dot's square, so no outline shows
        // there.
        c.fillRadial(Colour::hex(0xFFF4A0, 0.9), Colour::hex(0xFFB000, 0), cx, cy, s / 2);
        c.circle(cx, cy, s * 0.32);
        // The highlight's centre is moved up and left, which makes the disc look like a ball.
        c.fillRadial(Colour::hex(0xFFFFFF), Colour::hex(0xFFC020), cx - s * 0.08, cy - s * 0.08, s * 0.36);
        c.circle(cx, cy, s * 0.32);
        c.stroke(Colour::hex(0x8A4A00), 1);
    } else {
        c.circle(cx, cy, s * 0.28);
        c.fill(Colour{1, 1, 1, 0.35});
        c.circle(cx, cy, s * 0.28);
        c.stroke(Colour{0, 0, 0, 0.45}, 1);
    }
    return true;
}

bool scroll(const Ctx& x) {
    Canvas& c = x.c;
    const double w = x.w(), h = x.h(), r = x.corner(w / 2);
    if (x.look.arg(0) == "track") {
        // The track is half as wide as the region and centred, from a quarter to three quarters of
        // the width.
        c.roundRect(w * 0.25, 1, w * 0.5, h - 2, w * 0.25);
        c.fill(Colour{0, 0, 0, 0.35});
        c.roundRect(w * 0.25, 1, w * 0.5, h - 2, w * 0.25);
        c.stroke(Colour{1, 1, 1, 0.25}, 1);
        return true;
    }
    if (x.look.arg(0) != "thumb") return x.fail("a scroll bar part is a thumb or a track");
    // Shading across the thumb only, so its stretched rows all look alike.
    c.roundRect(1, 1, w - 2, h - 2, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.7, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.85, 0.5, 0.05, 1);
    cairo_set_source(c.cr(), g);
    cairo_fill(c.cr());
    cairo_pattern_destroy(g);
    c.roundRect(1, 1, w - 2, h - 2, r);
    c.stroke(Colour::hex(0x6A3A00), 1.5);
    return true;
}

// Reads the "number,count" arguments shared by the animated looks: "3,8" gives {3, 8}, while "0,8"
// and "9,8" fail. The number counts from 1, so callers subtract one before computing with it.
std::optional<std::pair<int, int>> frameOf(const Ctx& x) {
    try {
        // std::stoi throws on a missing or non-numeric argument or one out of range; the empty
        // handler lets that run on into the same message as a wrong number.
        const int i = std::stoi(x.look.arg(0)), n = std::stoi(x.look.arg(1));
        if (n >= 2 && i >= 1 && i <= n) return std::pair{i, n};
    } catch (...) {
    }
    x.fail("a frame is 'number,count' with the number from 1 to the count");
    return std::nullopt;
}

// Frame i of a ring of dots whose bright dot runs round.
bool spinner(const Ctx& x) {
    const auto f = frameOf(x);
    if (!f) return false;
    Canvas& c = x.c;
    const double s = std::min(x.w(), x.h()), cx = x.w() / 2, cy = x.h() / 2;
    const int n = f->second;
    for (int j = 0; j < n; ++j) {
        // Adding n keeps the value from going negative, where % would give a negative result. For
        // frame 1 of 8, dot 0 has age 0, dot 1 has 7 and dot 7 has 1, so the tail trails behind
        // the head.
        const int age = ((f->first - 1) - j + n) % n;  // 0: the head of the run
        // Dot 0 stands at the top, and since y grows downwards the dots run clockwise.
        const double a = -std::numbers::pi / 2 + j * 2 * std::numbers::pi / n;
        // Falls from 1 at the head to 1/n at the oldest dot, and sets size, whiteness and opacity
        // together.
        const double t = 1.0 - static_cast<double>(age) / n;
        const double r = s * (0.05 + 0.05 * t);
        const double px = cx + s * 0.36 * std::cos(a), py = cy + s * 0.36 * std::sin(a);
        c.circle(px, py, r + 1);
        // A dark disc one larger than the dot keeps it visible on light grounds.
        c.fill(Colour{0, 0, 0, 0.3 * t + 0.1});
        c.circle(px, py, r);
        c.fill(Colour::hex(0xFFD040).mix(Colour::hex(0xFFFFFF), t * 0.6).alpha(0.25 + 0.75 * t));
    }
    return true;
}

// Frame i of a light sweeping over the bonus button, with sparkles.
bool shine(const Ctx& x) {
    const auto f = frameOf(x);
    if (!f) return false;
    Canvas& c = x.c;
    // Runs from 0 to (n - 1) / n and never reaches 1, so playing the frames in a loop shows no
    // frame twice in a row.
    const double w = x.w(), h = x.h(), t = static_cast<double>(f->first - 1) / f->second;
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The clip is smaller than the region on the right and at the bottom, so the light stays off
    // those margins.
    c.roundRect(4, 4, w - 18, h - 20, 18);
    cairo_clip(cr);
    const double bx = -w * 0.1 + t * w;
    // A slanted strip, 12 percent of the width across, whose top leans right by half the height.
    c.polygon({bx, h, bx + h * 0.5, 0, bx + h * 0.5 + w * 0.12, 0, bx + w * 0.12, h});
    // The gradient spans the strip including its slant and is clear at both ends, so the strip has
    // no hard edges.
    cairo_pattern_t* g = cairo_pattern_create_linear(bx, 0, bx + w * 0.12 + h * 0.5, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 0.9, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // Three sparkles that grow and fade in turn.
    for (int k = 0; k < 3; ++k) {
        // The three sparkles are a third of the cycle apart. At t = 0 the first has size 0 and the
        // other two are both at 0.87 of their largest, one growing and one shrinking.
        const double phase = std::fmod(t + k / 3.0, 1.0);
        const double size = h * 0.32 * std::sin(phase * std::numbers::pi);
        // Below one unit the star would be no more than a speck.
        if (size < 1) continue;
        const double px = w * (0.15 + 0.32 * k), py = h * (k % 2 == 0 ? 0.22 : 0.62);
        cairo_save(cr);
        cairo_translate(cr, px, py);
        // Four tips at half the size and four inner points close to the centre, given around 0, 0
        // because the canvas was moved there.
        c.polygon({0, -size / 2, size * 0.09, -size * 0.09, size / 2, 0, size * 0.09, size * 0.09, 0, size / 2,
                   -size * 0.09, size * 0.09, -size / 2, 0, -size * 0.09, -size * 0.09});
        c.fill(Colour{1, 1, 0.85, 0.95});
        cairo_restore(cr);
    }
    return true;
}

bool wheel(const Ctx& x) {
    Canvas& c = x.c;
    const std::string& part = x.look.arg(0);
    cairo_t* cr = c.cr();
    if (part == "sectors") {
        // Ten sectors; sector i is centred on the angle i·π/5.
        const double cx = x.w() / 2, cy = x.h() / 2, r = std::min(x.w(), x.h()) / 2 - 1;
        // Must hold as many colours as the loop below has sectors.
        const unsigned colours[] = {0xE8302C, 0x2C7CE8, 0x3CB030, 0xF0A010, 0x8A3CD8,
                                    0xE8306C, 0x18A8C8, 0x88C020, 0xF06A18, 0x5048D0};
        for (int i = 0; i < 10; ++i) {
            // Half a sector is taken off, so sector 0 runs from -18 to 18 degrees and is centred
            // on the right.
            const double a0 = i * std::numbers::pi / 5 - std::numbers::pi / 10, a1 = a0 + std::numbers::pi / 5;
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy);
            // The arc joins itself to the current point with a straight line, which makes the
            // sector's first side; closing the path makes the second.
            cairo_arc(cr, cx, cy, r, a0, a1);
            cairo_close_path(cr);
            const Colour base = Colour::hex(colours[i]);
            c.fillRadial(base.shade(1.35), base.shade(0.8), cx, cy, r);
        }
        // The dividing lines need a loop of their own, since a sector drawn after a line would
        // cover half its width.
        for (int i = 0; i < 10; ++i) {
            const double a = i * std::numbers::pi / 5 - std::numbers::pi / 10;
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            c.stroke(Colour::hex(0xFFE070), 5);
        }
        c.circle(cx, cy, r - 2);
        c.stroke(Colour::hex(0xFFE070), 5);
        // The hub comes last and hides the point where the lines meet.
        c.circle(cx, cy, r * 0.16);
        c.fillRadial(Colour::hex(0xFFF6C0), Colour::hex(0xC07A10), cx - r * 0.04, cy - r * 0.04, r * 0.18);
        c.circle(cx, cy, r * 0.16);
        c.stroke(Colour::hex(0x6A3A00), 3);
        return true;
    }
    if (part != "rim" && part != "mask") return x.fail("a wheel part is sectors, rim or mask");
    // The right half of a disc centred on the left edge.
    const double r = std::min(x.w(), x.h() / 2) - 1, cy = x.h() / 2;
    cairo_new_path(cr);
    // From straight up to straight down through the right, so closing the path adds the straight
    // side along the left edge.
    cairo_arc(cr, 0, cy, r, -std::numbers::pi / 2, std::numbers::pi / 2);
    cairo_close_path(cr);
    if (part == "mask") {
        c.fillRadial(Colour::hex(0x3A1C78), Colour::hex(0x1C0A40), 0, cy, r);
        return true;
    }
    c.fillRadial(Colour::hex(0xFFE890), Colour::hex(0xB06A08), 0, cy, r);
    // A full circle, but its left half falls outside the canvas. It covers all but the outer tenth
    // of the gold, and that tenth is the rim.
    c.circle(0, cy, r * 0.9);
    c.fill(Colour::hex(0x2A0E50));
    cairo_new_path(cr);
    cairo_arc(cr, 0, cy, r - 0.5, -std::numbers::pi / 2, std::numbers::pi / 2);
    c.stroke(Colour::hex(0x6A3A00), 2);
    // Lamps round the rim.
    for (int i = 0; i <= 16; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 16;
        const double px = r * 0.95 * std::cos(a), py = cy + r * 0.95 * std::sin(a);
        c.circle(px, py, r * 0.025);
        c.fillRadial(Colour::hex(0xFFFFFF), Colour::hex(0xFFC000), px, py, r * 0.03);
    }
    return true;
}

// The wheel's pointer, towards the wheel on the left; the second is lit.
bool pointer(const Ctx& x) {
    const std::string& which = x.look.arg(0);
    if (which != "1" && which != "2") return x.fail("a pointer is 1 or 2");
    Canvas& c = x.c;
    const double w = x.w(), h = x.h();
    // The halo is drawn before the arrow so that it glows from behind it.
    if (which == "2") {
        cairo_new_path(c.cr());
        cairo_rectangle(c.cr(), 0, 0, w, h);
        c.fillRadial(Colour::hex(0xFFF0A0, 0.75), Colour::hex(0xFFA000, 0), w * 0.45, h / 2, w * 0.5);
    }
    // One shape serves shadow, face and outline, so they cannot drift apart. Its first point is
    // the tip at the left edge.
    auto shape = [&](Canvas& k) { k.polygon({4, h / 2, w * 0.5, 6, w - 6, h * 0.3, w - 6, h * 0.7, w * 0.5, h - 6}); };
    c.shadow(shape, 0, 3, 2, Colour{0, 0, 0, 0.5});
    shape(c);
    c.fillVertical(Colour::hex(0xFFF0A0), Colour::hex(0xC07810), 6, h - 6);
    shape(c);
    c.stroke(Colour::hex(0x6A3A00), 2.5);
    c.circle(w * 0.62, h / 2, h * 0.16);
    // The lit pointer differs here only in the lamp's core, white where the other is pale red.
    c.fillRadial(which == "2" ? Colour::hex(0xFFFFFF) : Colour::hex(0xFF8080), Colour::hex(0xB00010), w * 0.6,
                 h / 2 - 2, h * 0.2);
    return true;
}

bool glow(const Ctx& x) {
    Canvas& c = x.c;
    cairo_save(c.cr());
    cairo_translate(c.cr(), x.w() / 2, x.h() / 2);
    // A unit circle is stretched to fill the region. The fill happens while the scale still holds,
    // unlike in disc(), so the gradient is stretched too and fades out evenly in a region that is
    // not square.
    cairo_scale(c.cr(), x.w() / 2, x.h() / 2);
    c.circle(0, 0, 1);
    c.fillRadial(Colour::hex(0xFFF6B0, 0.9), Colour::hex(0xFFB000, 0), 0, 0, 1);
    cairo_restore(c.cr());
    return true;
}

// Undoes parseLook's splitting for the last argument, so that texts may contain commas:
// "title:gold,Well, done" has three arguments, and joining from 1 gives "Well, done" with its
// space. Starting past the end gives an empty text.
std::string joinedArgs(const Look& l, size_t from) {
    std::string out;
    for (size_t i = from; i < l.args.size(); ++i) out += (i > from ? "," : "") + l.args[i];
    return out;
}

bool title(const Ctx& x) {
    const std::optional<Palette> p = x.pal(0);
    if (!p) return false;
    const std::string text = joinedArgs(x.look, 1);
    if (text.empty()) return x.fail("a title needs its text");
    // The width limit leaves 8 free on either side for the outline and the shadow.
    titleText(x.c, text, x.w() / 2, x.h() / 2, x.h() * 0.6, x.w() - 16, *p);
    return true;
}

// A ribbon across a window with its ends folded back.
bool ribbon(const Ctx& x) {
    const std::optional<Palette> p = x.pal(0);
    if (!p) return false;
    Canvas& c = x.c;
    const double w = x.w(), h = x.h(), e = w * 0.09, band = h * 0.62, top = h * 0.12;
    // The same tail twice: s turns the direction and ox is the edge it starts from.
    for (const double s : {1.0, -1.0}) {
        const double ox = s > 0 ? 0 : w;
        // The tail reaches 1.6 e inwards while the band starts at e, so its inner part is hidden
        // and the ribbon seems to fold behind. The last point cuts the notch.
        c.polygon({ox, top + h * 0.2, ox + s * e * 1.6, top + h * 0.2, ox + s * e * 1.6, top + h * 0.2 + band, ox,
                   top + h * 0.2 + band, ox + s * e * 0.6, top + h * 0.2 + band / 2});
        c.fillVertical(p->dark, p->dark.shade(0.7), top, h);
    }
    c.shadow([&](Canvas& k) { k.roundRect(e, top, w - 2 * e, band, 6); }, 0, 3, 3, Colour{0, 0, 0, 0.45});
    c.roundRect(e, top, w - 2 * e, band, 6);
    c.fillVertical(p->light, p->dark, top, top + band);
    c.gloss(e, top, w - 2 * e, band, 6, 0.35);
    c.roundRect(e + 4, top + 4, w - 2 * e - 8, band - 8, 4);
    c.stroke(Colour::hex(0xFFE070, 0.8), 2);
    return true;
}

// The lower part of a tournament tile: green running, red in its last minutes, grey not started.
bool tile(const Ctx& x) {
    const std::string& state = x.look.arg(0);
    // The state picks the palette directly and does not pass through inState, so "up" and "down"
    // are refused here.
    const char* name = state == "active" ? "teal" : state == "hot" ? "red" : state == "disable" ? "grey" : nullptr;
    if (name == nullptr) return x.fail("a tile is active, hot or disable");
    const Palette& p = *palette(name);
    Canvas& c = x.c;
    const double w = x.w(), h = x.h(), r = x.corner(14);
    c.roundRect(0, 0, w, h, r);
    c.fillVertical(p.light.shade(0.95), p.dark.shade(0.7), 0, h);
    // A light film over the top third that fades to nothing.
    c.roundRect(0, 0, w, h * 0.35, r);
    c.fillVertical(Colour{1, 1, 1, 0.28}, Colour{1, 1, 1, 0}, 0, h * 0.35);
    cairo_new_path(c.cr());
    cairo_rectangle(c.cr(), 0, h * 0.42, w, 1.5);
    c.fill(Colour{1, 1, 1, 0.35});
    c.roundRect(1, 1, w - 2, h - 2, r);
    c.stroke(p.rim, 2);
    return true;
}

// A small round badge for a count ("+2").
bool badge(const Ctx& x) {
    const std::optional<Palette> p = x.pal(0);
    if (!p) return false;
    const double s = std::min(x.w(), x.h());
    // Only the empty badge is painted here, and no argument besides the colour is read.
    disc(x.c, x.w() / 2, x.h() / 2, s / 2 - 2, *p, false, Colour::hex(0xFFE27A));
    return true;
}

bool banner(const Ctx& x) {
    // The one kind that needs the machine art. Its arguments are passed on whole, and drawBanner
    // is given why for its own reasons.
    if (x.machines == nullptr) return x.fail("no machine art loaded");
    return x.machines->drawBanner(x.c, x.look.args, x.why);
}

// A social network's mark: its letters on its colour.
bool social(const Ctx& x) {
    const std::string& net = x.look.arg(0);
    // This also guards the palette lookup below: the three names accepted here all have an entry.
    const char* letters = net == "ok" ? "OK" : net == "vk" ? "VK" : net == "fb" ? "f" : nullptr;
    if (letters == nullptr) return x.fail("unknown network '" + net + "'");
    const std::string& form = x.look.arg(1);
    const Palette& base = *palette(net);
    const std::optional<Palette> p = inState(base, x.look.arg(2));
    if (!p) return x.fail("unknown state '" + x.look.arg(2) + "'");
    Canvas& c = x.c;
    const double w = x.w(), h = x.h(), s = std::min(w, h);
    if (form == "button") {
        raisedBody(c, 0, 0, w, h, x.corner(h * 0.3), *p, x.look.arg(2) == "down");
        // A wide button has room for Facebook's whole name, as its own buttons write it.
        const bool name = net == "fb" && w >= 2 * h;
        if (name) letters = "facebook";
        // Raised by 2 because the face of a raised body sits above its lip, and moved down by one
        // when pressed. The longer name may take more of the width.
        c.text(letters, w / 2, h / 2 - 2 + (x.look.arg(2) == "down" ? 1 : 0), h * 0.5, w * (name ? 0.8 : 0.6),
               Colour::hex(0xFFFFFF), p->rim, 2);
    } else if (form == "mark") {
        c.shadow([&](Canvas& k) { k.roundRect(2, 3, w - 4, h - 4, s * 0.22); }, 0, 1, std::max(1, int(s / 30)),
                 Colour{0, 0, 0, 0.45});
        c.roundRect(2, 2, w - 4, h - 4, s * 0.22);
        c.fillVertical(p->light, p->dark, 2, h - 2);
        c.gloss(3, 3, w - 6, h - 6, s * 0.2, 0.35);
        c.text(letters, w / 2, h / 2, s * 0.5, w * 0.7, Colour::hex(0xFFFFFF), p->rim.alpha(0.6), s / 40);
    } else {
        return x.fail("a social look is a mark or a button");
    }
    return true;
}

bool coins(const Ctx& x) {
    const std::string& form = x.look.arg(0);
    Canvas& c = x.c;
    const double s = std::min(x.w(), x.h());
    if (form == "one" || form == "dollar") {
        coin(c, x.w() / 2, x.h() / 2, s / 2 - 1.5, *palette(form == "one" ? "gold" : "green"),
             form == "one" ? "star" : "dollar");
        return true;
    }
    if (form != "pile") return x.fail("coins are one, dollar or pile");
    const Palette& g = *palette("gold");
    const double r = s * 0.24;
    // Positions are parts of the region's width and height. The lower coins come first, so the
    // upper ones lie on top of them.
    for (const auto& [px, py] : {std::pair{0.32, 0.7}, std::pair{0.68, 0.7}, std::pair{0.5, 0.62},
                                 std::pair{0.36, 0.44}, std::pair{0.62, 0.4}}) {
        coin(c, x.w() * px, x.h() * py, r, g, "star");
    }
    return true;
}

// A price or sale tag: a label with a notch on the left, with its word when it has one.
bool tag(const Ctx& x) {
    const std::optional<Palette> p = x.pal(0);
    if (!p) return false;
    Canvas& c = x.c;
    const double w = x.w(), h = x.h(), n = h * 0.35;
    // The left side narrows to a point over 0.35 of the height; the shape is reused for the
    // shadow, the face and the outline.
    auto shape = [&](Canvas& k) { k.polygon({n, 2, w - 3, 2, w - 3, h - 4, n, h - 4, 2, h / 2 - 1}); };
    c.shadow(shape, 0, 2, 2, Colour{0, 0, 0, 0.45});
    shape(c);
    c.fillVertical(p->light, p->dark, 2, h - 4);
    shape(c);
    c.stroke(Colour::hex(0xFFFFFF, 0.9), 2);
    c.circle(n * 0.8, h / 2 - 1, h * 0.07);
    c.fill(Colour::hex(0xFFFFFF, 0.9));
    // Joined again so that a price with a comma such as "1,99" stays whole.
    const std::string word = joinedArgs(x.look, 1);
    if (!word.empty()) {
        // Centred between the start of the full-height part and the right edge, clear of the
        // pointed end and its hole.
        c.text(word, (n + w) / 2, h / 2 - 1, h * 0.5, w - n - 8, Colour::hex(0xFFFFFF), p->rim, 1.5);
    }
    return true;
}

// The list switch: a tall tab that stands half off the screen's edge, so each half carries a
// cup over a machine.
bool tab(const Ctx& x) {
    const std::optional<Palette> p = x.pal(0);
    if (!p) return false;
    Canvas& c = x.c;
    const double w = x.w(), h = x.h();
    raisedBody(c, 0, 0, w, h, w * 0.45, *p, false);
    // Each half is nudged 2 towards the middle, away from the rounded sides: a width of 80 gives
    // 22 and 58.
    for (const double cx : {w / 4 + 2, w * 3 / 4 - 2}) {
        shadedGlyph(c, "cup", cx, h * 0.3, w * 0.36, Colour::hex(0xFFFFFF), p->rim);
        shadedGlyph(c, "slot", cx, h * 0.7, w * 0.36, Colour::hex(0xFFFFFF), p->rim);
        cairo_new_path(c.cr());
        cairo_move_to(c.cr(), cx - 8, h * 0.5);
        cairo_line_to(c.cr(), cx + 8, h * 0.5);
        c.stroke(Colour::hex(0xFFFFFF, 0.8), 2.5);
    }
    return true;
}

// A thin divider that fades out at both ends.
bool line(const Ctx& x) {
    const std::optional<Palette> p = x.pal(0);
    if (!p) return false;
    Canvas& c = x.c;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, x.w(), 0);
    // Clear at both ends and at full strength from 15 to 85 percent of the width.
    for (const auto& [at, a] : {std::pair{0.0, 0.0}, std::pair{0.15, 1.0}, std::pair{0.85, 1.0}, std::pair{1.0, 0.0}}) {
        cairo_pattern_add_color_stop_rgba(g, at, p->light.r, p->light.g, p->light.b, a);
    }
    cairo_rectangle(c.cr(), 0, 0, x.w(), x.h() / 2);
    cairo_set_source(c.cr(), g);
    cairo_fill(c.cr());
    cairo_pattern_destroy(g);
    cairo_pattern_t* d = cairo_pattern_create_linear(0, 0, x.w(), 0);
    for (const auto& [at, a] : {std::pair{0.0, 0.0}, std::pair{0.15, 0.8}, std::pair{0.85, 0.8}, std::pair{1.0, 0.0}}) {
        cairo_pattern_add_color_stop_rgba(d, at, p->rim.r, p->rim.g, p->rim.b, a);
    }
    // The lower half in the rim colour acts as the light line's shadow, so it is a little weaker
    // and fades at the same places.
    cairo_rectangle(c.cr(), 0, x.h() / 2, x.w(), x.h() / 2);
    cairo_set_source(c.cr(), d);
    cairo_fill(c.cr());
    cairo_pattern_destroy(d);
    return true;
}

// The menu's offer: a wide plate with a gift and coins at its left end; the text goes right.
bool offer(const Ctx& x) {
    Canvas& c = x.c;
    const double w = x.w(), h = x.h();
    raisedBody(c, 0, 0, w, h, 24, *palette("pink"), false, 0.35);
    c.roundRect(6, 6, w - 12, h - 15, 20);
    c.stroke(Colour::hex(0xFFE070, 0.9), 2);
    const Palette& gold = *palette("gold");
    // The two coins come first, and the gift between them overlaps both. All positions derive from
    // the height, so the group stays at the left end however wide the plate is.
    coin(c, h * 0.35, h * 0.64, h * 0.2, gold, "star");
    coin(c, h * 0.95, h * 0.66, h * 0.18, gold, "star");
    colouredGlyph(c, "gift", h * 0.62, h * 0.42, h * 0.62, *palette("red"));
    return true;
}

// Pictures of the error, attention and news windows.
bool sign(const Ctx& x) {
    const std::string& what = x.look.arg(0);
    Canvas& c = x.c;
    const double w = x.w(), h = x.h(), s = std::min(w, h);
    if (what == "error") {
        disc(c, w / 2, h / 2, s * 0.46, *palette("red"), false, Colour::hex(0xFFFFFF));
        shadedGlyph(c, "cross", w / 2, h / 2, s * 0.62, Colour::hex(0xFFFFFF), Colour{0.3, 0, 0, 0.8});
    } else if (what == "attention") {
        // The warning triangle, used three times: for the shadow, the face and the outline.
        auto shape = [&](Canvas& k) {
            k.polygon({w / 2, h * 0.06, w / 2 + s * 0.52, h * 0.92, w / 2 - s * 0.52, h * 0.92});
        };
        c.shadow(shape, 0, 3, 3, Colour{0, 0, 0, 0.5});
        shape(c);
        c.fillVertical(Colour::hex(0xFFEC60), Colour::hex(0xF09A00), h * 0.06, h * 0.92);
        shape(c);
        c.stroke(Colour::hex(0x6A3A00), 5);
        // Set below the middle, where the triangle is wide enough for it.
        drawGlyph(c, "exclamation", w / 2, h * 0.6, s * 0.55, Colour::hex(0x3A2000));
    } else if (what == "mail") {
        const Palette& cream = *palette("cream");
        c.shadow([&](Canvas& k) { k.roundRect(w * 0.12, h * 0.12, w * 0.76, h * 0.76, 8); }, 0, 3, 3,
                 Colour{0, 0, 0, 0.5});
        c.roundRect(w * 0.12, h * 0.12, w * 0.76, h * 0.76, 8);
        c.fillVertical(cream.light, cream.dark, h * 0.12, h * 0.88);
        cairo_new_path(c.cr());
        // The envelope's flap: a line from near one upper corner down to the middle and up to the
        // other. The seal below is centred on its lowest point.
        cairo_move_to(c.cr(), w * 0.13, h * 0.14);
        cairo_line_to(c.cr(), w / 2, h * 0.56);
        cairo_line_to(c.cr(), w * 0.87, h * 0.14);
        c.stroke(cream.rim, 3);
        c.roundRect(w * 0.12, h * 0.12, w * 0.76, h * 0.76, 8);
        c.stroke(cream.rim, 3);
        disc(c, w / 2, h * 0.56, s * 0.14, *palette("red"), false, Colour::hex(0xFFE27A));
        drawGlyph(c, "star", w / 2, h * 0.56, s * 0.16, Colour::hex(0xFFF0C0));
    } else {
        return x.fail("a sign is error, attention or mail");
    }
    return true;
}

using Painter = std::function<bool(const Ctx&)>;

// The key is the part of a look's text before the colon. An entry here is all that draw() and
// kinds() need to know a new painter.
const std::map<std::string, Painter>& painters() {
    static const std::map<std::string, Painter> all = {
        {"avatar", avatar},
        {"badge", badge},
        {"banner", banner},
        {"button", button},
        {"check", checkBox},
        {"coinplate", coinPlate},
        {"coins", coins},
        {"cross", crossButton},
        {"dot", dot},
        {"glow", glow},
        {"icon", icon},
        {"line", line},
        {"medal", medal},
        {"offer", offer},
        {"plate", plate},
        {"pointer", pointer},
        {"ribbon", ribbon},
        {"ring", ring},
        {"round", round},
        {"scroll", scroll},
        {"shine", shine},
        {"sign", sign},
        {"social", social},
        {"spinner", spinner},
        {"symbol", symbol},
        {"tab", tab},
        {"tag", tag},
        {"tile", tile},
        {"timerplate", timerPlate},
        {"title", title},
        {"wheel", wheel},
        {"window", window},
    };
    return all;
}

}  // namespace

// Past the end this returns a reference to one shared empty string, so painters can read optional
// arguments without checking the count. A missing argument and an empty one look the same to them.
const std::string& Look::arg(size_t i) const {
    static const std::string none;
    return i < args.size() ? args[i] : none;
}

// Splits "button:green,down" into the kind "button" and the arguments "green" and "down". It fails
// only on an empty kind; whether the kind exists is found out in draw().
std::optional<Look> parseLook(const std::string& text) {
    Look l;
    const size_t colon = text.find(':');
    // Without a colon the whole text is the kind and there are no arguments.
    l.kind = text.substr(0, colon);
    if (l.kind.empty()) return std::nullopt;
    if (colon != std::string::npos) {
        size_t start = colon + 1;
        for (;;) {
            const size_t comma = text.find(',', start);
            // Empty pieces are kept, so positions do not shift: "button:" has one empty argument
            // and "button:green," has "green" and an empty one.
            l.args.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return l;
}

// The machine art is borrowed and may be null, in which case only "banner" looks fail. When given,
// it has to stay alive while this painter is in use.
LookPainter::LookPainter(const Fonts& fonts, const MachineArt* machines) : fonts_(fonts), machines_(machines) {}

// Comes out in alphabetical order, because the table is a sorted map.
std::vector<std::string> LookPainter::kinds() {
    std::vector<std::string> out;
    for (const auto& [k, p] : painters()) out.push_back(k);
    return out;
}

std::optional<Image> LookPainter::draw(const RegionSpec& region, const Look& look, std::string* why) const {
    const auto it = painters().find(look.kind);
    if (it == painters().end()) {
        if (why != nullptr) *why = "unknown look '" + look.kind + "'";
        return std::nullopt;
    }
    // A new canvas per call, so a painter that fails halfway leaves nothing behind for the next
    // one.
    Canvas canvas(region.width, region.height, &fonts_);
    const Ctx ctx{region, look, canvas, machines_, why};
    if (!it->second(ctx)) return std::nullopt;
    return canvas.toImage();
}

}  // namespace assetgen
