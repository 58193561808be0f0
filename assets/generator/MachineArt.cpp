/*
 * Loads a directory of JSON vector art and paints its named symbols, or a whole banner composed
 * from them, through cairo. Loading indexes each usable document's symbols by name as pointers
 * into the parsed JSON, so loading comes before drawing and the documents must outlive that index.
 * Drawing a symbol sets position and scale, then recurses through its shapes and child symbols,
 * passing one hue turn down unchanged and multiplying alpha at each level. Malformed art is mostly
 * skipped or given defaults, while a banner request that cannot be met fails with a reason.
 */
#include "assets/generator/MachineArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace assetgen {

namespace {

using nlohmann::json;

// Gives the fallback for a missing key, a value that is not a number, or a parent that is not an
// object, so callers can read optional art fields without checking first.
double num(const json& o, const char* key, double fallback) {
    if (!o.is_object()) return fallback;
    const auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<double>() : fallback;
}

// "#RRGGBB" with its hue turned, lightness and saturation kept, as the dev server recolours a module.
Colour parseColour(const json& v, int hue, double alpha) {
    // Text of the wrong shape becomes fully transparent black, so a bad colour paints nothing
    // instead of stopping the drawing.
    if (!v.is_string()) return Colour{0, 0, 0, 0};
    const std::string s = v.get<std::string>();
    if (s.size() != 7 || s[0] != '#') return Colour{0, 0, 0, 0};
    unsigned rgb = 0;
    try {
        rgb = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
    } catch (...) {
        return Colour{0, 0, 0, 0};
    }
    Colour c = Colour::hex(rgb, alpha);
    if (hue % 360 == 0) return c;
    // The gap between the strongest and weakest channel, and the weakest itself, are carried over
    // unchanged. That is what keeps lightness and saturation while the hue moves.
    const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), span = hi - lo;
    double h = 0;
    if (span > 0) {
        if (hi == c.r) h = std::fmod((c.g - c.b) / span, 6.0);
        else if (hi == c.g) h = (c.b - c.r) / span + 2;
        else h = (c.r - c.g) / span + 4;
    }
    // h counts sixths of the colour circle. Adding 720 lifts a negative angle above zero before
    // fmod, which keeps the sign of its input. Pure red turned by -30 gives 690, then 330, so h is
    // 5.5.
    h = std::fmod(h * 60 + hue + 720, 360.0) / 60;
    const double x = span * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double out[3] = {0, 0, 0};
    const int sector = static_cast<int>(h) % 6;
    // For each sixth of the circle, these give the channel that is strongest and the one in
    // between; the third stays at lo. With h at 5.5 the sector is 5, so red gets the full span and
    // blue gets x, half of it: #FF0000 becomes #FF0080.
    const int big[6] = {0, 1, 1, 2, 2, 0}, small[6] = {1, 0, 2, 1, 0, 2};
    out[big[sector]] = span;
    out[small[sector]] = x;
    // Rounded to whole channels, as the recoloured module holds them.
    auto ch = [&](double part) { return std::round((part + lo) * 255) / 255; };
    return Colour{ch(out[0]), ch(out[1]), ch(out[2]), alpha};
}

// Sets the paint of a fill: a colour, a colour with alpha, or a gradient across the box.
bool setFill(cairo_t* cr, const json& f, int hue, double alpha, double bx, double by, double bw, double bh) {
    if (f.is_string()) {
        const Colour c = parseColour(f, hue, alpha);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        return true;
    }
    if (!f.is_object()) return false;
    if (f.contains("gradient") && f["gradient"].is_array()) {
        const double a = num(f, "angle", 0) * std::numbers::pi / 180;
        const double dx = std::cos(a), dy = std::sin(a);
        // Half the box's extent along the gradient direction, so the end stops just reach its
        // outermost corners at any angle. A 100 by 50 box gives 50 at angle 0, running left to
        // right, and 25 at angle 90, running top to bottom.
        const double half = (std::fabs(bw * dx) + std::fabs(bh * dy)) / 2;
        const double cx = bx + bw / 2, cy = by + bh / 2;
        cairo_pattern_t* p =
            cairo_pattern_create_linear(cx - dx * half, cy - dy * half, cx + dx * half, cy + dy * half);
        for (const json& stop : f["gradient"]) {
            const Colour c = parseColour(stop.value("color", json()), hue, alpha * num(stop, "alpha", 1));
            cairo_pattern_add_color_stop_rgba(p, num(stop, "at", 0), c.r, c.g, c.b, c.a);
        }
        cairo_set_source(cr, p);
        // The context holds its own reference to the pattern after cairo_set_source, so only the
        // local one is released here.
        cairo_pattern_destroy(p);
        return true;
    }
    const Colour c = parseColour(f.value("color", json()), hue, alpha * num(f, "alpha", 1));
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    return true;
}

