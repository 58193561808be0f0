/*
 * Draws named one-colour symbols from vector shapes. drawGlyph() looks the name up in a table,
 * moves and scales the Cairo context so that the unit box lands on the requested square, and calls
 * the drawing function found there. Those functions use only box coordinates, with y growing
 * downwards, and give line widths on the same scale. Canvas path calls replace the current path,
 * so a symbol made of several outlines in one fill begins with such a call or a new path and then
 * appends with plain Cairo calls.
 */
#include "assets/generator/Glyphs.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace assetgen {

namespace {

// Every glyph works in a unit box: (0, 0) is the centre, the box runs from -0.5 to 0.5.
using Draw = std::function<void(Canvas&, Colour)>;

void unitCircle(cairo_t* cr, double x, double y, double r) {
    // Without a new sub-path, Cairo would join the previous point to the start of the circle with
    // a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
}

// A head and shoulders around the vertical line at x. Scale works from the box centre, so smaller
// people keep their proportions. At scale 1 the head ends at y -0.01 and the shoulder curve peaks
// near 0.14, which leaves a gap between them.
void person(Canvas& c, Colour ink, double x, double scale) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    unitCircle(cr, x, -0.18 * scale, 0.17 * scale);
    c.fill(ink);
    cairo_new_path(cr);
    cairo_move_to(cr, x - 0.33 * scale, 0.42 * scale);
    cairo_curve_to(cr, x - 0.33 * scale, 0.05 * scale, x + 0.33 * scale, 0.05 * scale, x + 0.33 * scale, 0.42 * scale);
    cairo_close_path(cr);
    c.fill(ink);
}

// Sixteen arcs of 22.5 degrees alternate between the tooth radius 0.46 and the gap radius 0.34.
// Cairo joins each arc to the end of the last one with a straight line, and these lines form the
// tooth flanks.
void gear(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * std::numbers::pi / teeth, a1 = (i + 1) * std::numbers::pi / teeth;
        const double r = i % 2 == 0 ? 0.46 : 0.34;
        // Shortens a tooth by 0.06 radians at each end, so its flanks slope and it is narrower at
        // the tip than at the root.
        const double inset = i % 2 == 0 ? 0.06 : 0;
        if (i == 0) cairo_move_to(cr, r * std::cos(a0 + inset), r * std::sin(a0 + inset));
        cairo_arc(cr, 0, 0, r, a0 + inset, a1 - inset);
    }
    cairo_close_path(cr);
    unitCircle(cr, 0, 0, 0.15);
    // Rim and centre circle run in the same direction, so the winding rule would fill the centre.
    // Even-odd counts two outlines there and leaves a hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.fill(ink);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void arrowLeft(Canvas& c, Colour ink) {
    // The numbers are x, y pairs, starting at the tip on the left and going round by the upper
    // edge.
    c.polygon({-0.42, 0, -0.02, -0.38, -0.02, -0.15, 0.4, -0.15, 0.4, 0.15, -0.02, 0.15, -0.02, 0.38});
    c.fill(ink);
}

void cup(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    // The outline runs from the top left across the rim, down the right side to the foot and back
    // up as a mirror image. A change on one side needs the same change on the other.
    cairo_new_path(cr);
    cairo_move_to(cr, -0.3, -0.4);
    cairo_line_to(cr, 0.3, -0.4);
    cairo_curve_to(cr, 0.3, 0.0, 0.15, 0.12, 0.06, 0.14);
    cairo_line_to(cr, 0.06, 0.28);
    cairo_line_to(cr, 0.2, 0.3);
    cairo_line_to(cr, 0.22, 0.42);
    cairo_line_to(cr, -0.22, 0.42);
    cairo_line_to(cr, -0.2, 0.3);
    cairo_line_to(cr, -0.06, 0.28);
    cairo_line_to(cr, -0.06, 0.14);
    cairo_curve_to(cr, -0.15, 0.12, -0.3, 0.0, -0.3, -0.4);
    cairo_close_path(cr);
    c.fill(ink);
    // The handles.
    cairo_new_path(cr);
    // With y downwards, angles grow clockwise on the screen, so this half circle passes through
    // 180 degrees and bulges left.
    cairo_arc(cr, -0.3, -0.22, 0.13, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
    c.stroke(ink, 0.06);
    cairo_new_path(cr);
    // Goes from 90 degrees back through 0 to -90, so it bulges right. A plain cairo_arc would add
    // a full turn to the end angle and bulge left, into the bowl.
    cairo_arc_negative(cr, 0.3, -0.22, 0.13, std::numbers::pi / 2, -std::numbers::pi / 2);
    c.stroke(ink, 0.06);
}

void star(Canvas& c, Colour ink, double outer) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Starting at -90 degrees puts the first point straight up.
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 == 0 ? outer : outer * 0.42;
        if (i == 0) cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
        else cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
    c.fill(ink);
}

