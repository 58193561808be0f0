#include "app/view/Preloader.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/localisation/LanguageManager.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Stage.h"

namespace {

using app::Preloader;

// The loading object while the application's content is still arriving: it never makes the
// application object here.
class PreloaderTest : public ::testing::Test {
protected:
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::Application application{loop};
    rt::FramePulse pulse{loop};
    rt::Stage stage{pulse, 640, 1136};

    std::unique_ptr<Preloader> make() {
        stage.setContentProgress(10, 100);
        rt::Settings settings;
        settings.set("device.language", "en-GB");
        return std::make_unique<Preloader>(app::Velmorin::Backend{loop, application, pulse, stage, nullptr, 0},
                                           settings);
    }
};

TEST_F(PreloaderTest, SetsTheStageUpAndCoversTheScreenWithTheFirstTextCentredNearTheBottom) {
    stage.setColor(0);
    // Given as portrait: the layout takes the longer side as its width.
    auto loading = make();
    EXPECT_EQ(stage.color(), Preloader::STAGE_COLOR);
    ASSERT_EQ(loading->classicStage().root().numChildren(), 1u);
    EXPECT_EQ(&loading->clip(), loading->classicStage().root().getChildAt(0));
    ASSERT_NE(loading->getLoadObject(), nullptr);
    EXPECT_GE(loading->getLoadObject()->width(), 1136);
    EXPECT_GE(loading->getLoadObject()->height(), 640);
    // The picture first, the text line above it.
    EXPECT_EQ(loading->clip().getChildAt(0), loading->getLoadObject());
    EXPECT_EQ(loading->clip().getChildAt(1), loading->getTextField());
    EXPECT_TRUE(loading->isActivate());

    const rt::ClipText& line = *loading->getTextField();
    EXPECT_EQ(line.text(), app::LanguageManager::getInstance().getTexts()->getLoadText(0));
    EXPECT_EQ(line.text(), "Creating pay table...");
    EXPECT_DOUBLE_EQ(line.x(), 0);
    EXPECT_DOUBLE_EQ(line.width(), 1136);
    EXPECT_DOUBLE_EQ(line.y() + line.height(), 640 - Preloader::BOTTOM_MARGIN);
    EXPECT_EQ(line.align(), rt::ArtAlign::Center);
    EXPECT_EQ(line.textColor(), 0xFFFFFFu);
    EXPECT_TRUE(line.bold());
    EXPECT_DOUBLE_EQ(line.size(), 30);
}

TEST_F(PreloaderTest, EveryFrameFollowsTheStageSizeUntilThePictureGoes) {
    auto loading = make();
    struct Size {
        int width, height;
    };
    for (const Size s : {Size{1136, 640}, Size{3000, 2000}, Size{800, 480}, Size{2000, 3400}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        stage.setSize(s.width, s.height);
        pulse.tick();
        const double longSide = std::max(s.width, s.height), shortSide = std::min(s.width, s.height);
        EXPECT_GE(loading->getLoadObject()->width(), longSide);
        EXPECT_GE(loading->getLoadObject()->height(), shortSide);
        EXPECT_EQ(loading->clip().getChildAt(0), loading->getLoadObject());
        EXPECT_DOUBLE_EQ(loading->getTextField()->width(), longSide);
        EXPECT_DOUBLE_EQ(loading->getTextField()->y() + loading->getTextField()->height(),
                         shortSide - Preloader::BOTTOM_MARGIN);
    }
    EXPECT_EQ(loading->application(), nullptr) << "the content has not all arrived";
    loading->removeLoadBitmap();
    stage.setSize(4000, 3000);
    pulse.tick();
    EXPECT_EQ(loading->getLoadObject(), nullptr);
    EXPECT_EQ(loading->clip().numChildren(), 0u);
}

TEST_F(PreloaderTest, TextVisibilityAndRemoval) {
    auto loading = make();
    loading->setLoadText("Login...");
    EXPECT_EQ(loading->getTextField()->text(), "Login...");
    EXPECT_EQ(loading->loadText(), "Login...");
    loading->setLoadingVisible(false);
    EXPECT_FALSE(loading->getLoadObject()->visible());
    EXPECT_FALSE(loading->getTextField()->visible());
    loading->layout(3000, 1700);  // a rebuilt background stays hidden
    EXPECT_FALSE(loading->getLoadObject()->visible());
    loading->setLoadingVisible(true);
    EXPECT_TRUE(loading->getLoadObject()->visible());
    EXPECT_TRUE(loading->getTextField()->visible());

    loading->removeLoadBitmap();
    EXPECT_EQ(loading->getLoadObject(), nullptr);
    EXPECT_EQ(loading->getTextField(), nullptr);
    EXPECT_EQ(loading->clip().numChildren(), 0u);
    // Gone for good: none of these brings anything back or fails.
    loading->setLoadText("Login...");
    loading->setLoadingVisible(true);
    loading->layout(2000, 1000);
    loading->removeLoadBitmap();
    EXPECT_EQ(loading->clip().numChildren(), 0u);
}

TEST_F(PreloaderTest, SentToTheBackgroundWhileLoadingTheApplicationQuits) {
    auto loading = make();
    pulse.tick();
    application.deactivate();
    EXPECT_FALSE(loading->isActivate());
    EXPECT_TRUE(application.exiting());
}

}  // namespace
