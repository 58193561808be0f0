/*
 * Judges the drawn regions by measuring their pixels: colour, brightness, saturation and coverage
 * at chosen places. The fixture loads three graphics atlases and splits each table row's look into
 * a kind and its arguments. The kind selects a check, which gets the row and a view of the region
 * and answers with an empty string or the reason for failing. Further tests compare views with
 * each other: pressed with released, frame with next frame, banner with banner, and stretched
 * pixels with their neighbours. Views borrow the suite's pictures, so they must not outlive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "tests/app/assets/AssetFiles.h"

// Every region of the texture table is drawn as what its look says: checked on the generated
// atlases by what a person would see (a cross at the close button's centre, a tick in the
// checked box, a darker pressed button, an empty middle in a frame...), never by the name.
namespace {

using namespace assettest;

// One pixel or an averaged colour, not multiplied by its alpha.
struct Px {
    double r = 0, g = 0, b = 0, a = 0;  // 0 to 1
    // The weights add up to 1, so white gives 1 and pure blue 0.11.
    double lum() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
    // Spread between the strongest and weakest channel relative to the strongest: 0 for greys, 1
    // for a pure colour. Black is handled apart to avoid dividing by zero.
    double sat() const {
        const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
        return hi <= 0 ? 0 : (hi - lo) / hi;
    }
    // Hue in degrees, 0 red, 120 green, 240 blue.
    double hue() const {
        const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), span = hi - lo;
        // A grey has no hue and reports 0, the same as pure red, so hue alone does not tell the
        // two apart.
        if (span <= 0) return 0;
        // The strongest channel picks the sector and the other two the place in it. Orange (1,
        // 0.5, 0) gives 0.5, so 30 degrees; (1, 0, 0.5) gives -0.5, so -30, which the last step
        // turns into 330.
        double h = hi == r ? std::fmod((g - b) / span, 6.0) : hi == g ? (b - r) / span + 2 : (r - g) / span + 4;
        h *= 60;
        return h < 0 ? h + 360 : h;
    }
};

// A table row with its look split up: "button:green,up" has the kind "button" and the arguments
// "green" and "up". The slice stays as text, with "-" for none.
struct Row {
    std::string name, kind;
    std::vector<std::string> args;
    int w = 0, h = 0;
    std::string slice;
    // An index past the end yields a shared empty string, so the checks can ask for an optional
    // argument without testing the count.
    const std::string& arg(size_t i) const {
        static const std::string none;
        return i < args.size() ? args[i] : none;
    }
};

// A window onto one region with coordinates counted from the region's corner. It copies the region
// but only points to the picture, which must live longer.
class View {
public:
    View(const Picture* p, Region r) : pic_(p), r_(r) {}
    int w() const { return r_.w; }
    int h() const { return r_.h; }
    Px px(int x, int y) const {
        // Clamping keeps reads inside the region, so a neighbour in the atlas cannot leak into a
        // measurement. It needs a region of at least one pixel each way, since std::clamp requires
        // the lower limit not to exceed the upper.
        x = std::clamp(x, 0, r_.w - 1);
        y = std::clamp(y, 0, r_.h - 1);
        const size_t i =
            (static_cast<size_t>(r_.y + y) * static_cast<size_t>(pic_->width) + static_cast<size_t>(r_.x + x)) * 4;
        const auto& d = pic_->rgba;
        return Px{d[i] / 255.0, d[i + 1] / 255.0, d[i + 2] / 255.0, d[i + 3] / 255.0};
    }
    // At a fraction of the width and height.
    Px at(double fx, double fy) const {
        // Fractions run over pixel centres and round to the nearest: 0 is the first pixel, 1 the
        // last, and 0.5 of a width of 41 is pixel 20.
        return px(static_cast<int>(fx * (r_.w - 1) + 0.5), static_cast<int>(fy * (r_.h - 1) + 0.5));
    }
    // Mean colour (weighted by alpha) and mean alpha of a box given in fractions.
    Px mean(double x0, double y0, double x1, double y1) const {
        Px m;
        int n = 0;
        // The lower limit of 1 on the end keeps thin bands from vanishing: 0 to 0.06 of a height
        // of 10 truncates to 0 and 0, yet row 0 is still read.
        for (int y = static_cast<int>(y0 * r_.h); y < std::max(static_cast<int>(y1 * r_.h), 1); ++y) {
            for (int x = static_cast<int>(x0 * r_.w); x < std::max(static_cast<int>(x1 * r_.w), 1); ++x) {
                const Px p = px(x, y);
                // Weighting by alpha keeps the colour stored in transparent pixels out of the
                // result.
                m.r += p.r * p.a, m.g += p.g * p.a, m.b += p.b * p.a, m.a += p.a;
                ++n;
            }
        }
        // Has to come before the next line, while the alpha is still the sum of the weights. A
        // fully transparent box keeps the colour at 0.
        if (m.a > 0) m.r /= m.a, m.g /= m.a, m.b /= m.a;
        m.a /= std::max(n, 1);
        return m;
    }
    // Allows a trace of alpha, up to 12 of 255, in each corner pixel.
    bool cornersClear() const {
        return px(0, 0).a < 0.05 && px(r_.w - 1, 0).a < 0.05 && px(0, r_.h - 1).a < 0.05 &&
               px(r_.w - 1, r_.h - 1).a < 0.05;
    }
    int distinctColours() const {
        std::set<uint32_t> seen;
        for (int y = 0; y < r_.h; ++y) {
            for (int x = 0; x < r_.w; ++x) {
                const Px p = px(x, y);
                // Packs the four channels into one number, so the same colour at another opacity
                // counts as a different one.
                seen.insert(static_cast<uint32_t>(p.r * 255) << 24 | static_cast<uint32_t>(p.g * 255) << 16 |
                            static_cast<uint32_t>(p.b * 255) << 8 | static_cast<uint32_t>(p.a * 255));
            }
        }
        return static_cast<int>(seen.size());
    }
    bool hasSoftEdge() const {
        for (int y = 0; y < r_.h; ++y) {
            for (int x = 0; x < r_.w; ++x) {
                const double a = px(x, y).a;
                // Partly transparent means an alpha from 6 to 249 of 255, which leaves out nearly
                // clear and nearly solid pixels.
                if (a > 0.02 && a < 0.98) return true;
            }
        }
        return false;
    }
    // Mean absolute difference of two views of the same size.
    double differenceTo(const View& o) const {
        // Colours are multiplied by alpha, so differences hidden in transparent pixels do not
        // count. The four channel differences are added and not averaged: opaque white against
        // nothing gives 4, the top of the scale for the thresholds used below.
        double d = 0;
        for (int y = 0; y < r_.h; ++y) {
            for (int x = 0; x < r_.w; ++x) {
                const Px p = px(x, y), q = o.px(x, y);
                d += std::fabs(p.r * p.a - q.r * q.a) + std::fabs(p.g * p.a - q.g * q.a) +
                     std::fabs(p.b * p.a - q.b * q.a) + std::fabs(p.a - q.a);
            }
        }
        return d / (r_.w * r_.h);
    }

private:
    const Picture* pic_;
    Region r_;
};

bool hueNear(double hue, double want, double tolerance) {
    // Measures the short way round the circle. For 5 against 358 the sum is 187, and 187 - 180
    // leaves 7, where plain subtraction would give 353. Adding 540 keeps the remainder's operand
    // positive for hues within 0 to 360.
    const double d = std::fabs(std::fmod(hue - want + 540, 360.0) - 180);
    return d <= tolerance;
}

// The hue each named colour must show, and how far it may stray.
const std::map<std::string, std::pair<double, double>> kHues = {
    {"orange", {30, 20}}, {"blue", {210, 20}},   {"green", {95, 30}}, {"darkblue", {234, 14}},
    {"red", {358, 14}},   {"purple", {272, 18}}, {"gold", {42, 14}},  {"teal", {172, 14}},
    {"pink", {325, 15}},  {"ok", {30, 14}},      {"vk", {213, 12}},   {"fb", {222, 12}},
};

using Check = std::function<std::string(const Row&, const View&)>;

// The empty string stands for success. Returning std::string lets a check choose between this and
// a literal reason in one conditional expression.
std::string ok() { return {}; }

// The face's colour in the middle band, where labels and symbols do not reach.
std::string faceHue(const View& v, const std::string& colour, const std::string& state) {
    const Px m = v.mean(0.05, 0.55, 0.25, 0.7);
    // Tested before the colour is looked up, because a disabled face must be grey whatever colour
    // its row names.
    if (state == "disabled") return m.sat() < 0.2 ? ok() : "a disabled face keeps its colour";
    const auto it = kHues.find(colour);
    if (it == kHues.end()) return "no hue known for '" + colour + "'";
    // The hue of a nearly grey colour says little, so saturation is settled first.
    if (m.sat() < 0.3) return "the face is grey";
    if (!hueNear(m.hue(), it->second.first, it->second.second))
        return "the face's hue " + std::to_string(m.hue()) + " is not " + colour;
    return ok();
}

// Fits discs and rounded shapes alike: clear corners with a solid centre.
std::string roundish(const View& v) {
    if (!v.cornersClear()) return "its corners are painted: a rectangle";
    if (v.at(0.5, 0.5).a < 0.9) return "its middle is empty";
    return ok();
}

// A white symbol in the middle of a coloured face, covering at least a share of it.
std::string whiteSymbol(const View& v, int share = 12) {
    // Looks at the middle half in each direction; n counts the pixels visited.
    int white = 0, n = 0;
    for (int y = v.h() / 4; y < v.h() * 3 / 4; ++y) {
        for (int x = v.w() / 4; x < v.w() * 3 / 4; ++x, ++n) {
            const Px p = v.px(x, y);
            white += p.lum() > 0.85 && p.sat() < 0.15 && p.a > 0.9 ? 1 : 0;
        }
    }
    // The share is a divisor: 12 asks for at least a twelfth. A 40 by 40 region has 400 pixels in
    // the middle, so 34 white ones pass (408) and 33 do not (396).
    return white * share >= n ? ok() : "no white symbol in the middle";
}

// The table of checks, built on the first call. A new kind of look needs an entry here, or the
// test that walks the table fails on it. Where a lambda has several returns, literals are wrapped
// in std::string so that the deduced return types agree.
const std::map<std::string, Check>& checks() {
    static const std::map<std::string, Check> all = {
        {"button",
         [](const Row& r, const View& v) {
             if (v.at(0.5, 0.5).a < 0.95) return std::string("the face is not opaque");
             // The colour is sampled in the left quarter, so a face of two colours is held to its
             // orange part.
             return faceHue(v, r.arg(0) == "orangeblue" ? "orange" : r.arg(0), r.arg(1));
         }},
        {"round",
         [](const Row& r, const View& v) {
             // A button that is not square may have another outline, so only the symbol is asked
             // of it.
             if (r.w == r.h) {
                 const std::string e = roundish(v);
                 if (!e.empty()) return e;
             }
             return whiteSymbol(v);
         }},
        {"icon",
         [](const Row&, const View& v) {
             const std::string e = roundish(v);
             return e.empty() ? whiteSymbol(v) : e;
         }},
        {"cross",
         [](const Row&, const View& v) {
             // The arms cross in the middle; between two arms the red face shows.
             const Px mid = v.at(0.5, 0.5), between = v.at(0.5, 0.72);
             if (!(mid.lum() > 0.85)) return std::string("no cross in the middle");
             // The tolerance reaches across zero: hues from 342 up to 360 and from 0 to 14 count
             // as red. The saturation test keeps out a grey, whose hue reads as 0.
             if (!(hueNear(between.hue(), 358, 16) && between.sat() > 0.5)) return std::string("no red face");
             return roundish(v);
         }},
        {"check",
         [](const Row& r, const View& v) {
             const Px mid = v.mean(0.35, 0.35, 0.65, 0.65);
             // An average over the middle, so the tick need not cover one exact pixel.
             const bool green = hueNear(mid.hue(), 95, 30) && mid.sat() > 0.4;
             if (r.arg(0) == "on" && !green) return std::string("a checked box shows no tick");
             // An empty box must be both light and free of the tick's green.
             if (r.arg(0) == "off" && (green || mid.lum() < 0.7))
                 return std::string("an empty box is not a light well");
             return ok();
         }},
        {"coinplate",
         [](const Row&, const View& v) {
             // The coin is averaged over the left end, while the plate is a single pixel to the
             // right of the middle.
             const Px coin = v.mean(0.03, 0.2, 0.2, 0.8), plate = v.at(0.6, 0.5);
             if (!hueNear(coin.hue(), 45, 15) || coin.sat() < 0.4) return std::string("no gold coin at the left");
             return plate.lum() < 0.3 ? ok() : "the plate under the number is not dark";
         }},
        {"timerplate",
         [](const Row&, const View& v) {
             const Px end = v.mean(0.82, 0.6, 0.95, 0.8), plate = v.at(0.4, 0.5);
             if (!hueNear(end.hue(), 358, 20)) return std::string("no gift badge at the right");
             return plate.lum() < 0.3 ? ok() : "the plate under the countdown is not dark";
         }},
        {"window",
         [](const Row& r, const View& v) {
             const std::string e = roundish(v);
             if (!e.empty()) return e;
             // The rim is read very close to the top edge: in a window 500 high, 0.004 lands on
             // row 2.
             const Px rim = v.at(0.5, 0.004), face = v.at(0.5, 0.5);
             if (!hueNear(rim.hue(), 45, 15)) return std::string("no gold frame");
             // Only windows with the "title" argument must show the blue band just below the rim.
             if (r.arg(0) == "title") {
                 const Px band = v.mean(0.3, 0.04, 0.7, 0.08);
                 if (!hueNear(band.hue(), 225, 15)) return std::string("no title band");
             }
             return face.lum() < 0.5 ? ok() : "the face is not deep";
         }},
        {"plate", [](const Row&, const View& v) { return v.at(0.5, 0.5).a > 0.15 ? ok() : "the plate is not there"; }},
        {"symbol",
         [](const Row& r, const View& v) {
             if (!v.cornersClear()) return std::string("its corners are painted");
             const Px m = v.mean(0.2, 0.2, 0.8, 0.8);
             if (m.a < 0.15) return std::string("no symbol in the middle");
             if (r.arg(1) == "grey") return m.sat() < 0.2 ? ok() : "a grey symbol has colour";
             const auto it = kHues.find(r.arg(1));
             // The tolerance is 10 degrees wider than for faces, so gold passes from 18 to 66. A
             // colour name without a known hue is accepted here on its coverage alone.
             if (it != kHues.end() && !hueNear(m.hue(), it->second.first, it->second.second + 10))
                 return "the symbol is not " + r.arg(1);
             return ok();
         }},
        {"medal",
         [](const Row& r, const View& v) {
             if (!v.cornersClear()) return std::string("its corners are painted");
             // Sampled on the centre line at about a quarter of the height, away from the middle
             // of the picture.
             const Px m = v.at(0.5, 0.24);
             if (r.arg(0) == "gold") return hueNear(m.hue(), 42, 16) && m.sat() > 0.4 ? ok() : "not gold";
             // Silver and grey share a test, since both show as a lack of colour.
             if (r.arg(0) == "silver" || r.arg(0) == "grey") return m.sat() < 0.2 ? ok() : "not silver";
             if (r.arg(0) == "bronze") return hueNear(m.hue(), 25, 15) ? ok() : "not bronze";
             return std::string("unknown metal");
         }},
        {"avatar",
         [](const Row&, const View& v) {
             // A light figure on a blue ground.
             const Px head = v.at(0.5, 0.42), ground = v.at(0.12, 0.25);
             if (head.lum() < 0.85) return std::string("no figure");
             return hueNear(ground.hue(), 210, 25) ? ok() : "no blue ground";
         }},
        {"ring",
         [](const Row& r, const View& v) {
             if (v.at(0.5, 0.5).a > 0.02) return std::string("a frame covers what it frames");
             // A short piece of the top edge; on small frames the averaging still reads at least
             // one row.
             const Px edge = v.mean(0.45, 0, 0.55, 0.06);
             if (edge.a < 0.3) return std::string("no frame");
             // Only frames marked "round" must leave their corners clear.
             return r.arg(1) == "round" && !v.cornersClear() ? "a round frame has corners" : ok();
         }},
        {"dot",
         [](const Row& r, const View& v) {
             const Px m = v.at(0.5, 0.5);
             if (!v.cornersClear()) return std::string("a dot has corners");
             // The two states are told apart by strength: the chosen dot is bright and nearly
             // opaque, another one stays below an alpha of 0.6.
             return r.arg(0) == "on" ? (m.lum() > 0.8 && m.a > 0.9 ? ok() : "the chosen dot is not bright")
                                     : (m.a < 0.6 ? ok() : "an other dot is as strong as the chosen one");
         }},
        {"scroll",
         [](const Row& r, const View& v) {
             const Px m = v.at(0.5, 0.5);
             // The thumb must be solid and light; the track must be visible but still let the
             // ground through.
             return r.arg(0) == "thumb" ? (m.a > 0.9 && m.lum() > 0.5 ? ok() : "the thumb is not a light bar")
                                        : (m.a > 0.1 && m.a < 0.7 ? ok() : "the track is not a faint groove");
         }},
        {"spinner",
         [](const Row&, const View& v) {
             // Dots round a ring: the middle stays clear.
             if (v.at(0.5, 0.5).a > 0.02) return std::string("the middle is painted");
             // With the middle known to be clear, some coverage over the whole region shows that
             // there are dots at all.
             return v.mean(0, 0, 1, 1).a > 0.02 ? ok() : "no dots";
         }},
        {"shine", [](const Row&, const View& v) { return v.mean(0, 0, 1, 1).a > 0.01 ? ok() : "nothing shines"; }},
        {"wheel",
         [](const Row& r, const View& v) {
             // The "sectors" argument means the full disc; other wheel looks are tested as the
             // half disc.
             if (r.arg(0) == "sectors") {
                 const std::string e = roundish(v);
                 if (!e.empty()) return e;
                 // Sector i is centred on the angle i·π/5; neighbours differ.
                 for (int i = 0; i < 10; ++i) {
                     // Ten sectors of 36 degrees each. The last round compares sector 9 with the
                     // angle of a full turn, which is sector 0 again, so the ring is closed.
                     const double a0 = i * std::numbers::pi / 5, a1 = (i + 1) * std::numbers::pi / 5;
                     // The sample lies at 0.3 of the size from the centre; for sector 0 that is
                     // the point (0.8, 0.5).
                     const Px p = v.at(0.5 + 0.3 * std::cos(a0), 0.5 + 0.3 * std::sin(a0));
                     const Px q = v.at(0.5 + 0.3 * std::cos(a1), 0.5 + 0.3 * std::sin(a1));
                     if (std::fabs(p.hue() - q.hue()) < 10) return "sectors " + std::to_string(i) + " look alike";
                 }
                 return ok();
             }
             // The right half of a disc centred on the left edge.
             if (v.at(1, 0).a > 0.02 || v.at(1, 1).a > 0.02) return std::string("painted outside the disc");
             // Near both ends of the middle row the disc must be solid, while the two right
             // corners tested above stay clear.
             return v.at(0.02, 0.5).a > 0.9 && v.at(0.95, 0.5).a > 0.9 ? ok() : "the half disc is not full";
         }},
        {"pointer",
         [](const Row&, const View& v) {
             if (v.at(0.5, 0.5).a < 0.9) return std::string("no pointer");
             // The tip touches the left edge at mid height, and the same edge near the top must be
             // mostly open.
             return v.at(0.03, 0.5).a > 0.3 && v.at(0.03, 0.05).a < 0.6 ? ok() : "it does not point left";
         }},
        {"glow",
         [](const Row&, const View& v) {
             return v.at(0.5, 0.5).a > 0.5 && v.cornersClear() ? ok() : "not a glow fading out";
         }},
        {"title",
         [](const Row&, const View& v) {
             // Letters: many partly covered pixels, a clear border.
             return v.cornersClear() && v.mean(0, 0.3, 1, 0.7).a > 0.1 ? ok() : "no lettering";
         }},
        {"ribbon", [](const Row&, const View& v) { return v.at(0.5, 0.45).a > 0.9 ? ok() : "no ribbon"; }},
        {"tile",
         [](const Row& r, const View& v) {
             const Px m = v.mean(0.3, 0.5, 0.7, 0.9);
             // A tile that is not available must be grey; "hot" must be red, and the remaining
             // states share one blue-green hue.
             if (r.arg(0) == "disable") return m.sat() < 0.2 ? ok() : "a tile not started has colour";
             return hueNear(m.hue(), r.arg(0) == "hot" ? 358 : 172, 18) ? ok() : "the tile's colour is not its state's";
         }},
        {"badge", [](const Row&, const View& v) { return roundish(v); }},
        {"banner",
         [](const Row&, const View& v) {
             if (v.px(0, 0).a < 0.99 || v.px(v.w() - 1, v.h() - 1).a < 0.99) return std::string("not a full picture");
             // The title's gold letters on the dark band along the foot.
             const Px band = v.mean(0.02, 0.78, 0.1, 0.98);
             int gold = 0;
             for (int x = v.w() / 4; x < v.w() * 3 / 4; ++x) {
                 const Px p = v.at(static_cast<double>(x) / v.w(), 0.87);
                 // Counts gold pixels along one row at 0.87 of the height; at least four are
                 // needed.
                 gold += hueNear(p.hue(), 45, 15) && p.sat() > 0.4 && p.lum() > 0.5 ? 1 : 0;
             }
             if (band.lum() > 0.3) return std::string("no dark band for the title");
             return gold > 3 ? ok() : "no title";
         }},
        {"social",
         [](const Row& r, const View& v) {
             const Px m = v.mean(0.1, 0.6, 0.3, 0.75);
             const auto it = kHues.find(r.arg(0));
             // The end test comes first, so the entry is read only when the name is known.
             if (it == kHues.end() || !hueNear(m.hue(), it->second.first, it->second.second))
                 return "not the colour of " + r.arg(0);
             // Letters are thinner than symbols.
             return whiteSymbol(v, 30);
         }},
        {"coins",
         [](const Row& r, const View& v) {
             const Px m = v.mean(0.3, 0.3, 0.7, 0.7);
             // Dollars are expected green, other coins gold.
             const double want = r.arg(0) == "dollar" ? 95 : 45;
             return hueNear(m.hue(), want, 30) && v.cornersClear() ? ok() : "no coin";
         }},
        {"tag",
         [](const Row& r, const View& v) {
             // The notch is a transparent top left corner.
             if (v.px(0, 0).a > 0.05) return std::string("no notch");
             return faceHue(v, r.arg(0), "up");
         }},
        {"tab", [](const Row& r, const View& v) { return faceHue(v, r.arg(0), "up"); }},
        {"line",
         [](const Row&, const View& v) {
             // Solid in the middle and nearly clear at the left end of the same row.
             return v.at(0.5, 0.3).a > 0.8 && v.at(0, 0.3).a < 0.1 ? ok() : "not a line fading at its ends";
         }},
        {"offer",
         [](const Row&, const View& v) {
             // Right of the gift, where the offer's text goes.
             return hueNear(v.mean(0.5, 0.55, 0.9, 0.7).hue(), 325, 15) ? ok() : "the plate is not pink";
         }},
        {"sign",
         [](const Row& r, const View& v) {
             const Px m = v.mean(0.3, 0.3, 0.7, 0.7);
             if (m.a < 0.5) return std::string("no picture");
             // Only the attention sign has a required colour; for other signs it is enough that
             // something is drawn.
             if (r.arg(0) == "attention") return hueNear(m.hue(), 45, 15) ? ok() : "no yellow sign";
             return ok();
         }},
    };
    return all;
}

struct Loaded {
    AtlasLayout layout;
    Picture picture;
};

// Shares the atlases and the parsed table among the tests, loaded once for the suite and read only
// after that.
class RegionLooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loaded_ = new std::map<std::string, Loaded>();
        // The font atlas is left out because these rows may not name it; the generator refuses one
        // that does.
        for (const char* a : {"atlas0", "atlas1", "slots0"}) {
            Loaded l;
            const auto layout = readAtlasXml(mediaDir() / "graphics" / (std::string(a) + ".xml"));
            const auto picture = readPng(mediaDir() / "graphics" / (std::string(a) + ".png"));
            // After a failed read the atlas has no regions, so a lookup finds nothing and the
            // first test reports the region.
            if (layout) l.layout = *layout;
            if (picture) l.picture = *picture;
            (*loaded_)[a] = std::move(l);
        }
        rows_ = new std::vector<Row>();
        for (const auto& t : readTable(sourceDir() / "assets" / "textures.tsv")) {
            Row r;
            r.name = t.at("name");
            const std::string look = t.at("look");
            const size_t colon = look.find(':');
            // A look without a colon is taken whole as the kind, and the loop below then does not
            // run.
            r.kind = look.substr(0, colon);
            // Steps from the colon to each comma in turn. For "button:green,up" it starts at 6,
            // takes "green" up to the comma at 12, then takes "up" and ends.
            for (size_t start = colon; start != std::string::npos;) {
                const size_t comma = look.find(',', start + 1);
                r.args.push_back(look.substr(start + 1, comma == std::string::npos ? comma : comma - start - 1));
                start = comma;
            }
            r.w = std::stoi(t.at("width"));
            r.h = std::stoi(t.at("height"));
            r.slice = t.at("slice");
            rows_->push_back(std::move(r));
        }
    }
    static void TearDownTestSuite() {
        delete loaded_;
        delete rows_;
    }
    // Empty when no atlas has the name. The view points at the picture inside the shared map, so
    // it holds until the suite is torn down.
    static std::optional<View> view(const std::string& name) {
        for (const auto& [atlas, l] : *loaded_) {
            for (const Region& r : l.layout.regions) {
                if (r.name == name) return View(&l.picture, r);
            }
        }
        return std::nullopt;
    }
    static std::map<std::string, Loaded>* loaded_;
    static std::vector<Row>* rows_;
};
std::map<std::string, Loaded>* RegionLooks::loaded_ = nullptr;
std::vector<Row>* RegionLooks::rows_ = nullptr;

TEST_F(RegionLooks, EveryRegionIsDrawnAsWhatItsLookSays) {
    // Keeps a table that was cut short from passing with few rows checked.
    ASSERT_GT(rows_->size(), 200u);
    for (const Row& r : *rows_) {
        SCOPED_TRACE(r.name);
        const auto v = view(r.name);
        ASSERT_TRUE(v.has_value());
        const auto check = checks().find(r.kind);
        // A look without a check is a failure and is not skipped, so the table cannot outgrow the
        // checks unnoticed.
        ASSERT_NE(check, checks().end()) << "no check for the look '" << r.kind << "'";
        // Nothing is a flat rectangle: every region has shading and soft, anti-aliased edges
        // (a banner is a whole picture, edge to edge).
        EXPECT_GE(v->distinctColours(), 8);
        if (r.kind != "banner") {
            EXPECT_TRUE(v->hasSoftEdge());
        }
        // Comparing with the empty string makes the failure message show the reason itself.
        EXPECT_EQ(check->second(r, *v), "");
    }
}

TEST_F(RegionLooks, PressedIsDarkerAndDisabledIsGreyThanTheSameLookUp) {
    for (const Row& r : *rows_) {
        const auto state = std::find_if(r.args.begin(), r.args.end(),
                                        [](const std::string& a) { return a == "down" || a == "disabled"; });
        // Rows with neither state have nothing to be compared with here.
        if (state == r.args.end()) continue;
        SCOPED_TRACE(r.name);
        // Its up look: the same arguments with "up", or without the state at the end.
        std::vector<std::string> up = r.args;
        // For the arguments "green,down" this gives "green,up", and the list below gives just
        // "green"; either one counts as the released look.
        up[static_cast<size_t>(state - r.args.begin())] = "up";
        std::vector<std::string> bare(r.args.begin(), state);
        // Kind and size must agree as well, so that the averages over the two regions can be
        // compared.
        const auto same = std::find_if(rows_->begin(), rows_->end(), [&](const Row& o) {
            return o.kind == r.kind && o.w == r.w && o.h == r.h && (o.args == up || o.args == bare);
        });
        ASSERT_NE(same, rows_->end()) << "no region of the same look up";
        SCOPED_TRACE("against " + same->name);
        const Px a = view(r.name)->mean(0, 0, 1, 1), b = view(same->name)->mean(0, 0, 1, 1);
        if (*state == "down") {
            // The margin asks for a difference in brightness beyond rounding.
            EXPECT_LT(a.lum(), b.lum() - 0.03);
        } else {
            EXPECT_LT(a.sat(), b.sat() - 0.3);
        }
    }
}

TEST_F(RegionLooks, AnimationFramesMove) {
    for (const std::string prefix : {"amination/bonus/BonusButton", "amination/load/Load"}) {
        std::vector<std::string> frames;
        for (const Row& r : *rows_)
            if (r.name.rfind(prefix, 0) == 0) frames.push_back(r.name);
        ASSERT_GE(frames.size(), 2u);
        for (size_t i = 0; i < frames.size(); ++i) {
            // The remainder leads from the last frame back to the first, so the step where the
            // loop restarts must show movement too.
            const std::string& next = frames[(i + 1) % frames.size()];
            // The limit is low on a scale that goes up to 4, because a small moving part changes
            // few of the pixels.
            EXPECT_GT(view(frames[i])->differenceTo(*view(next)), 0.002) << frames[i] << " and " << next;
        }
    }
}

TEST_F(RegionLooks, EveryMachineHasABannerOfItsOwn) {
    std::vector<std::string> banners;
    for (const Row& r : *rows_)
        if (r.kind == "banner") banners.push_back(r.name);
    // The same number as the banner names that the lobby test puts together; a new machine changes
    // both.
    ASSERT_EQ(banners.size(), 16u);
    for (size_t i = 0; i < banners.size(); ++i) {
        for (size_t j = i + 1; j < banners.size(); ++j) {
            // Compares each pair once, 120 in all, so a banner that only repeats another is
            // caught.
            EXPECT_GT(view(banners[i])->differenceTo(*view(banners[j])), 0.05) << banners[i] << " and " << banners[j];
        }
    }
}

TEST_F(RegionLooks, StretchedPartsMatchTheirNeighboursSoNoSeamShows) {
    // A slice's stretched column (or row) is repeated; it must look like the pixels beside it.
    for (const Row& r : *rows_) {
        if (r.slice == "-") continue;
        SCOPED_TRACE(r.name + " " + r.slice);
        const auto v = view(r.name);
        ASSERT_TRUE(v.has_value());
        std::vector<int> n;
        // Reads the numbers after the colon and after each comma; std::stoi stops at the next
        // comma, so "9:18,2,4,4" gives 18, 2, 4 and 4.
        for (size_t start = r.slice.find(':'); start != std::string::npos; start = r.slice.find(',', start + 1))
            n.push_back(std::stoi(r.slice.substr(start + 1)));
        // Compares two columns pixel by pixel over a range of rows. Brightness is weighted by
        // alpha, so two clear pixels match whatever colour they store.
        auto columnsMatch = [&](int a, int b, int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const Px p = v->px(a, y), q = v->px(b, y);
                if (std::fabs(p.a - q.a) > 0.06 || std::fabs(p.lum() * p.a - q.lum() * q.a) > 0.06) return false;
            }
            return true;
        };
        auto rowsMatch = [&](int a, int b, int x0, int x1) {
            for (int x = x0; x < x1; ++x) {
                const Px p = v->px(x, a), q = v->px(x, b);
                if (std::fabs(p.a - q.a) > 0.06 || std::fabs(p.lum() * p.a - q.lum() * q.a) > 0.06) return false;
            }
            return true;
        };
        if (r.slice[0] == '3') {
            // For a slice in three parts the first number is the stretched column, or the row when
            // the second character is not 'h'. It is compared with the next one, held to the last
            // of the region.
            const int a = n[0];
            if (r.slice[1] == 'h') EXPECT_TRUE(columnsMatch(a, std::min(a + 1, r.w - 1), 0, r.h));
            else EXPECT_TRUE(rowsMatch(a, std::min(a + 1, r.h - 1), 0, r.w));
        } else {
            // For a slice in nine parts the numbers are the centre's corner and size. Its first
            // column is compared with the one just after the centre, or just before it when the
            // centre reaches the right edge: x 9 with width 1 in a region 19 wide compares columns
            // 9 and 10.
            const int x = n[0], y = n[1], cw = n[2], ch = n[3];
            // A centre as wide as the region has no column beside it to compare with.
            if (cw < r.w) {
                EXPECT_TRUE(columnsMatch(x, x + cw < r.w ? x + cw : x - 1, 0, r.h));
            }
            if (ch < r.h) {
                EXPECT_TRUE(rowsMatch(y, y + ch < r.h ? y + ch : y - 1, 0, r.w));
            }
        }
    }
}

}  // namespace