// Builds the outline of one shape item; false for an item that has no outline (images).
bool shapePath(Canvas& c, const json& item, double* box) {
    const std::string type = item.value("type", "");
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    const double x = num(item, "x", 0), y = num(item, "y", 0), w = num(item, "width", 0), h = num(item, "height", 0);
    // The box is handed back for setFill, which spans gradients across it. Polygons and polylines
    // replace it below with the bounds of their points.
    box[0] = x, box[1] = y, box[2] = w, box[3] = h;
    if (type == "rect") {
        c.roundRect(x, y, w, h, num(item, "radius", 0));
        return true;
    }
    if (type == "ellipse") {
        // A zero scale would put the cairo context into an error state, after which nothing more
        // is drawn on it.
        if (w <= 0 || h <= 0) return false;
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        // The path keeps its stretched form after the restore, but a later stroke uses the normal
        // scale, so its line width stays even around the ellipse.
        cairo_restore(cr);
        cairo_close_path(cr);
        return true;
    }
    if ((type == "polygon" || type == "polyline") && item.contains("points") && item["points"].is_array()) {
        double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
        bool first = true;
        for (const json& p : item["points"]) {
            // A malformed point is left out and its neighbours are joined directly. If no point is
            // usable, first stays true and the item is refused below.
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) continue;
            const double px = p[0].get<double>(), py = p[1].get<double>();
            if (first) cairo_move_to(cr, px, py);
            else cairo_line_to(cr, px, py);
            first = false;
            lo[0] = std::min(lo[0], px), lo[1] = std::min(lo[1], py), hi[0] = std::max(hi[0], px),
            hi[1] = std::max(hi[1], py);
        }
        if (first) return false;
        if (type == "polygon") cairo_close_path(cr);
        box[0] = lo[0], box[1] = lo[1], box[2] = hi[0] - lo[0], box[3] = hi[1] - lo[1];
        return true;
    }
    return false;
}

}  // namespace

bool MachineArt::load(const std::string& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() == ".json") paths.push_back(e.path());
    }
    if (ec) {
        std::fprintf(stderr, "cannot read the art directory %s\n", dir.c_str());
        return false;
    }
    // Directory listing order is unspecified, so sorting makes files load in the same order on
    // each run.
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        json doc = json::parse(text.str(), nullptr, false);
        // Parsing with exceptions off yields a discarded value on bad text. Such a file, or one
        // without a symbols array, is passed over and load still succeeds, so its absence shows up
        // only when something asks for it.
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("symbols") || !doc["symbols"].is_array()) continue;
        File& f = files_[p.stem().string()];
        f.doc = std::move(doc);
        for (const json& s : f.doc["symbols"]) {
            // The index stores addresses inside f.doc, so that array must not be changed or
            // resized while the index is in use. When a name repeats within one file, the later
            // entry wins.
            if (s.is_object() && s.contains("name") && s["name"].is_string())
                f.symbols[s["name"].get<std::string>()] = &s;
        }
    }
    return true;
}

// Searches across all loaded files, which lets a symbol in one file nest a symbol from another.
// The result is owned by the loaded document; null means no file has the name.
const json* MachineArt::find(const std::string& name) const {
    for (const auto& [stem, f] : files_) {
        const auto it = f.symbols.find(name);
        if (it != f.symbols.end()) return it->second;
    }
    return nullptr;
}

