/*
 * Draws shapes and text on an in-memory cairo surface and converts the result to an image with
 * straight alpha. Shape calls replace the current path, and fill and stroke calls paint it,
 * keeping it only on request. Shadows and layered fills instead apply an alpha mask in surface
 * pixels, whatever transform is set. A canvas holds only a pointer to its fonts, so they must
 * outlive it.
 */
#include "assets/generator/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace assetgen {

// Each byte is scaled to 0..1: 0xFF8000 gives r 1, g 128/255 (about 0.502) and b 0.
Colour Colour::hex(unsigned rgb, double alpha) {
    return Colour{((rgb >> 16) & 0xffu) / 255.0, ((rgb >> 8) & 0xffu) / 255.0, (rgb & 0xffu) / 255.0, alpha};
}

// Up to 1 the factor darkens by scaling. Above 1 the excess is the share of white mixed in, so
// 1.25 lifts a channel of 0.4 to 0.4 + 0.6 * 0.25 = 0.55, and 2 or more gives white. Alpha is
// kept.
Colour Colour::shade(double k) const {
    if (k <= 1) return Colour{r * k, g * k, b * k, a};
    const double t = std::min(1.0, k - 1);
    return mix(Colour{1, 1, 1, a}, t);
}

Colour Colour::mix(Colour o, double t) const {
    return Colour{r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Colour Colour::grey() const {
    const double l = 0.3 * r + 0.59 * g + 0.11 * b;
    return Colour{l, l, l, a};
}

// Scales the channels by one factor so that the largest becomes top: (0.2, 0.4, 0.1) with top 1
// gives (0.5, 1, 0.25). Black has no ratios to keep and would divide by zero, so it becomes a grey
// of top.
Colour Colour::bright(double top) const {
    const double hi = std::max({r, g, b});
    if (hi <= 0) return Colour{top, top, top, a};
    return Colour{r * top / hi, g * top / hi, b * top / hi, a};
}

Fonts::Fonts(const std::string& dir) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return;
    lib_ = lib;
    auto open = [&](const char* file, void*& face) -> cairo_font_face_t* {
        FT_Face f = nullptr;
        const std::string path = dir + "/" + file;
        if (FT_New_Face(lib, path.c_str(), 0, &f) != 0) {
            std::fprintf(stderr, "cannot open font %s\n", path.c_str());
            return nullptr;
        }
        face = f;
        return cairo_ft_font_face_create_for_ft_face(f, 0);
    };
    bold_ = open("DejaVuSans-Bold.ttf", boldFace_);
    regular_ = open("DejaVuSans.ttf", regularFace_);
}

// Released from user to owner: the cairo faces wrap the FreeType faces, which in turn belong to
// the library.
Fonts::~Fonts() {
    if (bold_ != nullptr) cairo_font_face_destroy(bold_);
    if (regular_ != nullptr) cairo_font_face_destroy(regular_);
    if (boldFace_ != nullptr) FT_Done_Face(static_cast<FT_Face>(boldFace_));
    if (regularFace_ != nullptr) FT_Done_Face(static_cast<FT_Face>(regularFace_));
    if (lib_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(lib_));
}

Canvas::Canvas(int width, int height, const Fonts* fonts)
    : w_(width),
      h_(height),
      fonts_(fonts),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::roundRect(double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side so that the corner arcs cannot overlap: 40 by 10
    // with r 8 uses 5.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    cairo_new_path(cr_);
    const double pi = std::numbers::pi;
    cairo_arc(cr_, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr_, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr_, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr_);
}

void Canvas::circle(double cx, double cy, double r) {
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * std::numbers::pi);
    cairo_close_path(cr_);
}

void Canvas::polygon(std::initializer_list<double> xy) {
    cairo_new_path(cr_);
    const double* p = xy.begin();
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        if (i == 0) cairo_move_to(cr_, p[i], p[i + 1]);
        else cairo_line_to(cr_, p[i], p[i + 1]);
    }
    cairo_close_path(cr_);
}

namespace {
// With keep the path stays for a further fill or stroke; otherwise cairo clears it.
void finish(cairo_t* cr, bool keep, bool isFill) {
    if (isFill) keep ? cairo_fill_preserve(cr) : cairo_fill(cr);
    else keep ? cairo_stroke_preserve(cr) : cairo_stroke(cr);
}
}  // namespace

void Canvas::fill(Colour c, bool keep) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
    finish(cr_, keep, true);
}

// y0 and y1 place the gradient and do not limit the fill: beyond them cairo carries on the end
// colours.
void Canvas::fillVertical(Colour top, Colour bottom, double y0, double y1, bool keep) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr_, p);
    finish(cr_, keep, true);
    cairo_pattern_destroy(p);
}

void Canvas::fillRadial(Colour inner, Colour outer, double cx, double cy, double r, bool keep) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr_, p);
    finish(cr_, keep, true);
    cairo_pattern_destroy(p);
}

void Canvas::stroke(Colour c, double width, bool keep) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
    cairo_set_line_width(cr_, width);
    finish(cr_, keep, false);
}

