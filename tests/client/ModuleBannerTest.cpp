#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Assets.h"
#include "devserver/DevSlotModules.h"

// The lobby's banners are drawn at build time from the texture table; the titles a person can
// download come from the dev server's module list. A banner must show the same machine as the
// module it stands for: its family's art, its own name and its own colour turn.
namespace {

using devserver::DevSlotModules;

// The banner rows' look arguments by region name ("banner:art,title,hue,symbols...").
std::map<std::string, std::vector<std::string>> bannerLooks() {
    std::ifstream in(std::filesystem::path(TOLVANE_ART_DIR).parent_path() / "textures.tsv");
    std::map<std::string, std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
        if (cells.size() < 6 || cells[5].rfind("banner:", 0) != 0) continue;
        std::vector<std::string> args;
        std::stringstream look(cells[5].substr(7));
        for (std::string a; std::getline(look, a, ',');) args.push_back(a);
        out[cells[0]] = args;
    }
    return out;
}

TEST(ModuleBanners, EveryDownloadedTitleIsDrawnFromItsFamilyUnderItsNameInItsColours) {
    const auto looks = bannerLooks();
    ASSERT_EQ(looks.size(), app::Assets::SLOTS_NAME.size());
    ASSERT_FALSE(DevSlotModules::titles().empty());
    for (const DevSlotModules::Title& t : DevSlotModules::titles()) {
        SCOPED_TRACE(t.name);
        ASSERT_GE(t.id, 0);
        ASSERT_LT(t.id, static_cast<int>(app::Assets::SLOTS_NAME.size()));
        const auto it = looks.find(std::string("slots/") + app::Assets::SLOTS_NAME[static_cast<size_t>(t.id)]);
        ASSERT_NE(it, looks.end());
        ASSERT_GE(it->second.size(), 4u);
        const DevSlotModules::Family* family = DevSlotModules::family(t.family);
        ASSERT_NE(family, nullptr);
        EXPECT_EQ(it->second[0] + ".json", family->artFile);
        EXPECT_EQ(it->second[1], t.name);
        EXPECT_EQ(it->second[2], std::to_string(t.hueTurn));
    }
}

TEST(ModuleBanners, EveryFamilyHasABannerOfItsOwnArtUnturned) {
    const auto looks = bannerLooks();
    for (const DevSlotModules::Family& f : DevSlotModules::families()) {
        bool found = false;
        for (const auto& [name, args] : looks)
            found =
                found || (args.size() >= 4 && args[0] + ".json" == f.artFile && args[1] == f.root && args[2] == "0");
        EXPECT_TRUE(found) << f.root;
    }
}

}  // namespace