void gamepad(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    // Must come first, because roundRect replaces the path and the later shapes are added to it.
    c.roundRect(-0.45, -0.22, 0.9, 0.44, 0.2);
    cairo_new_sub_path(cr);
    // The cross pad and two buttons are holes.
    cairo_rectangle(cr, -0.32, -0.04, 0.2, 0.08);
    cairo_rectangle(cr, -0.26, -0.1, 0.08, 0.2);
    unitCircle(cr, 0.18, -0.05, 0.05);
    unitCircle(cr, 0.3, 0.05, 0.05);
    // A spot inside the body and one round button lies in two outlines, so even-odd leaves it
    // unpainted.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.fill(ink);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void plus(Canvas& c, Colour ink) {
    c.roundRect(-0.38, -0.1, 0.76, 0.2, 0.05);
    c.fill(ink);
    c.roundRect(-0.1, -0.38, 0.2, 0.76, 0.05);
    c.fill(ink);
}

void cross(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, -0.28, -0.28);
    cairo_line_to(cr, 0.28, 0.28);
    // The second move starts a separate line; otherwise the two diagonals would be joined along
    // one side.
    cairo_move_to(cr, 0.28, -0.28);
    cairo_line_to(cr, -0.28, 0.28);
    c.stroke(ink, 0.17);
}

void tick(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, -0.34, 0.0);
    cairo_line_to(cr, -0.1, 0.26);
    cairo_line_to(cr, 0.36, -0.3);
    c.stroke(ink, 0.16);
}

void clock(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The line is centred on the radius, so the ring covers 0.35 to 0.45.
    unitCircle(cr, 0, 0, 0.4);
    c.stroke(ink, 0.1);
    cairo_new_path(cr);
    // Both hands are one line bent at the centre, which gives them a proper joint there.
    cairo_move_to(cr, 0, -0.26);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, 0.18, 0.1);
    c.stroke(ink, 0.08);
}

void envelopeGlyph(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    // Half the line width falls outside the rectangle, so the picture reaches 0.44 + 0.035 =
    // 0.475, still inside the box.
    c.roundRect(-0.44, -0.3, 0.88, 0.6, 0.06);
    c.stroke(ink, 0.07);
    cairo_new_path(cr);
    cairo_move_to(cr, -0.4, -0.26);
    cairo_line_to(cr, 0, 0.06);
    cairo_line_to(cr, 0.4, -0.26);
    c.stroke(ink, 0.07);
}

void arrowDown(Canvas& c, Colour ink) {
    c.polygon({-0.12, -0.4, 0.12, -0.4, 0.12, 0.0, 0.3, 0.0, 0, 0.32, -0.3, 0.0, -0.12, 0.0});
    c.fill(ink);
    // The arrow's tip ends at 0.32, so the bar at 0.34 stays clear of it.
    c.roundRect(-0.36, 0.34, 0.72, 0.08, 0.04);
    c.fill(ink);
}

void refresh(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Runs clockwise from -63 to 234 degrees and leaves a gap of 63 degrees near the top.
    cairo_arc(cr, 0, 0, 0.3, -std::numbers::pi * 0.35, std::numbers::pi * 1.3);
    c.stroke(ink, 0.1);
    // The same angle as the start of the arc, so the arrowhead sits on that end, at about (0.14,
    // -0.27). Change both together.
    const double a = -std::numbers::pi * 0.35;
    const double x = 0.3 * std::cos(a), y = 0.3 * std::sin(a);
    c.polygon({x - 0.16, y - 0.1, x + 0.14, y - 0.06, x + 0.02, y + 0.2});
    c.fill(ink);
}

