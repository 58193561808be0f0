/*
 * Checks the built texture atlases against the tables they come from and against the region names
 * and sizes the lobby depends on. The fixture reads four layout and picture pairs once into a
 * shared vector, and the tests then only read it. Most lookups go through one search by name
 * across the atlases, in load order, which is why the uniqueness of names has a test of its own.
 * An atlas that cannot be read stays in the vector as an empty entry, so it shows up as failed
 * expectations and not as a crash during setup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/assets/AssetFiles.h"

namespace {

using namespace assettest;

// Region names the lobby asks the resource registry for, one per line.
constexpr const char* kLobbyRegionNames = R"(
avatar_btn/ava_down@2x
avatar_btn/ava_up@2x
avatar_btn/avatar_stroke
avatar_btn/avatar_stroke_pressed
back_btn/back_btn@2x
back_btn/beck_btn_pressed@2x
bonus_btn/bonus_timer@2x
btn/blue_btn@2x
btn/blue_btn_pressed@2x
btn/blue_button_down
btn/blue_button_up
btn/button_cell
btn/dark_blue_btn@2x
btn/dark_blue_btn_pressed@2x
btn/friends_icon
btn/green_btn@2x
btn/green_btn_pressed@2x
btn/long_orange_btn@2x
btn/long_orange_btn_pressed@2x
btn/long_orange_with_blue_btn@2x
btn/long_orange_with_blue_btn_pressed@2x
btn/offer_btn
btn/orange_btn@2x
btn/orange_btn_pressed@2x
btn/orange_button_down
btn/orange_button_up
btn/shop_btn@2x
btn/shop_btn_pressed@2x
btn/wheel_icon
close_btn_pressed@2x
coins_scoreboard@2x
game_btn/blue_btn_disable
game_btn/blue_btn_down
game_btn/blue_btn_up
game_btn/buttons_bg
game_btn/green_b_btn_disable
game_btn/green_b_btn_down
game_btn/green_b_btn_up
game_btn/green_btn_disable
game_btn/green_btn_down
game_btn/green_btn_up
game_btn/purple_btn_disable
game_btn/purple_btn_down
game_btn/purple_btn_up
game_center_btn/game_center_google
game_center_btn/game_center_google_press
page/dot
page/dot2
setting_btn/settings_btn@2x
setting_btn/settings_btn_pressed@2x
shop_btn/sale_on_btn
shop_btn/sale_on_btn@2x
slots/download
slots/frame
socials/btn_fb
socials/btn_fb_p
socials/btn_ok
socials/btn_ok_p
socials/btn_vk
socials/btn_vk_p
socials/fb
socials/fb_big
socials/ok
socials/ok_big
socials/social_button_down@2x
socials/social_button_up@2x
socials/vk
socials/vk_big
tournament_list/active
tournament_list/corner
tournament_list/disable
tournament_list/frame
tournament_list/hot
tournament_list/info_tournament_icon
tournament_list/player_icon
tournament_list/remember_start_down
tournament_list/remember_start_up
tournament_list/slots_arrow
tournament_list/slots_bg
tournament_list/tournament_icon
tournament_panel/bg
tournament_panel/bottom_btn
tournament_panel/bronze_image
tournament_panel/cup
tournament_panel/default_image
tournament_panel/default_photo
tournament_panel/dollar
tournament_panel/gold_image
tournament_panel/notify_btn_down
tournament_panel/notify_btn_up
tournament_panel/other_tournaments_btn_down
tournament_panel/other_tournaments_btn_up
tournament_panel/refresh
tournament_panel/silver_image
tournament_panel/soon_timer_bg
tournament_panel/top_panel_bg
tournament_panel/top_panel_timer_bg
windows/achievement/cup
windows/achievement/rating
windows/avatar_choice/big_frame
windows/avatar_choice/choice_btn
windows/avatar_choice/choice_btn_press
windows/avatar_choice/small_frame
windows/close_btn@2x
windows/error/attention@2x
windows/error/error@2x
windows/friends/avatar_number_cell
windows/friends/friends_bonus_avatar
windows/friends/friends_bonus_cell
windows/friends/friends_bonus_invite
windows/friends/friends_bonus_text
windows/friends/friends_bonus_text_eng
windows/info/Ribbon@2x
windows/info/checkbox_off@2x
windows/info/checkbox_on@2x
windows/invite/avatar_stroke
windows/invite/avatar_stroke_dark
windows/invite/invitetd_friends_bg
windows/medium_window@2x
windows/mega_big_window_bg
windows/news/mail
windows/setting/avatar_choice
windows/setting/avatar_choice_pressed
windows/setting/avatar_stroke_big
windows/setting/big_avatar@2x
windows/setting/scroll@2x
windows/setting/scroll_line@2x
windows/setting/setting_tab@2x
windows/setting/setting_tab_small@2x
windows/shop/bonus_label@2x
windows/shop/bonus_label_sale_tab@2x
windows/shop/bonus_label_tab@2x
windows/shop/clock
windows/shop/coins
windows/shop/coins_window@2x
windows/shop/coins_window_sale@2x
windows/shop/offer1
windows/shop/offer2
windows/shop/sale_label@2x
windows/shop/shop_buy_btn@2x
windows/shop/shop_buy_btn_pressed@2x
windows/shop/shop_buy_btn_sale@2x
windows/shop/shop_buy_btn_sale_pressed@2x
windows/small_window@2x
windows/small_window_bg
windows/tournament_complete/blue_btn
windows/tournament_complete/cup_not_win
windows/tournament_complete/green_btn
windows/tournament_history/all_btn_state
windows/tournament_history/all_title_bg
windows/tournament_history/bottom_line
windows/tournament_history/list_bg
windows/tournament_history/my_btn_state
windows/tournament_history/my_item_bg
windows/tournament_start/bg
windows/tournaments_help/cup
windows/tournaments_help/green_btn
windows/tournaments_help/growth
windows/tournaments_help/indent
windows/tournaments_help/prize
windows/tournaments_help/slot
windows/wheel/arrow1
windows/wheel/arrow2
windows/wheel/glow
windows/wheel/wheel_main_text_en
windows/wheel/wheel_main_text_ru
windows/wheel/wheel_mask
windows/wheel/wheel_sectors
windows/wheel/wheel_sectors_bg
windows/wheel/wheel_spin_cell
windows/wheel/wheel_spin_win_cell
windows/window_background@2x
windows/window_background_v2
)";

// Joins the fixed list above with names put together here: 16 banners, 2 language buttons and 3
// places, so 21 more than the list holds.
std::vector<std::string> lobbyRegionNames() {
    std::vector<std::string> names;
    std::istringstream in(kLobbyRegionNames);
    std::string line;
    while (std::getline(in, line)) {
        // The raw string starts with a line break right after its opening parenthesis, so the
        // first line read is empty and must not become a name.
        if (!line.empty()) names.push_back(line);
    }
    // Names the registry builds from a table or a parameter.
    for (const char* banner :
         {"bramblo", "bramblo2", "tazzeli", "tazzeli2", "vorrick", "pellidor", "quasmo", "quasmo2", "doruvel",
          "mirrowin", "skarnel", "skarnel2", "ostravin", "zelpaton", "cindravo", "cindravo2"}) {
        // The first literal is wrapped in std::string because two char pointers cannot be added;
        // "bramblo" gives "slots/bramblo-banner".
        names.push_back(std::string("slots/") + banner + "-banner");
    }
    for (const char* lang : {"en", "ru"}) names.push_back(std::string("tournament_list/tournament_btn_") + lang);
    // Gives the names ending in /1, /2 and /3.
    for (int place = 1; place <= 3; ++place) names.push_back("windows/tournament_complete/" + std::to_string(place));
    return names;
}

// One atlas as the tests see it. The base has no extension, since both the .xml and the .png path
// are made from it.
struct LoadedAtlas {
    std::string table;  // the atlas column of the tables
    std::string base;   // path under media/
    AtlasLayout layout;
    Picture picture;
};

// Holds the atlases for the whole suite, so the large pictures are decoded once and not again for
// each test. Tests must leave the vector unchanged, because they share it and may run in any
// order.
class Atlases : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        atlases_ = new std::vector<LoadedAtlas>();
        for (auto [table, base] : {std::pair{"atlas0", "graphics/atlas0"}, std::pair{"atlas1", "graphics/atlas1"},
                                   std::pair{"slots0", "graphics/slots0"}, std::pair{"fonts", "fonts/fonts"}}) {
            LoadedAtlas a{table, base, {}, {}};
            const auto layout = readAtlasXml(mediaDir() / (std::string(base) + ".xml"));
            const auto picture = readPng(mediaDir() / (std::string(base) + ".png"));
            // An unreadable file leaves the default value in place: no regions, or a picture of
            // width 0. EachLayoutNamesItsPictureBesideIt turns both into failures.
            if (layout) a.layout = *layout;
            if (picture) a.picture = *picture;
            atlases_->push_back(std::move(a));
        }
    }
    static void TearDownTestSuite() {
        delete atlases_;
        // Cleared so that no stale pointer remains if the suite is set up again, as happens with
        // repeated runs.
        atlases_ = nullptr;
    }
    // Owned by the setup and teardown of the suite and valid only between them.
    static std::vector<LoadedAtlas>* atlases_;

    // Returns the first region of that name in load order, or null. The pointer leads into the
    // shared vector and so holds until the suite is torn down. The atlas name is written only on a
    // hit; after a miss the caller's string keeps its old value.
    static const Region* find(const std::string& name, std::string* atlasOut = nullptr) {
        for (const LoadedAtlas& a : *atlases_) {
            for (const Region& r : a.layout.regions) {
                if (r.name == name) {
                    if (atlasOut != nullptr) *atlasOut = a.table;
                    return &r;
                }
            }
        }
        return nullptr;
    }
};
std::vector<LoadedAtlas>* Atlases::atlases_ = nullptr;

TEST_F(Atlases, EachLayoutNamesItsPictureBesideIt) {
    for (const LoadedAtlas& a : *atlases_) {
        SCOPED_TRACE(a.base);
        // The layout names its picture without a directory: the base "graphics/atlas0" must give
        // "atlas0.png".
        EXPECT_EQ(a.layout.imagePath, std::filesystem::path(a.base).filename().string() + ".png");
        EXPECT_FALSE(a.layout.regions.empty());
        // A width of 0 means that the picture was not read.
        EXPECT_GT(a.picture.width, 0);
        EXPECT_LE(a.picture.width, 2048);
        EXPECT_LE(a.picture.height, 2048);
    }
}

// Goes from the table to the atlases, so it catches a row that was dropped, resized or packed
// elsewhere. A region without a row is not looked for here.
TEST_F(Atlases, EveryRowOfTheTextureTableIsARegionOfItsSizeInItsAtlas) {
    const auto rows = readTable(sourceDir() / "assets" / "textures.tsv");
    // With no rows the loop would check nothing and the test would pass.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at("name"));
        std::string atlas;
        const Region* r = find(row.at("name"), &atlas);
        // Must stop the test here, because the size checks below use the pointer.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(atlas, row.at("atlas"));
        EXPECT_EQ(r->w, std::stoi(row.at("width")));
        EXPECT_EQ(r->h, std::stoi(row.at("height")));
    }
}

TEST_F(Atlases, EveryGlyphSheetOfTheFontTableIsInTheFontAtlas) {
    const auto rows = readTable(sourceDir() / "assets" / "fonts.tsv");
    // The exact count catches a lost row as well as an added one; a new font needs this number
    // changed too.
    ASSERT_EQ(rows.size(), 7u);
    for (const auto& row : rows) {
        std::string atlas;
        ASSERT_NE(find(row.at("region"), &atlas), nullptr) << row.at("region");
        EXPECT_EQ(atlas, "fonts");
    }
}

TEST_F(Atlases, EveryNameTheLobbyAsksForIsThere) {
    for (const std::string& name : lobbyRegionNames()) {
        std::string atlas;
        const Region* r = find(name, &atlas);
        // An expectation and not an assertion, so that one run lists the names that are missing;
        // the use of the result below therefore needs its own null check.
        EXPECT_NE(r, nullptr) << name;
        if (r != nullptr) {
            // A lobby picture has to come from a graphics atlas, not from the glyph sheets.
            EXPECT_NE(atlas, "fonts") << name;
        }
    }
}

TEST_F(Atlases, NamesAreUniqueAcrossAllAtlases) {
    // A region is found by name in any atlas, so one name must mean one picture.
    std::set<std::string> seen;
    for (const LoadedAtlas& a : *atlases_) {
        // The insertion reports false for a name already seen, whether in the same atlas or an
        // earlier one. With such a pair, find would return the first and hide the second.
        for (const Region& r : a.layout.regions) EXPECT_TRUE(seen.insert(r.name).second) << r.name;
    }
}

TEST_F(Atlases, RegionsLieInsideThePictureWithoutOverlapAndAreDrawn) {
    for (const LoadedAtlas& a : *atlases_) {
        SCOPED_TRACE(a.base);
        const auto& rs = a.layout.regions;
        for (size_t i = 0; i < rs.size(); ++i) {
            const Region& r = rs[i];
            EXPECT_GT(r.w, 0) << r.name;
            EXPECT_GT(r.h, 0) << r.name;
            EXPECT_LE(r.x + r.w, a.picture.width) << r.name;
            EXPECT_LE(r.y + r.h, a.picture.height) << r.name;
            for (size_t j = i + 1; j < rs.size(); ++j) {
                const Region& o = rs[j];
                // Rectangles are half open, so neighbours may touch: one at x 0 with width 10 and
                // one at x 10 are apart, since 10 <= 10. One separating side is enough.
                const bool apart = r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y;
                EXPECT_TRUE(apart) << r.name << " overlaps " << o.name;
            }
            // The alpha lookup does not check its index, so a region reaching past the right or
            // bottom edge is left out of the pixel scan. Its failure has already been recorded
            // above.
            if (r.x + r.w > a.picture.width || r.y + r.h > a.picture.height) continue;
            bool drawn = false;
            // Both loops end at the first pixel that is not fully transparent, so a drawn region
            // is usually settled after a few reads.
            for (int y = r.y; y < r.y + r.h && !drawn; ++y) {
                for (int x = r.x; x < r.x + r.w && !drawn; ++x) drawn = a.picture.alpha(x, y) != 0;
            }
            EXPECT_TRUE(drawn) << r.name << " is empty";
        }
    }
}

TEST_F(Atlases, StretchedRegionsAreLargeEnoughForTheirSlicing) {
    // The smallest size at which a region can still be cut as the lobby cuts it. The sums are left
    // written out to show the parts: 6 + 1 + 1 for slots/frame asks for 8 pixels, so a width of 7
    // fails.
    struct Slice {
        const char* name;
        int minW, minH;
    };
    // Centre rectangle or fixed-then-stretched parts, as the lobby slices them.
    const Slice slices[] = {
        {"slots/frame", 6 + 1 + 1, 6 + 1 + 1},
        {"tournament_list/frame", 12 + 1 + 1, 9 + 1 + 1},
        {"tournament_list/active", 17 + 1 + 1, 141},
        {"tournament_list/hot", 17 + 1 + 1, 141},
        {"tournament_list/disable", 17 + 1 + 1, 141},
        {"tournament_list/slots_bg", 13 + 1 + 1, 11 + 1 + 1},
        {"tournament_list/remember_start_up", 6 + 1, 1},
        {"tournament_list/remember_start_down", 7 + 1, 1},
        {"game_btn/buttons_bg", 9 + 1 + 1, 6 + 1 + 1},
        {"windows/setting/setting_tab_small@2x", 9 + 1 + 1, 8 + 1 + 1},
        {"windows/setting/scroll@2x", 1, 10 + 70},
        {"windows/invite/invitetd_friends_bg", 17 + 1 + 1, 16 + 2 + 1},
        {"windows/friends/friends_bonus_cell", 22 + 1 + 1, 151 + 1 + 1},
        {"windows/wheel/wheel_spin_cell", 17 + 1 + 1, 16 + 1 + 1},
        {"windows/tournament_complete/green_btn", 11 + 1, 1},
        {"windows/tournament_complete/blue_btn", 11 + 1, 1},
        {"windows/tournaments_help/green_btn", 12 + 1, 1},
        {"windows/tournament_history/list_bg", 1 + 1, 1},
        {"windows/tournament_history/my_item_bg", 1 + 1, 1},
        {"windows/tournament_history/all_title_bg", 1 + 1, 1},
        {"btn/orange_button_up", 18 + 1, 1},
        {"btn/orange_button_down", 18 + 1, 1},
        {"btn/blue_button_up", 18 + 1, 1},
        {"btn/blue_button_down", 18 + 1, 1},
        {"tournament_panel/bg", 1 + 1, 1},
        {"tournament_panel/soon_timer_bg", 10 + 1, 1},
        {"tournament_panel/top_panel_timer_bg", 10 + 1, 1},
        {"tournament_panel/top_panel_bg", 1 + 1 + 1, 6 + 1 + 1},
        {"tournament_panel/bottom_btn", 1 + 1 + 1, 1 + 1 + 1},
    };
    for (const Slice& s : slices) {
        const Region* r = find(s.name);
        // Ends the test at the first missing name, which also makes the unchecked lookup after the
        // loop valid: tournament_list/active is among the slices.
        ASSERT_NE(r, nullptr) << s.name;
        EXPECT_GE(r->w, s.minW) << s.name;
        EXPECT_GE(r->h, s.minH) << s.name;
    }
    // The active, hot and disabled backgrounds cover the lower 141 units of a tile exactly.
    EXPECT_EQ(find("tournament_list/active")->h, 141);
}

// Animation frames are picked by prefix and played in name order, so the numbers in the names must
// sort as text in the same order as they count.
TEST_F(Atlases, FrameSequencesSortByNameInPlayOrder) {
    for (const std::string prefix : {"amination/bonus/BonusButton", "amination/load/Load"}) {
        std::vector<std::string> frames;
        for (const LoadedAtlas& a : *atlases_) {
            for (const Region& r : a.layout.regions) {
                // Searching backwards from position 0 can match only at the start, which makes
                // this a prefix test.
                if (r.name.rfind(prefix, 0) == 0) frames.push_back(r.name);
            }
        }
        // A single frame would satisfy the order check without proving anything.
        ASSERT_GE(frames.size(), 2u) << prefix;
        auto lower = [](std::string s) {
            // The character goes through unsigned char because std::tolower is undefined for
            // negative values other than EOF.
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        std::sort(frames.begin(), frames.end(),
                  [&](const std::string& x, const std::string& y) { return lower(x) < lower(y); });
        // Frames are numbered from 1 in their play order; the case-blind name order must agree.
        for (size_t i = 0; i < frames.size(); ++i) {
            // The text after the prefix is the frame number. Without padding, 1, 2 and 10 would
            // sort as 1, 10, 2, and index 1 would find 10 where 2 is due; padded as 01, 02, 10
            // they agree. A suffix that does not start with a number makes std::stoi throw, which
            // also fails the test.
            EXPECT_EQ(std::stoi(frames[i].substr(prefix.size())), static_cast<int>(i) + 1) << frames[i];
        }
    }
}

}  // namespace
