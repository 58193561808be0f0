/*
 * Checks how rt::ArtChild works out a placement for a frame from its first placement and the keys
 * set on later frames. A key names only the properties it changes; the others carry over from
 * earlier keys. The same keys decide whether two frames differ, through keyedBetween and
 * placementChange.
 */
#include <gtest/gtest.h>

#include <optional>

#include "runtime/clip/ArtSymbol.h"

namespace {

// A property left out stays an empty optional, which is how a key says nothing about it.
rt::ArtPlacementKey key(std::optional<double> x, std::optional<double> alpha = {}, std::optional<bool> visible = {}) {
    rt::ArtPlacementKey k;
    k.x = x;
    k.alpha = alpha;
    k.visible = visible;
    return k;
}

TEST(ArtChild, AFramesPlacementIsItsFirstWithEveryKeyUpToItApplied) {
    rt::ArtChild c;
    c.placement.x = 1;
    c.placement.y = 2;
    c.placement.alpha = 0.5;
    // Set out of frame order; the key on frame 6 replaced by a later one.
    c.setKey(9, key(90));
    c.setKey(3, key(30, 0.25));
    c.setKey(6, key(60, std::nullopt, false));
    // The later key replaces the earlier one whole and is not merged with it. The x of 60 is gone,
    // so frame 6 keeps the 30 set on frame 3.
    c.setKey(6, key(std::nullopt, std::nullopt, false));
    struct Case {
        int frame;
        double x;
        double alpha;
        bool visible;
    };
    const Case cases[] = {
        {1, 1, 0.5, true},    {2, 1, 0.5, true},    {3, 30, 0.25, true},  {5, 30, 0.25, true},
        {6, 30, 0.25, false}, {8, 30, 0.25, false}, {9, 90, 0.25, false}, {40, 90, 0.25, false},
    };
    for (const Case& k : cases) {
        const rt::ArtPlacement p = c.placementOn(k.frame);
        EXPECT_DOUBLE_EQ(p.x, k.x) << "frame " << k.frame;
        EXPECT_DOUBLE_EQ(p.y, 2) << "no key sets y, frame " << k.frame;
        EXPECT_DOUBLE_EQ(p.alpha, k.alpha) << "frame " << k.frame;
        EXPECT_EQ(p.visible, k.visible) << "frame " << k.frame;
    }
}

TEST(ArtChild, TellsWhetherAKeyLiesBetweenTwoFrames) {
    rt::ArtChild c;
    c.setKey(3, key(30));
    c.setKey(6, key(60));
    struct Case {
        int from, to;
        bool keyed;
    };
    // A key counts when it lies above the lower frame and not above the higher one, whichever way
    // the step goes. From 2 to 3 crosses the key on 3; from 3 to 4 does not, as frame 3 already
    // has it applied.
    const Case cases[] = {{1, 2, false}, {2, 3, true},  {3, 2, true}, {3, 4, false}, {4, 5, false},
                          {5, 6, true},  {6, 9, false}, {9, 1, true}, {1, 1, false}, {6, 6, false}};
    for (const Case& k : cases) {
        EXPECT_EQ(c.keyedBetween(k.from, k.to), k.keyed) << k.from << " to " << k.to;
        // The change between them, when there is one, goes from one frame's placement to the other's.
        const auto change = c.placementChange(k.from, k.to);
        ASSERT_EQ(change.has_value(), k.keyed) << k.from << " to " << k.to;
        if (!change) continue;
        EXPECT_EQ(change->first, c.placementOn(k.from)) << k.from << " to " << k.to;
        EXPECT_EQ(change->second, c.placementOn(k.to)) << k.from << " to " << k.to;
    }
    EXPECT_FALSE(rt::ArtChild().keyedBetween(1, 5)) << "no keys";
    EXPECT_FALSE(rt::ArtChild().placementChange(1, 5)) << "no keys";
}

TEST(ArtChild, WithoutKeysEveryFrameHasTheFirstPlacement) {
    rt::ArtChild c;
    c.placement.rotation = 45;
    c.placement.scaleY = -1;
    for (int f : {0, 1, 7}) EXPECT_EQ(c.placementOn(f), c.placement) << f;
}

}  // namespace
