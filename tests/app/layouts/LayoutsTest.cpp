/*
 * Checks how a screen size becomes a logical layout, and how the manager chooses that size and
 * keeps the result. The Android layout scales the screen to at least 960 by 640 logical units and
 * places the top panel and the game from the size it gets; the iOS layout is checked at its base
 * size and at its limit. The manager tests go through init, which reads the stage or an immersive
 * size, builds the layout once and sets the display state. The manager is a singleton, so it is
 * destroyed around each test.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/view/layouts/LayoutAndroidAnchor.h"
#include "app/view/layouts/LayoutIOSAnchor.h"
#include "app/view/layouts/LayoutsManager.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Stage.h"
#include "tests/support/ScriptedImmersive.h"

namespace {

using app::LayoutsManager;

// The kinds follow the aspect ratio in the cases below: 16:9 is Wide, 1.6 is Middle, and 3:2 or
// 4:3 is Narrow.
enum class Anchors { Wide, Middle, Narrow };

// Where the settings and game-services anchors stand, and whether the latter is shown.
void expectAnchors(const app::ILayout& l, Anchors kind, const std::string& what) {
    const auto& a = l.getTopPanelCoordinates();
    // A wrong count leaves this helper at once, which keeps the indexing below within range.
    ASSERT_EQ(a.size(), 6u) << what;
    const char* names[] = {LayoutsManager::BACK_BUTTON,    LayoutsManager::COINS_BG,
                           LayoutsManager::SHOP_BUTTON,    LayoutsManager::BONUS_BUTTON,
                           LayoutsManager::SETTING_BUTTON, LayoutsManager::MENU_GAME_CENTER_BUTTON};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(a[i].getName(), names[i]) << what;
    const double w = l.getWight();
    const bool wide = kind == Anchors::Wide;
    // Middle and Narrow share their positions and only Wide has its own. The last two anchors are
    // measured from the right edge: at width 1024 they stand at 1024 - 64 = 960 and 1024 - 134 =
    // 890.
    const rt::Point expected[] = {{wide ? 37.0 : 20.0, 23},   {wide ? 135.0 : 100.0, 12.5},
                                  {wide ? 467.0 : 420.0, 13}, {wide ? 727.0 : 670.0, 13},
                                  {w - (wide ? 86 : 64), 23}, {w - (wide ? 176 : 134), 23}};
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(a[i].getActive()) << what << " " << names[i];
        EXPECT_NEAR(a[i].getStartCoordinates()->x, expected[i].x, 1e-9) << what << " " << names[i];
        EXPECT_DOUBLE_EQ(a[i].getStartCoordinates()->y, expected[i].y) << what << " " << names[i];
    }
    // A Narrow layout has no room for the sixth button. It stays in the list, so indexes don't
    // shift, but it is inactive and has no coordinates.
    if (kind == Anchors::Narrow) {
        EXPECT_FALSE(a[5].getActive()) << what;
        EXPECT_FALSE(a[5].getStartCoordinates().has_value()) << what;
    } else {
        ASSERT_TRUE(a[5].getActive()) << what;
        EXPECT_NEAR(a[5].getStartCoordinates()->x, expected[5].x, 1e-9) << what;
    }
}

TEST(LayoutAndroidAnchorTest, WorkedScreensGiveTheirScaleSizeAnchorsAndGamePlace) {
    struct Case {
        int w, h;
        double scale, width, height;
        Anchors anchors;
        double gameScale, gameX, gameY;
    };
    // The scale is the smaller of width / 960 and height / 640. For 1920x1080 that is min(2,
    // 1.6875) = 1.6875, giving 1137.78 by 640; for 2048x1536 it is min(2.1333, 2.4) = 2.1333,
    // giving 960 by 720. The extra 80 units of height move the game down by half, from 55.375 to
    // 95.375.
    const Case cases[] = {
        {960, 640, 1, 960, 640, Anchors::Narrow, 0.909375, 183, 55.375},
        {1280, 800, 1.25, 1024, 640, Anchors::Middle, 0.964286, 197.43, 40},
        {1920, 1080, 1.6875, 1137.78, 640, Anchors::Wide, 0.964286, 254.32, 40},
        {2048, 1536, 2.133333, 960, 720, Anchors::Narrow, 0.909375, 183, 95.375},
        // Exactly 16:9, exactly 1.6, 3:2 and 4:3.
        {1600, 900, 1.40625, 1137.78, 640, Anchors::Wide, 0.964286, 254.32, 40},
        {1600, 1000, 1.5625, 1024, 640, Anchors::Middle, 0.964286, 197.43, 40},
        {1440, 960, 1.5, 960, 640, Anchors::Narrow, 0.909375, 183, 55.375},
        {1024, 768, 1.066667, 960, 720, Anchors::Narrow, 0.909375, 183, 95.375},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        const app::LayoutAndroidAnchor l(c.w, c.h);
        EXPECT_NEAR(l.getScale(), c.scale, 1e-6) << what;
        // The table holds widths rounded to two decimals, so the tolerance is half of the last
        // digit.
        EXPECT_NEAR(l.getWight(), c.width, 0.005) << what;
        EXPECT_NEAR(l.getHeight(), c.height, 0.005) << what;
        EXPECT_NEAR(l.getGameScale(), c.gameScale, 1e-6) << what;
        EXPECT_NEAR(l.getGamePosition().x, c.gameX, 0.005) << what;
        EXPECT_NEAR(l.getGamePosition().y, c.gameY, 1e-9) << what;
        EXPECT_DOUBLE_EQ(l.getTopPanelHeight(), 100) << what;
        EXPECT_DOUBLE_EQ(l.getOfferButtonY(), l.getHeight() - 150) << what;
        EXPECT_DOUBLE_EQ(l.getSlotListHeight(), l.getHeight() - 270) << what;
        EXPECT_DOUBLE_EQ(l.getGameButtonAddDelta(), 0) << what;
        expectAnchors(l, c.anchors, what);
        // Measured in portrait, the same screen gives the same layout.
        const app::LayoutAndroidAnchor portrait(c.h, c.w);
        EXPECT_DOUBLE_EQ(portrait.getWight(), l.getWight()) << what;
        EXPECT_DOUBLE_EQ(portrait.getHeight(), l.getHeight()) << what;
        EXPECT_EQ(portrait.getTopPanelCoordinates()[5].getActive(), l.getTopPanelCoordinates()[5].getActive()) << what;
    }
}

TEST(LayoutAndroidAnchorTest, TallScreensGrowTheLogicalHeightAndTheMenuRowsWithIt) {
    // The height grows from 640 to 720, so the offer button moves to 720 - 150 = 570 and the slot
    // list gets 720 - 270 = 450.
    const app::LayoutAndroidAnchor l(2048, 1536);
    EXPECT_DOUBLE_EQ(l.getHeight(), 720);
    EXPECT_DOUBLE_EQ(l.getOfferButtonY(), 570);
    EXPECT_DOUBLE_EQ(l.getSlotListHeight(), 450);
}

TEST(LayoutIOSAnchorTest, TheBaseLayoutKeepsItsFixedAnchorsAndScaleOne) {
    const app::LayoutIOSAnchor l(960, 640);
    EXPECT_DOUBLE_EQ(l.getScale(), 1);
    const auto& a = l.getTopPanelCoordinates();
    ASSERT_EQ(a.size(), 6u);
    EXPECT_DOUBLE_EQ(a[4].getStartCoordinates()->x, 1050);
    EXPECT_DOUBLE_EQ(a[5].getStartCoordinates()->x, 960);
    // All six anchors are active here, whereas the Android layout hides the sixth at this same
    // size.
    for (const auto& o : a) EXPECT_TRUE(o.getActive());
    // The game never grows past 1.5.
    const app::LayoutIOSAnchor huge(4000, 4000);
    EXPECT_DOUBLE_EQ(huge.getGameScale(), 1.5);
}

using testsupport::ScriptedImmersive;

// The members are built in the order written and each takes the one before it, so the order must
// not change. The stage is 1280 by 720, a 16:9 screen whose scale of 1.125 gives the logical width
// 1137.78.
struct ManagerFixture : ::testing::Test {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    rt::Stage stage{pulse, 1280, 720};

    // Destroyed before the test as well as after, so that a manager left by an earlier test can't
    // bring its layout along.
    void SetUp() override { LayoutsManager::destroyInstance(); }
    void TearDown() override { LayoutsManager::destroyInstance(); }
};

TEST_F(ManagerFixture, RefusesConstructionOutsideGetInstance) {
    // Only getInstance makes one: the compiler refuses any other construction.
    static_assert(!std::is_default_constructible_v<LayoutsManager> && !std::is_copy_constructible_v<LayoutsManager>);
    EXPECT_EQ(&LayoutsManager::getInstance(), &LayoutsManager::getInstance());
}

TEST_F(ManagerFixture, TheLayoutExistsOnlyAfterInitAndIsNeverMadeAgain) {
    LayoutsManager& m = LayoutsManager::getInstance();
    EXPECT_FALSE(m.isInitLayout());
    try {
        (void)m.getLayout();
        FAIL() << "a layout before init";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "NOT INIT LAYOUT");
    }
    // The first init builds the layout and also switches the stage to interactive full screen.
    m.init(stage);
    ASSERT_TRUE(m.isInitLayout());
    EXPECT_TRUE(m.isInit);
    EXPECT_EQ(stage.displayState(), rt::Stage::DisplayState::FullScreenInteractive);
    const app::ILayout* first = &m.getLayout();
    EXPECT_NEAR(first->getWight(), 1137.78, 0.005);
    // A turned or resized screen later changes nothing, but the stage goes back to full screen.
    stage.setFullScreenSize(800, 1280);
    stage.setDisplayState(rt::Stage::DisplayState::Normal);
    m.init(stage);
    EXPECT_EQ(&m.getLayout(), first);
    EXPECT_NEAR(m.getLayout().getWight(), 1137.78, 0.005);
    EXPECT_EQ(stage.displayState(), rt::Stage::DisplayState::FullScreenInteractive);
}

TEST_F(ManagerFixture, ImmersiveSizeLargerThanTheStagesIsUsedWithoutSwitchingToFullScreen) {
    auto immersive = std::make_shared<ScriptedImmersive>();
    immersive->width = 1280;
    immersive->height = 800;
    stage.setFullScreenSize(1184, 800);  // system bars take 96
    LayoutsManager& m = LayoutsManager::getInstance();
    // The immersive source has to be set before init, because the layout is built there and then
    // kept.
    m.setImmersiveMode(immersive);
    m.init(stage);
    EXPECT_EQ(stage.displayState(), rt::Stage::DisplayState::Normal);
    // The sizes are chosen to tell the sources apart: 1280x800 gives scale 1.25 and width 1024,
    // while the stage's 1184x800 would give 1.2333 and 960.
    EXPECT_DOUBLE_EQ(m.getLayout().getScale(), 1.25);
    EXPECT_DOUBLE_EQ(m.getLayout().getWight(), 1024);
}

TEST_F(ManagerFixture, ImmersiveSizeOfTheStagesOwnOrNotYetKnownSwitchesToFullScreen) {
    // Pass 0 uses a size of zero, meaning not yet known, and pass 1 uses exactly the stage's size.
    // Neither is larger than the stage, so both fall back to the stage's full screen.
    for (int known : {0, 1}) {
        // A layout is never rebuilt, so each pass needs a new manager. The display state is reset
        // too, or the second pass would find full screen already set by the first.
        LayoutsManager::destroyInstance();
        stage.setDisplayState(rt::Stage::DisplayState::Normal);
        auto immersive = std::make_shared<ScriptedImmersive>();
        immersive->width = known ? 1280 : 0;
        immersive->height = known ? 720 : 0;
        LayoutsManager& m = LayoutsManager::getInstance();
        m.setImmersiveMode(immersive);
        m.init(stage);
        EXPECT_EQ(stage.displayState(), rt::Stage::DisplayState::FullScreenInteractive) << known;
        EXPECT_NEAR(m.getLayout().getWight(), 1137.78, 0.005) << known;
    }
}

}  // namespace