void exclamation(Canvas& c, Colour ink) {
    c.polygon({-0.08, -0.36, 0.08, -0.36, 0.05, 0.14, -0.05, 0.14});
    c.fill(ink);
    c.circle(0, 0.28, 0.075);
    c.fill(ink);
}

void growth(Canvas& c, Colour ink) {
    for (int i = 0; i < 3; ++i) {
        // Heights are 0.22, 0.40 and 0.58. Taking the height from 0.4 for the top edge keeps all
        // three bars on one base line.
        const double h = 0.22 + i * 0.18;
        c.roundRect(-0.38 + i * 0.27, 0.4 - h, 0.18, h, 0.02);
        c.fill(ink);
    }
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, -0.4, 0.0);
    cairo_line_to(cr, -0.05, -0.2);
    cairo_line_to(cr, 0.3, -0.34);
    c.stroke(ink, 0.07);
    c.polygon({0.42, -0.42, 0.36, -0.2, 0.2, -0.4});
    c.fill(ink);
}

void gift(Canvas& c, Colour ink) {
    c.roundRect(-0.36, -0.1, 0.72, 0.5, 0.04);
    c.fill(ink);
    c.roundRect(-0.42, -0.26, 0.84, 0.16, 0.04);
    c.fill(ink);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -0.26);
    // Each curve starts and ends at the middle of the lid, so it closes into a loop of the bow.
    cairo_curve_to(cr, -0.3, -0.5, -0.36, -0.24, 0, -0.26);
    cairo_move_to(cr, 0, -0.26);
    cairo_curve_to(cr, 0.3, -0.5, 0.36, -0.24, 0, -0.26);
    c.stroke(ink, 0.06);
}

void slotMachine(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    c.roundRect(-0.36, -0.36, 0.62, 0.78, 0.08);
    for (int i = 0; i < 3; ++i) {
        cairo_new_sub_path(cr);
        // Windows 0.14 wide at steps of 0.17 leave bars of 0.03 between them. The even-odd fill
        // below cuts them out of the body.
        cairo_rectangle(cr, -0.29 + i * 0.17, -0.16, 0.14, 0.26);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.fill(ink);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    // The lever is drawn after the body is filled, since it is a stroke and lies to the right of
    // the body's edge at 0.26.
    cairo_move_to(cr, 0.34, 0.1);
    cairo_line_to(cr, 0.4, 0.1);
    cairo_line_to(cr, 0.4, -0.3);
    c.stroke(ink, 0.06);
    c.circle(0.4, -0.34, 0.07);
    c.fill(ink);
}

void wheelGlyph(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    unitCircle(cr, 0, 0, 0.4);
    c.stroke(ink, 0.08);
    for (int i = 0; i < 8; ++i) {
        // Paints the even ones of eight 45 degree sectors, so painted and empty sectors alternate.
        if (i % 2 == 1) continue;
        const double a0 = i * std::numbers::pi / 4, a1 = (i + 1) * std::numbers::pi / 4;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        // The ring's inner edge is at 0.36, so a sector radius of 0.34 leaves a thin gap.
        cairo_arc(cr, 0, 0, 0.34, a0, a1);
        cairo_close_path(cr);
        c.fill(ink);
    }
    // A pointer from the top of the box whose tip reaches over the ring into the wheel.
    c.polygon({-0.09, -0.5, 0.09, -0.5, 0, -0.3});
    c.fill(ink);
}

void pencil(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The pencil is described upright with its point down; the 45 degree turn is clockwise on the
    // screen and brings the point to the lower left.
    cairo_rotate(cr, std::numbers::pi / 4);
    c.roundRect(-0.09, -0.42, 0.18, 0.62, 0.03);
    c.fill(ink);
    c.polygon({-0.09, 0.26, 0.09, 0.26, 0, 0.44});
    c.fill(ink);
    cairo_restore(cr);
}

void chevron(Canvas& c, Colour ink, bool right) {
    // The sign mirrors the x values: the tip is at 0.16 for right and at -0.16 for left.
    const double s = right ? 1 : -1;
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, -0.12 * s, -0.3);
    cairo_line_to(cr, 0.16 * s, 0);
    cairo_line_to(cr, -0.12 * s, 0.3);
    c.stroke(ink, 0.14);
}

