/*
 * Checks a map that stamps its entries with the frame of their last use and drops those whose
 * stamp is below a given one. The tests put and use entries with chosen stamps, then compare what
 * was dropped, in which order, and how many stay. Order matters as much as content, since the
 * oldest use has to go first.
 */
#include "runtime/clip/RecentUseMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Map = rt::RecentUseMap<std::string, int>;
using Dropped = std::vector<std::pair<std::string, uint64_t>>;

// Collects keys with their stamps in callback order, so one comparison covers what went, when it
// was last used and the order.
Dropped dropBefore(Map& map, uint64_t oldest) {
    Dropped out;
    map.dropUsedBefore(oldest, [&](const std::string& k, int&, uint64_t used) { out.emplace_back(k, used); });
    return out;
}

TEST(RecentUseMap, FindsWhatWasPutAndMarksItUsed) {
    Map map;
    // Using an unknown key gives null and adds no entry; the size of 2 at the end counts a and b
    // alone.
    EXPECT_EQ(map.use("a", 1), nullptr);
    map.put("a", 10, 1);
    map.put("b", 20, 1);
    ASSERT_NE(map.use("a", 2), nullptr);
    EXPECT_EQ(*map.use("a", 2), 10);
    *map.use("b", 2) = 21;
    EXPECT_EQ(*map.peek("b"), 21);
    EXPECT_EQ(map.peek("c"), nullptr);
    EXPECT_EQ(map.size(), 2u);
}

TEST(RecentUseMap, LetsGoOfWhatWasUnusedSinceAFrameOldestUseFirst) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, uint64_t>> puts;  // in this order
        std::vector<std::pair<std::string, uint64_t>> uses;  // after the puts
        uint64_t oldest;
        Dropped dropped;
        size_t left;
    };
    // The bound itself is kept: with stamps 5 and 6, dropping before 5 removes nothing. In the
    // third case a moves from 1 to 4, leaving the order b 2, c 3, a 4, so dropping before 4 takes
    // b and c.
    const Case cases[] = {
        {"nothing old enough", {{"a", 5}, {"b", 6}}, {}, 5, {}, 2},
        {"in the order they were put", {{"a", 1}, {"b", 2}, {"c", 3}}, {}, 3, {{"a", 1}, {"b", 2}}, 1},
        {"a use moves an entry behind the others",
         {{"a", 1}, {"b", 2}, {"c", 3}},
         {{"a", 4}},
         4,
         {{"b", 2}, {"c", 3}},
         1},
        {"the last used is kept", {{"a", 1}, {"b", 1}}, {{"b", 1}, {"a", 2}}, 2, {{"b", 1}}, 1},
        {"put again over an entry: its new use counts", {{"a", 1}, {"b", 2}, {"a", 3}}, {}, 3, {{"b", 2}}, 1},
        {"all of them", {{"a", 1}, {"b", 2}}, {{"a", 2}}, 9, {{"b", 2}, {"a", 2}}, 0},
        {"an unknown key used changes nothing", {{"a", 1}}, {{"z", 5}}, 2, {{"a", 1}}, 0},
    };
    for (const Case& c : cases) {
        Map map;
        for (const auto& [k, f] : c.puts) map.put(k, 0, f);
        for (const auto& [k, f] : c.uses) (void)map.use(k, f);
        EXPECT_EQ(dropBefore(map, c.oldest), c.dropped) << c.what;
        EXPECT_EQ(map.size(), c.left) << c.what;
    }
}

TEST(RecentUseMap, StaysInOrderWhileEntriesComeAndGo) {
    Map map;
    // Many entries, so that the map grows its buckets meanwhile.
    for (int i = 0; i < 500; ++i) map.put(std::to_string(i), i, static_cast<uint64_t>(i));
    // Even keys move to 1000 while odd ones keep their own number, at most 499, so dropping before
    // 1000 takes exactly the 250 odd keys, from 1 up to 499.
    for (int i = 0; i < 500; i += 2) (void)map.use(std::to_string(i), 1000);
    const Dropped odd = dropBefore(map, 1000);
    ASSERT_EQ(odd.size(), 250u);
    for (size_t i = 0; i < odd.size(); ++i) EXPECT_EQ(odd[i].first, std::to_string(2 * i + 1));
    map.put("new", 1, 1001);
    // The even keys at 1000 go, and the new entry at 1001 equals the bound and stays.
    EXPECT_EQ(dropBefore(map, 1001).size(), 250u);
    EXPECT_EQ(dropBefore(map, 1002), (Dropped{{"new", 1001}}));
    EXPECT_TRUE(map.empty());
    // An emptied map has to take entries again, with no leftover of its old order.
    map.put("again", 2, 1003);
    EXPECT_EQ(*map.use("again", 1004), 2);
}

}  // namespace
