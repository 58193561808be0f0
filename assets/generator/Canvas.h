#pragma once
#include <cairo.h>

#include <functional>
#include <string>

#include "assets/generator/Image.h"

namespace assetgen {

// A colour with real channels from 0 to 1.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
    static Colour hex(unsigned rgb, double alpha = 1);
    Colour shade(double k) const;  // k < 1 darker, k > 1 lighter (towards white)
    Colour mix(Colour o, double t) const;
    Colour alpha(double a2) const { return Colour{r, g, b, a2}; }
    Colour grey() const;              // the same lightness without colour
    Colour bright(double top) const;  // the same hue and saturation, its strongest channel at top
};

// The two DejaVu faces that every drawn text uses, opened once for the whole run.
class Fonts {
public:
    explicit Fonts(const std::string& dir);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    bool ok() const { return bold_ != nullptr && regular_ != nullptr; }
    cairo_font_face_t* bold() const { return bold_; }
    cairo_font_face_t* regular() const { return regular_; }

private:
    void* lib_ = nullptr;
    void* boldFace_ = nullptr;
    void* regularFace_ = nullptr;
    cairo_font_face_t* bold_ = nullptr;
    cairo_font_face_t* regular_ = nullptr;
};

// A Cairo picture of one region with the few drawing steps every look is made of.
class Canvas {
public:
    Canvas(int width, int height, const Fonts* fonts);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return w_; }
    int height() const { return h_; }
    const Fonts* fonts() const { return fonts_; }

    // Paths (they replace the current path).
    void roundRect(double x, double y, double w, double h, double r);
    void circle(double cx, double cy, double r);
    void polygon(std::initializer_list<double> xy);

    // Painting the current path; "keep" leaves it for the next step.
    void fill(Colour c, bool keep = false);
    void fillVertical(Colour top, Colour bottom, double y0, double y1, bool keep = false);
    void fillRadial(Colour inner, Colour outer, double cx, double cy, double r, bool keep = false);
    void stroke(Colour c, double width, bool keep = false);

    // A soft shadow of whatever the path function draws, blurred and offset, painted now.
    void shadow(const std::function<void(Canvas&)>& path, double dx, double dy, int blur, Colour c);
    // A glossy highlight over the upper part of a rounded shape; the same in every column
    // between the corners, so a three-slice stretch shows no seam.
    void gloss(double x, double y, double w, double h, double r, double strength);
    // Paints a vertical gradient through the coverage of another canvas of the same size.
    void paintThrough(const Canvas& layer, Colour top, Colour bottom, double y0, double y1);

    // Text centred on (cx, cy), shrunk to fit maxWidth; an outline is drawn under the fill.
    void text(const std::string& utf8, double cx, double cy, double size, double maxWidth, Colour ink,
              Colour outline = {0, 0, 0, 0}, double outlineWidth = 0, bool bold = true);

    Image toImage() const;

private:
    int w_, h_;
    const Fonts* fonts_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace assetgen
