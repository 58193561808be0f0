#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/clip/Clip.h"
#include "tests/app/machines_ot/OTWorld.h"

namespace {

// Machine OT on the classic stage, drawn as the client draws it, in the middle of a spin.
struct MachineDrawing : slottest::OTDrawing {};

TEST_F(MachineDrawing, TheSpinningReelsShowTheirSymbolsOnlyInsideTheWindow) {
    host->setGameWithId(12);
    ASSERT_NE(machine(), nullptr);
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "GETF"); }));
    frames(1);
    ASSERT_TRUE(pump([&] { return machine()->getCredit() > 0; }));
    frames(2);
    host->setVisible(true);
    game()->setRailsMotionBlur(false);
    // Two spins of every symbol, without wins.
    const std::string strip = "0:1:2:3:4:5:6:7:8:0:1:2:3:4:5:6:7:8:0:1:2:3:4:5:6:7:8:0:1:2";
    for (int i = 0; i < 2; ++i)
        math.script("ROTA", devserver::ScriptStep::reply("ROTA " + strip + " " + strip + " " + strip + " " + strip +
                                                         " " + strip));
    host->getButtons()->press(app::QuibloButtons::START);
    frames(1);
    host->getButtons()->release(app::QuibloButtons::START);
    ASSERT_TRUE(pump([&] { return !game()->rail(4)->stopped(); }));
    frames(20);
    const rt::Bitmap b = draw("ot_spinning");
    const rt::Clip* reel = machine()->childClip("main_game")->childClip("rail3");
    const rt::ArtRect window = reel->childClip("window")->globalBounds();
    // Inside the window: the symbols' colours, many of them.
    std::set<uint32_t> colours;
    for (int y = static_cast<int>(window.y) + 2; y < static_cast<int>(window.y + window.height) - 2; y += 3)
        colours.insert(b.pixel(static_cast<int>(window.x + window.width / 2), y) & 0xFFFFFF);
    EXPECT_GT(colours.size(), 6u);
    // Above the window, where the waiting cell stands, only the reels' backdrop or the screen.
    const int above = static_cast<int>(window.y) - 3;
    const uint32_t outside = b.pixel(static_cast<int>(window.x + window.width / 2), above) & 0xFFFFFF;
    EXPECT_TRUE(outside == 0x0A3020u || outside == 0x081810u) << std::hex << outside;
    // With motion blur the streaks run in the window instead.
    frames(200);
    game()->setRailsMotionBlur(true);
    host->getButtons()->press(app::QuibloButtons::START);
    frames(1);
    host->getButtons()->release(app::QuibloButtons::START);
    ASSERT_TRUE(pump([&] { return !game()->rail(4)->stopped(); }));
    frames(10);
    EXPECT_TRUE(reel->childClip("motion")->visible());
    const rt::Bitmap blur = draw("ot_blur");
    // Each reel runs its own strip in its own phase: no two windows show the same picture.
    std::set<std::vector<uint32_t>> columns;
    for (int k = 1; k <= 5; ++k) {
        const rt::ArtRect w = machine()
                                  ->childClip("main_game")
                                  ->childClip("rail" + std::to_string(k))
                                  ->childClip("window")
                                  ->globalBounds();
        std::vector<uint32_t> column;
        for (int y = static_cast<int>(w.y) + 2; y < static_cast<int>(w.y + w.height) - 2; ++y)
            column.push_back(blur.pixel(static_cast<int>(w.x + w.width / 2), y) & 0xFFFFFF);
        columns.insert(column);
    }
    EXPECT_EQ(columns.size(), 5u);
}

}  // namespace