void dollar(Canvas& c, Colour ink) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0.22, -0.2);
    cairo_curve_to(cr, 0.1, -0.32, -0.26, -0.3, -0.24, -0.12);
    cairo_curve_to(cr, -0.22, 0.04, 0.24, -0.02, 0.24, 0.14);
    cairo_curve_to(cr, 0.24, 0.32, -0.12, 0.34, -0.24, 0.2);
    c.stroke(ink, 0.09);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -0.42);
    cairo_line_to(cr, 0, 0.42);
    c.stroke(ink, 0.08);
}

void podium(Canvas& c, Colour ink) {
    // Each block's y and height add up to 0.4, so the three stand on one base line with the middle
    // one tallest.
    c.roundRect(-0.42, 0.02, 0.26, 0.38, 0.02);
    c.fill(ink);
    c.roundRect(-0.13, -0.14, 0.26, 0.54, 0.02);
    c.fill(ink);
    c.roundRect(0.16, 0.1, 0.26, 0.3, 0.02);
    c.fill(ink);
    cairo_save(c.cr());
    // The star's radius becomes 0.5 * 0.36 = 0.18. Around y -0.32 its top just touches the box
    // edge at -0.5 and its lower points stay above the middle block.
    cairo_translate(c.cr(), 0, -0.32);
    cairo_scale(c.cr(), 0.36, 0.36);
    star(c, ink, 0.5);
    cairo_restore(c.cr());
}

void info(Canvas& c, Colour ink) {
    c.circle(0, -0.28, 0.08);
    c.fill(ink);
    c.roundRect(-0.07, -0.12, 0.14, 0.48, 0.04);
    c.fill(ink);
}

void triangle(Canvas& c, Colour ink) {
    c.polygon({0, -0.3, 0.45, 0.3, -0.45, 0.3});
    c.fill(ink);
}

// A filled triangle pointing left (paging arrows; mirrored for right).
void triangleLeft(Canvas& c, Colour ink) {
    c.polygon({-0.34, 0, 0.28, -0.4, 0.28, 0.4});
    c.fill(ink);
}

void share(Canvas& c, Colour ink) {
    person(c, ink, -0.14, 0.9);
    // The smaller figure is painted second and fainter. The factor applies to the ink's own alpha,
    // so an ink of 0.5 gives 0.35.
    person(c, ink.alpha(ink.a * 0.7), 0.2, 0.75);
}

const std::map<std::string, Draw>& glyphs() {
    // Built on the first call and then shared by lookup and drawing, so hasGlyph() and drawGlyph()
    // agree on the names. Symbols that need extra arguments are wrapped in lambdas that fix them.
    static const std::map<std::string, Draw> all = {
        {"arrow_down", arrowDown},
        {"back", arrowLeft},
        {"chevron_left", [](Canvas& c, Colour k) { chevron(c, k, false); }},
        {"chevron_right", [](Canvas& c, Colour k) { chevron(c, k, true); }},
        {"clock", clock},
        {"cross", cross},
        {"cup", cup},
        {"dollar", dollar},
        {"envelope", envelopeGlyph},
        {"exclamation", exclamation},
        {"friends", share},
        {"gamepad", gamepad},
        {"gear", gear},
        {"gift", gift},
        {"growth", growth},
        {"info", info},
        {"pencil", pencil},
        {"person", [](Canvas& c, Colour k) { person(c, k, 0, 1); }},
        {"plus", plus},
        {"podium", podium},
        {"refresh", refresh},
        {"slot", slotMachine},
        {"star", [](Canvas& c, Colour k) { star(c, k, 0.46); }},
        {"tick", tick},
        {"triangle", triangle},
        {"triangle_left", triangleLeft},
        {"wheel", wheelGlyph},
    };
    return all;
}

}  // namespace

bool hasGlyph(const std::string& name) { return glyphs().count(name) != 0; }

bool drawGlyph(Canvas& c, const std::string& name, double cx, double cy, double size, Colour ink) {
    const auto it = glyphs().find(name);
    // Leaves before cairo_save, so an unknown name changes nothing on the context.
    if (it == glyphs().end()) return false;
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The move comes before the scale, otherwise the centre would be multiplied by size too. With
    // cx 100 and size 64, the box edge at 0.5 lands on 100 + 32 = 132.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    it->second(c, ink);
    cairo_restore(cr);
    return true;
}

}  // namespace assetgen
