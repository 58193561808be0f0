/*
 * Places rectangles on shelves and searches for a good sheet size by trying widths. One pass sorts
 * the items, gives each a position and returns the height used; the search repeats that pass for
 * doubling widths and compares the sheets. Both work on the caller's vector, so its order and
 * positions change even when nothing is returned.
 */
#include "assets/generator/ShelfPacker.h"

#include <algorithm>

namespace assetgen {

std::optional<int> ShelfPacker::pack(std::vector<PackItem>& items, int width, int padding) {
    std::sort(items.begin(), items.end(), [](const PackItem& a, const PackItem& b) {
        if (a.h != b.h) return a.h > b.h;
        if (a.w != b.w) return a.w > b.w;
        // std::sort is not stable, so without the key equal sizes could land in a different order.
        return a.key < b.key;
    });
    // First fit: an item goes on the first shelf with room left, else opens a new shelf.
    struct Shelf {
        int y, height, used;
    };
    std::vector<Shelf> shelves;
    int bottom = 0;
    for (PackItem& it : items) {
        if (it.w > width) return std::nullopt;
        Shelf* home = nullptr;
        for (Shelf& s : shelves) {
            // used already includes the gap after the last item, but no gap is needed at the right
            // edge: at width 64 and padding 2, two items of 31 fit, at x 0 and 33.
            if (s.used + it.w <= width) {
                home = &s;
                break;
            }
        }
        if (home == nullptr) {
            const int y = shelves.empty() ? 0 : bottom + padding;
            shelves.push_back(Shelf{y, it.h, 0});
            // Taken after push_back, which may move the shelves and leave older pointers dangling.
            home = &shelves.back();
            bottom = y + it.h;
        }
        it.x = home->used;
        it.y = home->y;
        home->used += it.w + padding;
    }
    return bottom;
}

std::optional<PackSize> ShelfPacker::packSmallest(std::vector<PackItem>& items, int maxSide, int padding,
                                                  bool powerOfTwo) {
    auto pow2 = [](int v) {
        int p = 1;
        while (p < v) p *= 2;
        return p;
    };
    std::optional<PackSize> best;
    for (int width = 16; width <= maxSide; width *= 2) {
        const std::optional<int> used = pack(items, width, padding);
        if (!used) continue;
        // An empty list uses height 0; the minimum of 1 still gives it a sheet.
        const int height = powerOfTwo ? pow2(std::max(*used, 1)) : std::max(*used, 1);
        if (height > maxSide) continue;
        const long area = static_cast<long>(width) * height;
        const long bestArea = best ? static_cast<long>(best->width) * best->height : 0;
        const int side = std::max(width, height);
        const int bestSide = best ? std::max(best->width, best->height) : 0;
        // Power-of-two sheets: least area, then the squarer. Free heights: the squarer first,
        // since a narrow sheet always wastes least and would make a thin strip.
        const bool better = !best || (powerOfTwo ? (area < bestArea || (area == bestArea && side < bestSide))
                                                 : (side < bestSide || (side == bestSide && area < bestArea)));
        // On a full tie the earlier, narrower width stays. With powers of two, 32x32 beats 16x64
        // on its side; with free heights, 64x60 beats 16x200 despite its larger area.
        if (better) best = PackSize{width, height};
    }
    // The positions left by the loop belong to the last width tried, so the best width is packed
    // again.
    if (best) pack(items, best->width, padding);
    return best;
}

}  // namespace assetgen
