/*
 * Paints the loading screen in landscape from back to front, ground, lamps, title, frame and
 * reels, and turns the finished picture a quarter clockwise as the last step. Discs, rounded boxes
 * and thick lines are all inside-or-outside tests handed to fillShape, which turns them into pixel
 * coverage and blends. Text goes through FontFace, so the fonts are loaded and checked before any
 * drawing starts. Later shapes cover earlier ones, so the order of the calls is part of the
 * picture.
 */
#include "assets/generator/LoadingPicture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "assets/generator/FontFace.h"

namespace assetgen {

namespace {

constexpr Rgba kGold{255, 200, 40, 255};
constexpr Rgba kDarkGold{150, 90, 10, 255};
constexpr Rgba kInk{20, 10, 30, 255};
constexpr Rgba kReel{250, 248, 240, 255};
constexpr Rgba kRed{220, 30, 40, 255};
constexpr Rgba kGreen{40, 150, 50, 255};

// Coverage of a pixel by a shape, sampled 4 by 4 so edges are smooth.
template <class Inside>
void fillShape(Image& img, int x0, int y0, int x1, int y1, Rgba c, Inside inside) {
    // The box is cut to the picture here, so callers may pass one that hangs over an edge.
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                // The sample points lie at 1/8, 3/8, 5/8 and 7/8 of the pixel in both directions.
                for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0) ? 1 : 0;
            }
            // Multiplying first keeps the precision: 16 hits give 255, 8 give 127 and none gives
            // 0.
            img.blend(x, y, c, hits * 255 / 16);
        }
    }
}

void fillDisc(Image& img, double cx, double cy, double r, Rgba c) {
    // The far bounds are exclusive and the casts cut fractions off, hence the wider margin there:
    // centre 30 and radius 9 test columns 20 to 40.
    fillShape(img, static_cast<int>(cx - r) - 1, static_cast<int>(cy - r) - 1, static_cast<int>(cx + r) + 2,
              static_cast<int>(cy + r) + 2, c,
              [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
}

void roundRect(Image& img, double x, double y, double w, double h, double r, Rgba c) {
    fillShape(img, static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(x + w) + 2,
              static_cast<int>(y + h) + 2, c, [&](double px, double py) {
                  if (px < x || py < y || px > x + w || py > y + h) return false;
                  // How far the point lies outside the box shrunk by r; zero in the middle. Along
                  // a straight side only one of dx and dy counts, in a corner both do: with r 20,
                  // a point 5 in from both edges has 15 and 15, and 450 exceeds 400, so it is
                  // outside.
                  const double dx = std::max({x + r - px, 0.0, px - (x + w - r)});
                  const double dy = std::max({y + r - py, 0.0, py - (y + h - r)});
                  return dx * dx + dy * dy <= r * r;
              });
}

// A thick line from (x0, y0) to (x1, y1).
void stroke(Image& img, double x0, double y0, double x1, double y1, double width, Rgba c) {
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    fillShape(img, static_cast<int>(std::min(x0, x1) - width), static_cast<int>(std::min(y0, y1) - width),
              static_cast<int>(std::max(x0, x1) + width) + 1, static_cast<int>(std::max(y0, y1) + width) + 1, c,
              [&](double px, double py) {
                  // The nearest point of the line, held between its ends, which makes the ends
                  // round. The two ends must differ, as len2 is the divisor.
                  const double t = std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0);
                  const double ex = x0 + t * dx - px, ey = y0 + t * dy - py;
                  return ex * ex + ey * ey <= width * width / 4;
              });
}

// Text centred on cx with its top at y, with a dark outline so it reads on any ground.
void centredText(Image& img, const FontFace& font, const std::string& text, int cx, int y, Rgba colour, int outline) {
    const int x = cx - font.measure(text) / 2;
    for (int oy = -outline; oy <= outline; ++oy) {
        for (int ox = -outline; ox <= outline; ++ox) {
            // Offsets within a disc keep the outline equally thick all round; an outline of 5
            // means 81 copies, and 0 leaves one hidden under the coloured text.
            if (ox * ox + oy * oy <= outline * outline) font.draw(img, text, x + ox, y + oy, kInk);
        }
    }
    font.draw(img, text, x, y, colour);
}

void cherries(Image& img, double cx, double cy, double size) {
    // Both stalks meet at one point and come first, so that the fruit covers their lower ends.
    stroke(img, cx - size * 0.3, cy + size * 0.1, cx + size * 0.05, cy - size * 0.45, size * 0.06, kGreen);
    stroke(img, cx + size * 0.3, cy + size * 0.15, cx + size * 0.05, cy - size * 0.45, size * 0.06, kGreen);
    fillDisc(img, cx - size * 0.3, cy + size * 0.25, size * 0.22, kRed);
    fillDisc(img, cx + size * 0.3, cy + size * 0.3, size * 0.22, kRed);
    fillDisc(img, cx - size * 0.36, cy + size * 0.18, size * 0.06, Rgba{255, 180, 180, 255});
    fillDisc(img, cx + size * 0.24, cy + size * 0.23, size * 0.06, Rgba{255, 180, 180, 255});
}

}  // namespace

