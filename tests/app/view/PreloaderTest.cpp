/*
 * Checks the loading screen from its first layout to its removal: stage colour, text line,
 * embedded picture, scaling on large screens and the reaction to losing the foreground. Each test
 * builds the object through make(), which leaves the content at 10 of 100, and runs frames by hand
 * with pulse.tick(). The layout is always landscape: the longer side of the stage is the width,
 * whichever way round the size was given. A frame makes the layout follow the stage size until
 * removeLoadBitmap, after which nothing comes back.
 */
#include "app/view/Preloader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/localisation/LanguageManager.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Stage.h"
#include "runtime/display/Texture.h"

namespace {

using app::Preloader;

// The loading object while the application's content is still arriving: it never makes the
// application object here.
class PreloaderTest : public ::testing::Test {
protected:
    // Each of these members is built from ones declared above it, so their order matters. A
    // preloader made in a test is a local there and goes before any of them.
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::Application application{loop};
    rt::FramePulse pulse{loop};
    // Portrait on purpose, so the tests see the sides being swapped for the layout.
    rt::Stage stage{pulse, 640, 1136};

    std::unique_ptr<Preloader> make() {
        // Set before the object exists, so no frame can find the content complete and start the
        // application.
        stage.setContentProgress(10, 100);
        rt::Settings settings;
        // Fixes the language, since one test compares the first loading text with its English
        // wording.
        settings.set("device.language", "en-GB");
        return std::make_unique<Preloader>(app::Velmorin::Backend{loop, application, pulse, stage, nullptr, 0},
                                           settings);
    }

    // Finds the texture through the picture's symbol, which has to hold exactly one shape.
    // Anything else gives null, so callers check the result before using it.
    static rt::TexturePtr pictureTexture(const Preloader& loading) {
        const rt::Clip* picture = loading.getPicture();
        if (!picture || !picture->symbol() || picture->symbol()->shapes.size() != 1) return nullptr;
        return picture->symbol()->shapes.front().texture;
    }

