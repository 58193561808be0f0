#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/sound/Sound.h"

namespace rt {

class Texture;

// The checked, in-memory form of an art description (assets/art/README.md describes the JSON).
// Frames are counted from 1.

struct ArtRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const {
        return !isEmpty() && px >= x && py >= y && px < x + width && py < y + height;
    }
    // The smallest rectangle holding both; an empty side does not count.
    ArtRect united(const ArtRect& o) const;
    bool operator==(const ArtRect&) const = default;
};

// Where a child stands on its parent's frame.
struct ArtPlacement {
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;  // degrees, clockwise
    double alpha = 1;
    bool visible = true;
    bool operator==(const ArtPlacement&) const = default;
};

// A key changes some of the placement from its frame on, until the next key.
struct ArtPlacementKey {
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    std::optional<bool> visible;
};

enum class ArtAlign { Left, Center, Right };

struct ArtText {
    std::string text;
    double width = 0;
    double height = 0;
    double size = 12;
    ArtAlign align = ArtAlign::Left;
    uint32_t color = 0x000000;
    std::string font;  // "" (sans), "sans", "mono" or "serif"
    bool bold = false;
    bool multiline = false;
    bool operator==(const ArtText&) const = default;
};

struct ArtSymbol;

struct ArtChild {
    std::string name;
    int first = 1;  // first and last frame of the parent where the child is present
    int last = 1;
    std::string symbolName;                   // a clip child: the symbol it is made of
    std::shared_ptr<const ArtSymbol> symbol;  // resolved when the description was loaded
    std::optional<ArtText> text;              // a text field child
    ArtPlacement placement;                   // on its first frame

    bool presentOn(int frame) const { return frame >= first && frame <= last; }
    // The key of a frame (over one it had): it changes some of the placement from that frame on.
    void setKey(int frame, const ArtPlacementKey& key);
    ArtPlacement placementOn(int frame) const;
    // Whether the placement on frame to may differ from that on from: a key lies between them.
    bool keyedBetween(int from, int to) const;
    // The placements on both frames when a key lies between them (found with one search each),
    // else none.
    std::optional<std::pair<ArtPlacement, ArtPlacement>> placementChange(int from, int to) const;

private:
    std::map<int, ArtPlacementKey> keys_;
    // For each key's frame, every key up to it merged: a frame's placement is found with one
    // search, not by going over the keys before it (clips enter frames every display frame).
    std::vector<std::pair<int, ArtPlacementKey>> merged_;
    using Merged = std::vector<std::pair<int, ArtPlacementKey>>::const_iterator;
    // The placement with every key before the first after the frame.
    ArtPlacement placementBefore(Merged after) const;
};

struct ArtSoundCue {
    std::string sound;
    int timesToPlay = 1;  // 0: until stopped
    // The sound the name stood for when the description was loaded: machines declare sounds of
    // the same name, and each keeps its own however many load after it. Null: played by name.
    std::shared_ptr<const Sound> bound;
};

struct ArtPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ArtPoint&) const = default;
};

struct ArtGradientStop {
    double at = 0;  // 0 to 1 along the gradient
    uint32_t color = 0x000000;
    double alpha = 1;
};

// How an area is filled: one colour, or a linear gradient across the item's box.
struct ArtFill {
    uint32_t color = 0x000000;
    double alpha = 1;
    std::vector<ArtGradientStop> gradient;  // two stops or more: a gradient
    double angle = 0;                       // degrees; 0 runs left to right, 90 top to bottom

    bool isGradient() const { return gradient.size() >= 2; }
};

struct ArtStroke {
    uint32_t color = 0x000000;
    double alpha = 1;
    double width = 1;  // centred on the outline
};

// One item of a symbol's own drawing, under its children: a vector shape or an image.
struct ArtShape {
    enum class Type { Rect, Ellipse, Polygon, Polyline, Image };

    Type type = Type::Rect;
    ArtRect rect;                  // rect, ellipse and image: the box
    double radius = 0;             // rect: rounded corners
    std::vector<ArtPoint> points;  // polygon (closed) and polyline (open)
    std::optional<ArtFill> fill;   // none: not filled (a polyline never is)
    std::optional<ArtStroke> stroke;
    std::string image;                 // image: the atlas region's name
    std::shared_ptr<Texture> texture;  // image: the region, found when the description was loaded
    double alpha = 1;

    // Where it draws, its stroke included.
    ArtRect extent() const;
    // An image: where its region's pixels sit, the region's untrimmed size stretched over the
    // box; none without a region or a box.
    std::optional<ArtRect> imageBox() const;
    // Whether the point (in the symbol's coordinates) lies on what it draws.
    bool contains(double px, double py) const;
};

struct ArtSymbol {
    std::string name;
    int frames = 1;
    std::map<std::string, int, std::less<>> labels;
    std::vector<std::string> labelOn;       // [frame]: the label on that very frame, or ""
    std::vector<std::string> labelInForce;  // [frame]: that frame's label or the nearest before
    std::vector<bool> stops;                // [frame]: the playhead stops on entering it while playing
    std::vector<ArtChild> children;         // bottom first
    std::map<int, ArtSoundCue> sounds;      // frame -> sound started on entering it
    std::string mask;                       // instance name of the child that masks the others
    std::vector<ArtShape> shapes;           // the own drawing, bottom first
    std::map<int, ArtRect> bounds;          // frame -> own rectangle from that frame on
    size_t nodeCount = 1;                   // objects made for one instance, nested ones included
    int depth = 1;                          // levels of nesting, this one included

    ArtRect boundsOn(int frame) const;
    // Whether a pointer at the point hits the symbol's own art on that frame: inside its bounds
    // where it has them, else on one of its shapes.
    bool hitOn(int frame, double px, double py) const;
    std::optional<int> frameOfLabel(std::string_view label) const;
};

}  // namespace rt