Image LoadingPicture::draw(const std::string& fontDir) {
    const std::filesystem::path dir(fontDir);
    const FontFace title((dir / "DejaVuSans-Bold.ttf").string(), 132);
    const FontFace seven((dir / "DejaVuSerif-Bold.ttf").string(), 170);
    const FontFace bar((dir / "DejaVuSans-Bold.ttf").string(), 64);
    // Checked before anything is drawn; the caller gets an image of width and height 0.
    if (!title.ok() || !seven.ok() || !bar.ok()) return {};

    Image img(WIDTH, HEIGHT);
    // A night-blue ground, lighter towards the middle.
    for (int y = 0; y < HEIGHT; ++y) {
        // 1 at the top edge and 0 in the middle row, so ch runs from its second value to its first
        // and back.
        const double t = std::abs(y - HEIGHT / 2.0) / (HEIGHT / 2.0);
        const auto ch = [&](double a, double b) { return static_cast<uint8_t>(a + (b - a) * t); };
        for (int x = 0; x < WIDTH; ++x) img.set(x, y, Rgba{ch(40, 10), ch(30, 8), ch(110, 40), 255});
    }
    // Marquee lights round the edge.
    for (int x = 30; x < WIDTH; x += 50) {
        fillDisc(img, x, 22, 9, kGold);
        fillDisc(img, x, HEIGHT - 22, 9, kGold);
    }
    for (int y = 72; y < HEIGHT - 40; y += 50) {
        fillDisc(img, 22, y, 9, kGold);
        fillDisc(img, WIDTH - 22, y, 9, kGold);
    }

    centredText(img, title, TITLE, WIDTH / 2, 60, kGold, 5);

    // Three reels in a gold frame: seven, cherries, bar.
    const int reelW = 250, reelH = 290, gap = 40, top = 290;
    // Centres the frame with its border of 30: 640 - 415 - 30 = 195, and its width of 890 leaves
    // 195 on the right too.
    const int frameX = WIDTH / 2 - (3 * reelW + 2 * gap) / 2 - 30;
    roundRect(img, frameX, top - 30, 3 * reelW + 2 * gap + 60, reelH + 60, 36, kDarkGold);
    roundRect(img, frameX + 8, top - 22, 3 * reelW + 2 * gap + 44, reelH + 44, 30, kGold);
    for (int i = 0; i < 3; ++i) {
        // The reels start at 225, 515 and 805.
        const int x = frameX + 30 + i * (reelW + gap);
        roundRect(img, x, top, reelW, reelH, 20, kReel);
        const int cx = x + reelW / 2, cy = top + reelH / 2;
        if (i == 0) {
            // centredText wants the top of the text, so the centre is moved up by six tenths of
            // the ascender.
            centredText(img, seven, "7", cx, cy - seven.ascender() * 6 / 10, kRed, 3);
        } else if (i == 1) {
            cherries(img, cx, cy, 200);
        } else {
            roundRect(img, cx - 100, cy - 50, 200, 100, 14, kInk);
            centredText(img, bar, "BAR", cx, cy - bar.ascender() * 6 / 10 - 4, Rgba{255, 255, 255, 255}, 0);
        }
    }
    // Must stay last, since all positions above are landscape ones.
    return turnedClockwise(img);
}

Image LoadingPicture::turnedClockwise(const Image& img) {
    Image out(img.height(), img.width());
    for (int y = 0; y < img.height(); ++y) {
        // The top row becomes the right column: (0, 0) of a picture 720 high lands on (719, 0).
        for (int x = 0; x < img.width(); ++x) out.set(img.height() - 1 - y, x, img.at(x, y));
    }
    return out;
}

}  // namespace assetgen
