// The lobby in a real window (Xvfb): what the window shows against the PNG painter's picture of
// the same frame, and a click on a button's place reaching that button.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "client/DesktopFrontEnd.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/display/TouchEvent.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"
#include "tests/runtime/window/WindowTestSupport.h"

namespace lobbyclient {
namespace {

[[maybe_unused]] auto* const gDisplay = ::testing::AddGlobalTestEnvironment(new windowtest::Display);

class WindowLobby : public LobbyClientTest {
protected:
    std::unique_ptr<client::DesktopFrontEnd> desktop;
    int closes = 0;

    void startInWindow(int width = 960, int height = 640) {
        std::string why;
        desktop = client::DesktopFrontEnd::open(
            loop, &why, {.width = width, .height = height, .title = "lobby test", .hidden = true});
        ASSERT_NE(desktop, nullptr) << why;
        // As the client does: the window's size is the screen the layouts measure.
        desktop->window().sizeStage(stage);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        app::Velmorin::Backend backend{loop, application, pulse, stage, &desktop->window(), 0};
        backend.capture = [this] { return desktop->window().capture(); };
        startClientWith(options(), backend);
        desktop->attach(*client, settings(), [this] { ++closes; });
    }
    void TearDown() override {
        shutDown();
        desktop.reset();
        LobbyClientTest::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            desktop->window().pumpEvents();
            pulse.tick();
        }
    }
    void mouse(Uint32 type, double stageX, double stageY) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = desktop->window().windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(stageX);
        e.button.y = static_cast<Sint32>(stageY);
        SDL_PushEvent(&e);
    }
};

// Whether a column of the picture is black from top to bottom (a bar beside the stage).
bool blackColumn(const rt::Bitmap& b, int x) {
    for (int y = 0; y < b.height(); ++y) {
        if ((b.pixel(x, y) & 0xFFFFFFu) != 0) return false;
    }
    return true;
}

class WindowLobbySizes : public WindowLobby, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(WindowLobbySizes, TheLobbyFillsTheWindowAsThePngPainterPaintsIt) {
    if (!windowtest::Display::available()) GTEST_SKIP() << "no display and no Xvfb";
    const auto [width, height] = GetParam();
    startInWindow(width, height);
    ASSERT_TRUE(loggedIn());
    frames(3);
    const rt::DrawList& list = client->gpu().renderer().lastFrame();
    ASSERT_GT(list.quads().size(), 10u);
    const rt::Bitmap shown = client->snapshot();
    const rt::DisplayStage& s = client->gpu().stage();
    // The stage is the window's logical size: as wide as the window's drawable at its scale.
    const double scale = desktop->window().drawableWidth() / s.stageWidth();
    EXPECT_DOUBLE_EQ(s.stageWidth() * scale, desktop->window().drawableWidth());
    EXPECT_NEAR(s.stageHeight() * scale, desktop->window().drawableHeight(), 1.0);
    ASSERT_EQ(shown.width(), desktop->window().drawableWidth());
    for (int x : {0, 1, shown.width() - 2, shown.width() - 1}) EXPECT_FALSE(blackColumn(shown, x)) << "column " << x;
    const rt::Bitmap painted =
        rt::DrawListRasterizer::rasterize(list, shown.width(), shown.height(), 0xFF000000u | s.color(), scale);
    ASSERT_EQ(shown.width(), painted.width());
    // Pixel by pixel most of the picture agrees; edges of scaled texels and filters may not.
    size_t same = 0, total = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2) {
            ++total;
            const uint32_t a = shown.pixel(x, y), b = painted.pixel(x, y);
            int gap = 0;
            for (int sh : {0, 8, 16})
                gap = std::max(gap, std::abs(static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF)));
            same += gap <= 12 ? 1u : 0u;
        }
    EXPECT_GT(static_cast<double>(same) / static_cast<double>(total), 0.95);
    if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR")) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        shown.savePng(std::string(dir) + "/lobby_window_" + size + ".png");
        painted.savePng(std::string(dir) + "/lobby_painted_" + size + ".png");
    }
}

// The design's own size, and the client's default window (wider than the design).
INSTANTIATE_TEST_SUITE_P(Sizes, WindowLobbySizes,
                         ::testing::Values(std::pair<int, int>{960, 640}, std::pair<int, int>{1136, 640}));

TEST_F(WindowLobby, AClickOnAButtonsPlaceReachesThatButton) {
    if (!windowtest::Display::available()) GTEST_SKIP() << "no display and no Xvfb";
    startInWindow();
    ASSERT_TRUE(loggedIn());
    frames(2);
    // The start's windows closed with the back key (Escape), so that the lobby takes touches.
    for (int i = 0; i < 10 && !windows().windows().empty(); ++i) {
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.windowID = desktop->window().windowId();
        k.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&k);
        frames(1);
        loop.advance(100);
        frames(1);
    }
    ASSERT_TRUE(windows().windows().empty());
    // A node of the lobby that takes touches, found where it stands on the screen.
    rt::DisplayObject* target = nullptr;
    std::function<void(rt::DisplayObject&)> walk = [&](rt::DisplayObject& n) {
        if (target) return;
        if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(&n)) {
            for (int i = c->numChildren(); i-- > 0 && !target;) walk(*c->getChildAt(i));
        }
        if (!target && n.name() == "settingButton") target = &n;
    };
    walk(client->gpu().stage());
    ASSERT_NE(target, nullptr);
    const rt::Rect b = target->getBounds(&client->gpu().stage());
    const double scale = desktop->window().drawableWidth() / client->gpu().stage().stageWidth();
    int began = 0, ended = 0;
    target->addEventListener(rt::DisplayEvents::TOUCH, [&](rt::Event& e) {
        const auto& t = static_cast<rt::TouchEvent&>(e);
        if (t.getTouch(target, rt::TouchPhase::Began)) ++began;
        if (t.getTouch(target, rt::TouchPhase::Ended)) ++ended;
    });
    mouse(SDL_MOUSEBUTTONDOWN, (b.x + b.width / 2) * scale, (b.y + b.height / 2) * scale);
    frames(1);
    mouse(SDL_MOUSEBUTTONUP, (b.x + b.width / 2) * scale, (b.y + b.height / 2) * scale);
    frames(1);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace lobbyclient