// Paints in order: the single rectangle, the list of shapes, then the children on top. The depth
// limit ends the recursion when symbols contain each other or themselves.
void MachineArt::drawNode(Canvas& c, const json& symbol, int hue, double alpha, int depth) const {
    if (depth > 16 || !symbol.is_object()) return;
    cairo_t* cr = c.cr();
    double box[4];
    if (symbol.contains("shape") && symbol["shape"].is_object()) {
        const json& s = symbol["shape"];
        cairo_new_path(cr);
        cairo_rectangle(cr, num(s, "x", 0), num(s, "y", 0), num(s, "width", 0), num(s, "height", 0));
        const Colour col = parseColour(s.value("color", json()), hue, alpha * num(s, "alpha", 1));
        cairo_set_source_rgba(cr, col.r, col.g, col.b, col.a);
        cairo_fill(cr);
    }
    if (symbol.contains("shapes") && symbol["shapes"].is_array()) {
        for (const json& item : symbol["shapes"]) {
            if (!item.is_object() || !shapePath(c, item, box)) continue;
            const double a = alpha * num(item, "alpha", 1);
            // A polyline is an open line, and cairo would close it implicitly when filling, so it
            // is only stroked. The fill preserves the path because the stroke reuses it and goes
            // over the fill.
            if (item.contains("fill") && item.value("type", "") != "polyline" &&
                setFill(cr, item["fill"], hue, a, box[0], box[1], box[2], box[3])) {
                cairo_fill_preserve(cr);
            }
            if (item.contains("stroke") && item["stroke"].is_object()) {
                const json& s = item["stroke"];
                const Colour col = parseColour(s.value("color", json()), hue, a * num(s, "alpha", 1));
                cairo_set_source_rgba(cr, col.r, col.g, col.b, col.a);
                cairo_set_line_width(cr, num(s, "width", 1));
                cairo_stroke_preserve(cr);
            }
            // Both preserve calls leave the outline in place, and cairo's save and restore do not
            // cover the path, so it is dropped here before anything else is drawn.
            cairo_new_path(cr);
        }
    }
    if (!symbol.contains("children") || !symbol["children"].is_array()) return;
    for (const json& child : symbol["children"]) {
        // Text fields carry the machine's words (symbol names among them): a banner shows pictures only.
        if (!child.is_object() || !child.contains("symbol") || !child["symbol"].is_string()) continue;
        if (child.contains("visible") && child["visible"].is_boolean() && !child["visible"].get<bool>()) continue;
        if (child.contains("frames")) {
            const json& fr = child["frames"];
            // Only the opening frame is pictured. Frames [1, 4] are drawn and [3, 5] are skipped;
            // a value of another form counts as frame 1.
            const double first = fr.is_array() && !fr.empty() && fr[0].is_number() ? fr[0].get<double>()
                                 : fr.is_number()                                  ? fr.get<double>()
                                                                                   : 1;
            if (first > 1) continue;
        }
        const json* s = find(child["symbol"].get<std::string>());
        if (s == nullptr) continue;
        cairo_save(cr);
        // Cairo applies the latest transform to points first, so a child is scaled, then rotated,
        // then moved. With x 100 and scaleX 2, its point at 10 lands at 120.
        cairo_translate(cr, num(child, "x", 0), num(child, "y", 0));
        cairo_rotate(cr, num(child, "rotation", 0) * std::numbers::pi / 180);
        cairo_scale(cr, num(child, "scaleX", 1), num(child, "scaleY", 1));
        drawNode(c, *s, hue, alpha * num(child, "alpha", 1), depth + 1);
        cairo_restore(cr);
    }
}

// Looks up the top symbol in the named file alone, unlike the nested symbols, which are found in
// any file. Both lookups come before any drawing, so a false result leaves the canvas untouched.
bool MachineArt::drawSymbol(Canvas& c, const std::string& stem, const std::string& symbol, double x, double y, double s,
                            int hue) const {
    const auto f = files_.find(stem);
    if (f == files_.end()) return false;
    const auto it = f->second.symbols.find(symbol);
    if (it == f->second.symbols.end()) return false;
    cairo_save(c.cr());
    cairo_translate(c.cr(), x, y);
    cairo_scale(c.cr(), s, s);
    drawNode(c, *it->second, hue, 1, 0);
    cairo_restore(c.cr());
    return true;
}

