#include "app/view/Preloader.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/clip/ClipStage.h"

namespace {

using app::Preloader;

class PreloaderTest : public ::testing::Test {
protected:
    rt::ClipStage stage_;
};

TEST_F(PreloaderTest, CoversTheScreenWithTheTextLineCentredNearTheBottom) {
    // Given as portrait: the layout takes the longer side as its width.
    Preloader loading(stage_.root(), 640, 1136);
    ASSERT_EQ(stage_.root().numChildren(), 1u);
    EXPECT_EQ(&loading.clip(), stage_.root().getChildAt(0));
    ASSERT_NE(loading.getLoadObject(), nullptr);
    EXPECT_GE(loading.getLoadObject()->width(), 1136);
    EXPECT_GE(loading.getLoadObject()->height(), 640);
    // The picture first, the text line above it.
    EXPECT_EQ(loading.clip().getChildAt(0), loading.getLoadObject());
    EXPECT_EQ(loading.clip().getChildAt(1), loading.getTextField());

    const rt::ClipText& line = *loading.getTextField();
    EXPECT_DOUBLE_EQ(line.x(), 0);
    EXPECT_DOUBLE_EQ(line.width(), 1136);
    EXPECT_DOUBLE_EQ(line.y() + line.height(), 640 - Preloader::BOTTOM_MARGIN);
    EXPECT_EQ(line.align(), rt::ArtAlign::Center);
    EXPECT_EQ(line.textColor(), 0xFFFFFFu);
    EXPECT_TRUE(line.bold());
    EXPECT_DOUBLE_EQ(line.size(), 30);

    // A larger screen later: the background grows to cover it and keeps its place at the bottom.
    loading.layout(3000, 2000);
    EXPECT_GE(loading.getLoadObject()->width(), 3000);
    EXPECT_GE(loading.getLoadObject()->height(), 2000);
    EXPECT_EQ(loading.clip().getChildAt(0), loading.getLoadObject());
}

TEST_F(PreloaderTest, TextVisibilityAndRemoval) {
    Preloader loading(stage_.root(), 960, 640);
    loading.setLoadText("Creating pay table...");
    EXPECT_EQ(loading.getTextField()->text(), "Creating pay table...");
    loading.setLoadingVisible(false);
    EXPECT_FALSE(loading.getLoadObject()->visible());
    EXPECT_FALSE(loading.getTextField()->visible());
    loading.layout(1200, 700);  // a rebuilt background stays hidden
    EXPECT_FALSE(loading.getLoadObject()->visible());
    loading.setLoadingVisible(true);
    EXPECT_TRUE(loading.getLoadObject()->visible());
    EXPECT_TRUE(loading.getTextField()->visible());

    loading.removeLoadBitmap();
    EXPECT_EQ(loading.getLoadObject(), nullptr);
    EXPECT_EQ(loading.getTextField(), nullptr);
    EXPECT_EQ(loading.clip().numChildren(), 0u);
    // Gone for good: none of these brings anything back or fails.
    loading.setLoadText("Login...");
    loading.setLoadingVisible(true);
    loading.layout(2000, 1000);
    loading.removeLoadBitmap();
    EXPECT_EQ(loading.clip().numChildren(), 0u);
}

TEST_F(PreloaderTest, LeavesTheLayerWhenDestroyed) {
    auto loading = std::make_unique<Preloader>(stage_.root(), 960, 640);
    loading.reset();
    EXPECT_EQ(stage_.root().numChildren(), 0u);
}

}  // namespace