// The callback must leave its outline as the mask's current path, since the fill comes after it.
// The mask has its own context, so a transform set on this canvas does not reach the callback.
void Canvas::shadow(const std::function<void(Canvas&)>& path, double dx, double dy, int blur, Colour c) {
    // The shape's coverage on a mask, box-blurred three times (close to a Gaussian).
    Canvas mask(w_, h_, fonts_);
    cairo_translate(mask.cr_, dx, dy);
    path(mask);
    mask.fill(Colour{0, 0, 0, 1});
    cairo_surface_flush(mask.surface_);
    const int stride = cairo_image_surface_get_stride(mask.surface_);
    unsigned char* data = cairo_image_surface_get_data(mask.surface_);
    std::vector<double> a(static_cast<size_t>(w_) * static_cast<size_t>(h_));
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) a[static_cast<size_t>(y * w_ + x)] = data[y * stride + x * 4 + 3] / 255.0;
    }
    std::vector<double> tmp(a.size());
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w_ : h_, m = horizontal ? h_ : w_;
        for (int j = 0; j < m; ++j) {
            for (int i = 0; i < n; ++i) {
                double sum = 0;
                for (int k = -blur; k <= blur; ++k) {
                    const int q = i + k;
                    // Pixels outside the surface count as empty, because the divisor stays the
                    // full window of 2 * blur + 1. With blur 2, a lone pixel of 1 becomes five of
                    // 0.2 in one pass.
                    if (q < 0 || q >= n) continue;
                    sum += horizontal ? a[static_cast<size_t>(j * w_ + q)] : a[static_cast<size_t>(q * w_ + j)];
                }
                const size_t at = horizontal ? static_cast<size_t>(j * w_ + i) : static_cast<size_t>(i * w_ + j);
                tmp[at] = sum / (2 * blur + 1);
            }
        }
        a.swap(tmp);
    };
    if (blur > 0) {
        for (int r = 0; r < 3; ++r) {
            pass(true);
            pass(false);
        }
    }
    cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, w_, h_);
    const int astride = cairo_image_surface_get_stride(alpha);
    unsigned char* ad = cairo_image_surface_get_data(alpha);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            ad[y * astride + x] =
                static_cast<unsigned char>(std::lround(std::clamp(a[static_cast<size_t>(y * w_ + x)], 0.0, 1.0) * 255));
        }
    }
    cairo_surface_mark_dirty(alpha);
    cairo_save(cr_);
    // The mask is already in surface pixels, so the current transform must not be applied to it.
    cairo_identity_matrix(cr_);
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
    cairo_mask_surface(cr_, alpha, 0, 0);
    cairo_restore(cr_);
    cairo_surface_destroy(alpha);
}

void Canvas::gloss(double x, double y, double w, double h, double r, double strength) {
    cairo_save(cr_);
    roundRect(x, y, w, h, r);
    // The clip rounds the upper corners of the half-height sheen, and the restore below lifts it
    // again.
    cairo_clip(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, x, y, w, h * 0.5);
    fillVertical(Colour{1, 1, 1, strength}, Colour{1, 1, 1, strength * 0.15}, y, y + h * 0.5);
    cairo_restore(cr_);
}

void Canvas::paintThrough(const Canvas& layer, Colour top, Colour bottom, double y0, double y1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_save(cr_);
    // cairo ties a source to the transform in force when it is set, so the reset comes first; y0
    // and y1 are therefore surface pixels, like the layer.
    cairo_identity_matrix(cr_);
    cairo_set_source(cr_, p);
    cairo_surface_flush(layer.surface_);
    cairo_mask_surface(cr_, layer.surface_, 0, 0);
    cairo_restore(cr_);
    cairo_pattern_destroy(p);
}

void Canvas::text(const std::string& utf8, double cx, double cy, double size, double maxWidth, Colour ink,
                  Colour outline, double outlineWidth, bool bold) {
    if (fonts_ == nullptr || !fonts_->ok() || utf8.empty()) return;
    cairo_save(cr_);
    cairo_set_font_face(cr_, bold ? fonts_->bold() : fonts_->regular());
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, opt);
    cairo_font_options_destroy(opt);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, utf8.c_str(), &ext);
    // Text that is too wide gets a smaller size and is measured again, since the centring needs
    // the new extents: 200 wide without outline and a limit of 100 halves the size. A maxWidth of
    // zero or less turns this off.
    if (maxWidth > 0 && ext.width + 2 * outlineWidth > maxWidth) {
        size *= maxWidth / (ext.width + 2 * outlineWidth);
        cairo_set_font_size(cr_, size);
        cairo_text_extents(cr_, utf8.c_str(), &ext);
    }
    // Centres the ink box, not the baseline: with height 20, y_bearing -18 and cy 50 the baseline
    // lands at 58 and the ink spans 40 to 60.
    const double x = cx - ext.width / 2 - ext.x_bearing, y = cy - ext.height / 2 - ext.y_bearing;
    cairo_new_path(cr_);
    cairo_move_to(cr_, x, y);
    cairo_text_path(cr_, utf8.c_str());
    // A stroke straddles its path, so it is drawn at twice the width and the ink then covers the
    // inner half.
    if (outlineWidth > 0 && outline.a > 0) stroke(outline, outlineWidth * 2, true);
    fill(ink);
    cairo_restore(cr_);
}

Image Canvas::toImage() const {
    cairo_surface_flush(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* d = cairo_image_surface_get_data(surface_);
    Image img(w_, h_);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            // Cairo keeps premultiplied native-endian 0xAARRGGBB words.
            const unsigned char* p = d + y * stride + x * 4;
            const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
            const unsigned a = v >> 24;
            // A fully transparent pixel is left as the image was created, which also avoids
            // dividing by zero below.
            if (a == 0) continue;
            // Undoes the premultiplication with rounding: c 64 at a 128 gives (16320 + 64) / 128 =
            // 128.
            auto un = [a](unsigned c) { return static_cast<uint8_t>(std::min(255u, (c * 255 + a / 2) / a)); };
            img.set(x, y, Rgba{un((v >> 16) & 0xffu), un((v >> 8) & 0xffu), un(v & 0xffu), static_cast<uint8_t>(a)});
        }
    }
    return img;
}

}  // namespace assetgen