bool MachineArt::drawBanner(Canvas& c, const std::vector<std::string>& args, std::string* why) const {
    auto fail = [&](const std::string& reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    if (args.size() < 4) return fail("a banner names its art, title, hue turn and symbols");
    const std::string& stem = args[0];
    const std::string& title = args[1];
    const auto f = files_.find(stem);
    if (f == files_.end()) return fail("no art file '" + stem + ".json'");
    int hue = 0;
    try {
        hue = std::stoi(args[2]);
    } catch (...) {
        return fail("bad hue turn '" + args[2] + "'");
    }
    // The machine's own names: its symbols' faces and its main screen's colour.
    std::string faces, mainScreen, messageScreen;
    for (const auto& [name, s] : f->second.symbols) {
        // Dropping the last character turns a name such as SymbolFaceA into the shared prefix
        // SymbolFace. The symbol arguments are later appended to it, so K asks for SymbolFaceK.
        if (name.rfind("SymbolFace", 0) == 0 && faces.empty()) faces = name.substr(0, name.size() - 1);
        if (name.rfind("MainGame", 0) == 0) mainScreen = name;
        if (name.rfind("BlueScreen", 0) == 0) messageScreen = name;
    }
    const json* main = find(mainScreen);
    const json* message = find(messageScreen);
    if (faces.empty() || main == nullptr || message == nullptr) return fail(stem + " has no symbols and screens");
    auto colourOf = [&](const json* s) {
        return s->contains("shape") ? parseColour((*s)["shape"].value("color", json()), hue, 1) : Colour{0, 0, 0, 1};
    };
    const Colour ground = colourOf(main), accent = colourOf(message);
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    // Ground: the main screen's colour lit from the middle, with rays in the message screen's.
    cairo_rectangle(cr, 0, 0, w, h);
    c.fillRadial(ground.bright(0.85), ground.bright(0.28), w / 2, h * 0.4, w * 0.75);
    // Stepping by two draws eight wedges of 22.5 degrees with equal gaps between them. The radius
    // is the full width, so on a banner wider than it is high the rays run past the corners.
    for (int i = 0; i < 16; i += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2, h * 0.42);
        cairo_arc(cr, w / 2, h * 0.42, w, i * std::numbers::pi / 8, (i + 1) * std::numbers::pi / 8);
        cairo_close_path(cr);
        c.fill(accent.bright(1).alpha(0.3));
    }
    // The signature symbols (96 units square in the art): the first in front and larger.
    std::vector<std::string> shown;
    for (size_t i = 3; i < args.size(); ++i) shown.push_back(faces + args[i]);
    const double big = 0.78, small = 0.58;
    struct Place {
        double cx, cy, s;
    };
    std::vector<Place> places;
    // A single symbol takes the large centre place; otherwise the places run left, right, centre,
    // and two symbols fill the sides.
    if (shown.size() == 1) places = {{w / 2, h * 0.42, big}};
    else places = {{w * 0.24, h * 0.44, small}, {w * 0.76, h * 0.44, small}, {w / 2, h * 0.4, big}};
    std::vector<std::string> order = shown;
    // Later drawing covers earlier, so the first symbol is moved to the end, where it meets the
    // large centre place. A, B, C are drawn as B left, C right, A centre; symbols past the third
    // are not shown.
    if (shown.size() >= 3) order = {shown[1], shown[2], shown[0]};
    for (size_t i = 0; i < order.size() && i < places.size(); ++i) {
        const Place& p = places[i];
        // The symbol's origin is its top left corner, so half of its 96 units, scaled, is taken
        // off the centre. At scale 0.78 that is about 37.
        const double x = p.cx - 48 * p.s, y = p.cy - 48 * p.s;
        c.shadow([&](Canvas& k) { k.roundRect(x + 2, y + 4, 92 * p.s, 92 * p.s, 26 * p.s); }, 0, 0, 3,
                 Colour{0, 0, 0, 0.55});
        // By now the ground and perhaps other symbols are painted, so after this failure the
        // canvas holds an unfinished banner that the caller must not use.
        if (!drawSymbol(c, stem, order[i], x, y, p.s, hue)) return fail("no symbol " + order[i] + " in " + stem);
    }
    // The title on a band across the foot, in gold.
    const double band = h * 0.26;
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, h - band, w, band);
    c.fillVertical(Colour{0, 0, 0, 0.35}, Colour{0, 0, 0, 0.8}, h - band, h);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, h - band, w, 1.5);
    c.fill(accent.shade(1.5).alpha(0.9));
    // The title also goes on a separate canvas of the same size, with the same position, size and
    // width limit as the direct text calls. These must stay equal, or the gold would not line up
    // with the dark lettering beneath it. For a height of 200 the band is 52, the title's centre
    // is at 174 and its size is about 37.
    Canvas layer(c.width(), c.height(), c.fonts());
    const double ty = h - band / 2, size = band * 0.72;
    layer.text(title, w / 2, ty, size, w - 14, Colour{1, 1, 1, 1});
    c.text(title, w / 2, ty + 1.5, size, w - 14, Colour{0, 0, 0, 0.7}, Colour{0, 0, 0, 0.7}, 3);
    c.text(title, w / 2, ty, size, w - 14, Colour::hex(0x5A2A00), Colour::hex(0x5A2A00), 2);
    // Painted last so the gold lies over the offset shadow and the brown lettering; its gradient
    // spans the title's height, not the whole band.
    c.paintThrough(layer, Colour::hex(0xFFF6C0), Colour::hex(0xF0A818), ty - size / 2, ty + size / 2);
    return true;
}

}  // namespace assetgen