    // The picture stands upright in the container above the fill, as large as fits above the
    // text line and centred across the screen there; the container covers the whole screen.
    static void expectLaidOut(const Preloader& loading, double longSide, double shortSide) {
        const rt::Clip* container = loading.getLoadObject();
        const rt::Clip* picture = loading.getPicture();
        // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
        ASSERT_NE(container, nullptr);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(container->numChildren(), 2u);
        EXPECT_EQ(container->getChildAt(1), picture) << "the picture stands above the fill";
        EXPECT_EQ(loading.clip().getChildAt(0), container) << "the text line stands above the picture";
        EXPECT_EQ(loading.clip().getChildAt(1), loading.getTextField());

        // Measured on the stage, after the container's own scale, so the same check holds for a
        // halved container.
        const rt::ArtRect cover = container->globalBounds();
        EXPECT_LE(cover.x, 0);
        EXPECT_LE(cover.y, 0);
        EXPECT_GE(cover.x + cover.width, longSide);
        EXPECT_GE(cover.y + cover.height, shortSide);

        // The height left above the text line: the short side less the text's height and the
        // bottom margin. The picture is centred in this strip and not on the whole screen.
        const double room = shortSide - loading.getTextField()->height() - Preloader::BOTTOM_MARGIN;
        const rt::ArtRect p = picture->globalBounds();
        // The texture is stored as 720 by 1280, so a picture wider than it is high shows that it
        // was turned.
        EXPECT_GT(p.width, p.height) << "turned back to landscape";
        EXPECT_NEAR(p.x + p.width / 2, longSide / 2, 1e-6);
        EXPECT_NEAR(p.y + p.height / 2, room / 2, 1e-6);
        EXPECT_GE(p.x, -1e-6);
        EXPECT_GE(p.y, -1e-6);
        EXPECT_LE(p.y + p.height, room + 1e-6) << "the text line stays clear";
        // One side touches: nothing larger would fit.
        EXPECT_TRUE(std::abs(p.width - longSide) < 1e-6 || std::abs(p.height - room) < 1e-6)
            << p.width << "x" << p.height;
    }
};

TEST_F(PreloaderTest, SetsTheStageUpAndCoversTheScreenWithTheFirstTextCentredNearTheBottom) {
    // A known other colour, so the check after make() shows that the preloader set the stage
    // colour itself.
    stage.setColor(0);
    // Given as portrait: the layout takes the longer side as its width.
    auto loading = make();
    EXPECT_EQ(stage.color(), Preloader::STAGE_COLOR);
    ASSERT_EQ(loading->classicStage().root().numChildren(), 1u);
    EXPECT_EQ(&loading->clip(), loading->classicStage().root().getChildAt(0));
    ASSERT_NE(loading->getLoadObject(), nullptr);
    // The stage is 640 by 1136, yet the width has to reach 1136 and the height 640.
    EXPECT_GE(loading->getLoadObject()->width(), 1136);
    EXPECT_GE(loading->getLoadObject()->height(), 640);
    // The picture first, the text line above it.
    EXPECT_EQ(loading->clip().getChildAt(0), loading->getLoadObject());
    EXPECT_EQ(loading->clip().getChildAt(1), loading->getTextField());
    EXPECT_TRUE(loading->isActivate());

    const rt::ClipText& line = *loading->getTextField();
    EXPECT_EQ(line.text(), app::LanguageManager::getInstance().getTexts()->getLoadText(0));
    // Pins the wording as well, since the line above would also pass if both sides were wrong in
    // the same way.
    EXPECT_EQ(line.text(), "Creating pay table...");
    EXPECT_DOUBLE_EQ(line.x(), 0);
    EXPECT_DOUBLE_EQ(line.width(), 1136);
    // The bottom edge of the line sits the margin above the short side, 640, whatever the height
    // of the text.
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
    // The last size is portrait: 2000 by 3400 has to be laid out as 3400 wide and 2000 high.
    for (const Size s : {Size{1136, 640}, Size{3000, 2000}, Size{800, 480}, Size{2000, 3400}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        stage.setSize(s.width, s.height);
        // The new size is taken up on a frame, so the checks come after the tick.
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
    // A resize and a frame after the removal show that the per-frame layout no longer makes a
    // background.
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
    // Called directly with a new size and no frame. The hidden state has to be kept by the
    // preloader and applied to whatever this makes.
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

TEST_F(PreloaderTest, TheEmbeddedPictureIsLaidOutOverTheWholeScreenAndFollowsItsSize) {
    auto loading = make();
    {
        SCOPED_TRACE("first layout, portrait full-screen size");
        expectLaidOut(*loading, 1136, 640);
    }
    // A wide and a narrow screen: the picture fits the height on one and the width on the other.
    struct Size {
        int width, height;
    };
    // Turned, the picture is 1280 by 720. On 2400 by 1080 even the full height gives a width of
    // only 1920, so the height limits it; on 1024 by 768 the full width needs just 576 of height.
    for (const Size s : {Size{2400, 1080}, Size{1024, 768}, Size{640, 1136}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        stage.setSize(s.width, s.height);
        pulse.tick();
        expectLaidOut(*loading, std::max(s.width, s.height), std::min(s.width, s.height));
    }
    // Not decoded until something draws it.
    const rt::TexturePtr texture = pictureTexture(*loading);
    ASSERT_NE(texture, nullptr);
    // The layout above needed only the stored size, so the pixels must not have been made yet.
    EXPECT_FALSE(texture->pixelsMade());
    EXPECT_EQ(texture->width(), 720);
    EXPECT_EQ(texture->height(), 1280);
}

// A container at half scale needs content twice as large to cover the same screen, and both have
// to stay true after a resize.
TEST_F(PreloaderTest, OnALargeScreenTheContainerIsHalvedAndStillCoversIt) {
    struct Case {
        int width, height;
        double factor;
    };
    // 2560 by 1440 is halved either way round, while 2000 by 1200 is not, so the choice does not
    // depend on the orientation.
    for (const Case c : {Case{2560, 1440, 0.5}, Case{1440, 2560, 0.5}, Case{2000, 1200, 1}, Case{1136, 640, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Both sizes are set before make(), so the preloader starts out on the screen under test.
        stage.setFullScreenSize(c.width, c.height);
        stage.setSize(c.width, c.height);
        auto loading = make();
        pulse.tick();
        // Called after a first frame, so it has to adjust a screen that is already laid out.
        loading->adjustForScreen(c.width, c.height);
        EXPECT_DOUBLE_EQ(loading->getLoadObject()->scaleX(), c.factor);
        EXPECT_DOUBLE_EQ(loading->getLoadObject()->scaleY(), c.factor);
        expectLaidOut(*loading, std::max(c.width, c.height), std::min(c.width, c.height));
        // Still followed on a resize.
        stage.setSize(c.width + 400, c.height);
        pulse.tick();
        expectLaidOut(*loading, std::max(c.width + 400, c.height), std::min(c.width + 400, c.height));
    }
}

TEST_F(PreloaderTest, RemovingTheLoadingScreenFreesThePicturesPixels) {
    auto loading = make();
    // This second owner keeps the texture object alive past the removal, so its state can still be
    // looked at.
    rt::TexturePtr drawn = pictureTexture(*loading);
    ASSERT_NE(drawn, nullptr);
    // Drawing decodes the embedded picture: opaque, its stored size.
    const auto pixels = drawn->pixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width(), 720);
    EXPECT_EQ(pixels->height(), 1280);
    // The top byte of a pixel is its alpha, and 0xFF means opaque. The two samples are a corner
    // and the centre of the 720 by 1280 picture.
    EXPECT_EQ(pixels->pixel(0, 0) >> 24, 0xFFu);
    EXPECT_EQ(pixels->pixel(360, 640) >> 24, 0xFFu);
    EXPECT_TRUE(drawn->pixelsMade());
    // Watches the texture without owning it, to show at the end that nobody else still does.
    const std::weak_ptr<rt::Texture> picture = drawn;

    loading->removeLoadBitmap();
    EXPECT_EQ(loading->getLoadObject(), nullptr);
    EXPECT_EQ(loading->getPicture(), nullptr);
    // Freed even while someone still holds the texture, and gone once they let go.
    EXPECT_TRUE(drawn->disposed());
    // Dropping the preloader's reference would not be enough here, as the test holds one too; the
    // removal has to dispose of the texture explicitly.
    EXPECT_FALSE(drawn->pixelsMade());
    EXPECT_FALSE(drawn->hasContent());
    EXPECT_EQ(drawn->pixels(), nullptr) << "nothing is decoded again";
    // Gives up the test's own reference. The weak pointer expires only if the preloader and its
    // clips kept none.
    drawn.reset();
    EXPECT_TRUE(picture.expired());
}

TEST_F(PreloaderTest, SentToTheBackgroundWhileLoadingTheApplicationQuits) {
    auto loading = make();
    pulse.tick();
    // The test calls only the application object, so the preloader has to be listening to it for
    // its own state to change.
    application.deactivate();
    EXPECT_FALSE(loading->isActivate());
    EXPECT_TRUE(application.exiting());
}

}  // namespace
