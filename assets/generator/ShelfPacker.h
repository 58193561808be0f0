#pragma once
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct PackItem {
    std::string key;
    int w = 0;
    int h = 0;
    int x = 0;
    int y = 0;
};

struct PackSize {
    int width = 0;
    int height = 0;
};

// Shelf packing: items sorted by height (then width, then key, so the result is the same on
// every run) go on the first row with room left, left to right; a row is as high as its first
// item. `padding` pixels
// stay free between items, so that sampling one region never reads its neighbour.
class ShelfPacker {
public:
    // Places every item on shelves of the given width; the height used, or nothing when an
    // item is wider than the shelf.
    static std::optional<int> pack(std::vector<PackItem>& items, int width, int padding);
    // The sheet, each side at most maxSide, that holds all items: of least area with sides that
    // are powers of two, or else (only the width a power of two) the squarest. The items keep
    // their places on it. Nothing when they do not fit.
    static std::optional<PackSize> packSmallest(std::vector<PackItem>& items, int maxSide, int padding,
                                                bool powerOfTwo = true);
};

}  // namespace assetgen
