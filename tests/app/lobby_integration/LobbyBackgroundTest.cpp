// The lobby's background at the bottom of the root view's main layer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/view/layouts/LayoutsManager.h"
#include "runtime/display/Image.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

// Each channel of a within tolerance of b.
bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

TEST_F(LobbyClientTest, TheBackgroundIsOneSmallRadialGradientStretchedOverTheScreen) {
    startClient();
    rt::Sprite& main = view().mainSprite();
    ASSERT_GT(main.numChildren(), 0u);
    const auto* background = dynamic_cast<const rt::Image*>(main.getChildAt(0).get());
    ASSERT_NE(background, nullptr) << "the main layer's bottom child";
    EXPECT_EQ(background->name(), "background");
    const app::ILayout& layout = app::LayoutsManager::getInstance().getLayout();
    // A square as wide as the layout, covering it.
    EXPECT_DOUBLE_EQ(background->width(), layout.getWight());
    EXPECT_DOUBLE_EQ(background->height(), layout.getWight());
    const auto pixels = background->texture()->pixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width(), app::MainPanelView::BACKGROUND_TEXTURE_SIZE);
    EXPECT_EQ(pixels->height(), app::MainPanelView::BACKGROUND_TEXTURE_SIZE);
    // Light in the middle of the gradient (moved up by 8 x height / width), dark at the edge.
    const int centreY = static_cast<int>(8 - 8 * layout.getHeight() / layout.getWight());
    EXPECT_TRUE(near(pixels->pixel(8, centreY), app::MainPanelView::BACKGROUND_INNER_COLOR, 0x18))
        << std::hex << pixels->pixel(8, centreY);
    EXPECT_TRUE(near(pixels->pixel(0, 15), app::MainPanelView::BACKGROUND_OUTER_COLOR, 0x08))
        << std::hex << pixels->pixel(0, 15);
    EXPECT_EQ(pixels->pixel(0, 15) >> 24, 0xFFu) << "opaque";
}

}  // namespace
}  // namespace lobbyclient
