#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/slots/frame/GameShell.h"
#include "app/slots/machines/ot/ot.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/display/DrawListRasterizer.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace {

// The slot host on the classic stage with machine OT running, drawn as the client draws it.
struct HostDrawing : slottest::SlotWorld {
    app::AndroidZantrovaApi* host = nullptr;
    rt::ClipRenderer renderer{stage};

    void SetUp() override {
        SlotWorld::SetUp();
        host = &stage.root().add(std::make_unique<app::AndroidZantrovaApi>(
            context(), [] {}, socket.get()));
        host->registerGame(app::QuibloInterface::Ostravin, &app::ot::make);
        host->addedToStage();
        host->setClientId(5, "user1", "127.0.0.1", math.port());
    }
    void TearDown() override { stage.root().removeChild(host); }

    const app::GameShell* machine() const { return dynamic_cast<const app::GameShell*>(host->game()); }
};

TEST_F(HostDrawing, TheRunningMachineDrawsItsScreenScoreBoardAndDigits) {
    host->setGameWithId(12);
    ASSERT_NE(machine(), nullptr);
    ASSERT_TRUE(pump([&] { return receivedCommand(math.lastConnection(), "GETF"); }));
    frames(1);
    ASSERT_TRUE(pump([&] { return machine()->getCredit() > 0; }));
    frames(1);
    rt::DrawList hidden;
    renderer.drawInto(hidden);
    EXPECT_TRUE(hidden.empty()) << "the host stays hidden until the lobby shows it";
    host->setVisible(true);
    rt::DrawList list;
    renderer.drawInto(list);
    size_t digits = 0, captions = 0, shapes = 0;
    // (The score board's digits and caption are in the list; where they show is up to the mask.)
    // Each text and shape group is drawn from a texture of its own, named after what it shows.
    for (const rt::DrawCommand* q : list.quads()) {
        const std::string name = q->texture ? q->texture->name() : "";
        digits += name == "clip-text:glyph" ? 1u : 0u;
        captions += name == "clip-text:caption" ? 1u : 0u;
        shapes += name.starts_with("clip:") ? 1u : 0u;
    }
    // Credit 10000 in six cells, with the other displays' digits beside it.
    EXPECT_GE(digits, 5u);
    EXPECT_EQ(captions, 1u);
    EXPECT_GE(shapes, 2u);
    const rt::Bitmap b = rt::DrawListRasterizer::rasterize(list, 960, 640, 0xFF000000);
    // The main screen's green above its reels, inside the host's mask.
    const rt::ClipNode* screen = machine()->childClip("main_game");
    ASSERT_NE(screen, nullptr);
    const rt::ArtRect sb = screen->globalBounds();
    EXPECT_EQ(b.pixel(static_cast<int>(sb.x + sb.width / 2), static_cast<int>(sb.y + 10 * sb.height / 480)) & 0xFFFFFF,
              0x0A3020u);
    // The message strip's text in its yellow.
    const rt::ArtRect mb = machine()->childClip("msgbox")->globalBounds();
    int yellow = 0;
    for (int y = static_cast<int>(mb.y); y < static_cast<int>(mb.y + mb.height); ++y)
        for (int x = static_cast<int>(mb.x); x < static_cast<int>(mb.x + mb.width); ++x)
            yellow += ((b.pixel(x, y) >> 8) & 0xFF) > 0xA0 ? 1 : 0;
    EXPECT_GT(yellow, 50);
    // Nothing of the machine outside the host's mask.
    const rt::ArtRect mask = host->mask()->globalBounds();
    EXPECT_EQ(
        b.pixel(static_cast<int>(mask.x + mask.width / 2), static_cast<int>(mask.y + mask.height + 20)) & 0xFFFFFF, 0u);
    if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR")) b.savePng(std::string(dir) + "/host_ot.png");
}

}  // namespace
