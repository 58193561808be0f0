/*
 * Runs a hidden SDL window together with the stages, clips and text inputs it serves, and checks
 * both directions: pixels out and input in. Input is pushed as SDL events into SDL's queue,
 * frame() pumps them and ticks the pulse, and the tests then look at listeners, counters or the
 * captured window. Drawing is judged against DrawListRasterizer, which paints the same draw list
 * in software. The fixture builds the window before the GPU runtime that draws into it and takes
 * them down in the opposite order. Time comes from a manual clock, so frames happen when a test
 * asks for one.
 */
#include "runtime/window/SdlWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "runtime/clip/ClipLibrary.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/clip/ClipStage.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Stage.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/kit/TextInput.h"
#include "tests/runtime/window/WindowTestSupport.h"

namespace {

// Registered while the program's globals are set up, so that the display is ready before the first
// test. GoogleTest owns the object and deletes it; the pointer is kept merely to have the call
// run.
[[maybe_unused]] auto* const gDisplay = ::testing::AddGlobalTestEnvironment(new windowtest::Display);

// The largest difference in the three colour bytes; the top byte, alpha, is left out. 0x203040
// against 0x233041 gives 3. The bytes are made int before subtracting, since an unsigned
// difference would wrap around.
int channelGap(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16})
        worst =
            std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

// A window of the stage's size on a manual clock, with both layers: a GPU list and a classic
// stage drawn above it.
struct Window : ::testing::Test {
    // The order of these members matters: the loop is built on the clock, the application and the
    // pulse on the loop, and the stage on the pulse. Destruction runs the other way, so none of
    // them outlives what it was built on.
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::Application app{loop};
    rt::FramePulse pulse{loop};
    rt::Stage stage{pulse, 480, 320};
    std::unique_ptr<rt::SdlWindow> window;
    std::unique_ptr<rt::GpuRuntime> gpu;
    rt::ClipLibrary library;
    rt::ClipStage classic;
    std::unique_ptr<rt::ClipRenderer> classicLayer;
    // How often the window's close handler has run.
    int closed = 0;

    // A skip or a failed assertion returns from here early and leaves the later pointers null,
    // which TearDown has to cope with.
    void SetUp() override {
        if (!windowtest::Display::available()) GTEST_SKIP() << "no display and no Xvfb";
        std::string why;
        window = rt::SdlWindow::open(loop, {.width = 480, .height = 320, .title = "window test", .hidden = true}, &why);
        ASSERT_NE(window, nullptr) << why;
        // Only the events a test sends: not the window system's own of the opening.
        SDL_PumpEvents();
        // Flushing drops what is already queued, so the pump above has to come first to bring the
        // window system's events into the queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The runtime gets a plain pointer to the window as its backend and does not own it, so
        // the window has to stay until gpu is gone.
        gpu = std::make_unique<rt::GpuRuntime>(
            pulse,
            rt::GpuRuntime::Options{.width = 480, .height = 320, .nativeStage = &stage, .backend = window.get()});
        classicLayer = std::make_unique<rt::ClipRenderer>(classic);
        gpu->renderer().addLayer(*classicLayer);
        // The window is handed addresses of fixture members and of the runtime's touches, which is
        // why it can be connected only after gpu exists.
        window->setTargets({&stage, &app, &gpu->touches(), &classic, [this] { ++closed; }});
    }
    // The layer is taken out of the renderer while both still exist, then the runtime goes before
    // the window it draws into. After a skipped SetUp gpu is null and there is no layer to remove.
    void TearDown() override {
        if (gpu) gpu->renderer().removeLayer(*classicLayer);
        gpu.reset();
        window.reset();
    }

    // SDL events as the window system would send them, through SDL's own queue.
    void push(SDL_Event e) { SDL_PushEvent(&e); }
    // Motion and button events use different members of the SDL_Event union, so the position has
    // to be written through the one that matches the type. The window id addresses the event to
    // this window. Any type other than motion is sent as the left button.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window->windowId();
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = window->windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->windowId();
        e.window.event = what;
        push(e);
    }
    // Sends the press alone, with no release, and sets the key symbol but no scancode or
    // modifiers.
    void key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->windowId();
        e.key.keysym.sym = k;
        push(e);
    }
    // What an input method commits: UTF-8 text.
    void typed(const std::string& utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window->windowId();
        // At most one byte less than the buffer is copied. string::copy adds no terminator; the
        // zeroed event supplies it. Longer text would be cut, possibly within a UTF-8 character.
        utf8.copy(e.text.text, sizeof e.text.text - 1);
        push(e);
    }
    // Press and release are given a frame apiece, so the receiver sees them as two steps and not
    // as one batch.
    void click(int x, int y) {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        frame();
        mouse(SDL_MOUSEBUTTONUP, x, y);
        frame();
    }
    // A GPU quad at (40, 40), 100 x 60, whose touches' phases go into phases.
    std::shared_ptr<rt::Quad> touchButton(std::vector<std::string>& phases) {
        auto button = std::make_shared<rt::Quad>(100, 60, 0x00FF00);
        button->setPosition(40, 40);
        gpu->stage().addChild(button);
        // The listener holds a plain pointer to the button: a shared_ptr stored in the button's
        // own listener would keep the button alive for good. phases is held by reference and has
        // to outlive the listening. An event without a touch on this button adds nothing.
        button->addEventListener(rt::DisplayEvents::TOUCH, [&phases, b = button.get()](rt::Event& e) {
            const auto& t = static_cast<rt::TouchEvent&>(e);
            if (const rt::Touch* touch = t.getTouch(b)) phases.push_back(rt::touchPhaseName(touch->phase));
        });
        return button;
    }
    // The window's pixels that differ from what the PNG painter paints of the last frame.
    size_t pixelsUnlikeThePngPainter(uint32_t background) {
        const rt::Bitmap shown = window->capture();
        const rt::Bitmap painted = rt::DrawListRasterizer::rasterize(gpu->renderer().lastFrame(), 480, 320, background);
        size_t differing = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) differing += shown.pixel(x, y) != painted.pixel(x, y);
        return differing;
    }
    // Events handled, then one frame (input, clips, frame, tweens, drawing).
    void frame() {
        window->pumpEvents();
        pulse.tick();
    }
};

TEST_F(Window, TheWindowShowsWhatThePngPainterPaintsOfTheSameFrame) {
    // The comparison below goes pixel by pixel and needs one drawable pixel for one stage pixel.
    ASSERT_EQ(window->drawableWidth(), 480);
    gpu->stage().setColor(0x203040);
    // Corner colours that blend the same across two triangles as across the whole quad.
    auto q = std::make_shared<rt::Quad>(200, 100, 0x000000);
    q->setPosition(20, 30);
    q->setVertexColor(1, 0xFF0000);
    q->setVertexColor(2, 0x0000FF);
    // Red plus blue, with black at corner 0, puts the four colours on one plane: FF0000 + 0000FF -
    // 000000 = FF00FF. Another colour here would make the blend depend on how the quad is split.
    q->setVertexColor(3, 0xFF00FF);
    gpu->stage().addChild(q);
    rt::Bitmap pic(32, 32, 0xFF00C0C0);
    // The upper half is half-transparent yellow and the lower half stays opaque, so the picture
    // tests blending as well as plain copying.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) pic.setPixel(x, y, 0x80FFFF00);
    auto img = std::make_shared<rt::Image>(rt::Texture::fromBitmap(pic));
    img->setPosition(300, 40);
    img->setScale(3);
    gpu->stage().addChild(img);
    ASSERT_TRUE(library
                    .loadText(R"({"symbols": [{"name": "Dot", "frames": 1, "shapes": [
                        {"type": "ellipse", "width": 80, "height": 80, "fill": "#FF00FF"}]}]})")
                    .ok);
    classic.root().add(library.create("Dot", "dot")).setPosition(100, 200);
    frame();
    const rt::DrawList& list = gpu->renderer().lastFrame();
    // The quad, the picture and the clip's dot: what the classic layer draws ends up in the same
    // list as the GPU stage's children.
    ASSERT_EQ(list.quads().size(), 3u);
    const rt::Bitmap shown = window->capture();
    const rt::Bitmap painted = rt::DrawListRasterizer::rasterize(list, 480, 320, 0xFF203040);
    ASSERT_EQ(shown.width(), 480);
    ASSERT_EQ(shown.height(), 320);
    // Away from the edges of each shape (where smoothing and sampling may differ), every pixel.
    const struct {
        // x1 and y1 are exclusive. The first box, for example, keeps 5 pixels inside the quad,
        // which covers 20 to 220 by 30 to 130. The last two boxes are bare background.
        int x0, y0, x1, y1;
    } regions[] = {
        {25, 35, 215, 125}, {305, 45, 390, 130}, {115, 215, 165, 265}, {0, 0, 480, 25}, {230, 150, 290, 310}};
    int worst = 0;
    for (const auto& r : regions)
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                worst = std::max(worst, channelGap(shown.pixel(x, y), painted.pixel(x, y)));
    // Blending and interpolation may round differently in the two painters, so a channel may be
    // off by up to 8 of 255.
    EXPECT_LE(worst, 8);
    // When the variable is set, the captured frame is also saved in that folder, to be looked at
    // by eye.
    if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR")) shown.savePng(std::string(dir) + "/window.png");
}

TEST_F(Window, OnlyTheTilesThatChangedArePaintedAgain) {
    auto still = std::make_shared<rt::Quad>(100, 100, 0x00FF00);
    auto mover = std::make_shared<rt::Quad>(10, 10, 0xFF0000);
    still->setPosition(200, 100);
    mover->setPosition(40, 40);
    gpu->stage().addChild(still);
    gpu->stage().addChild(mover);
    frame();
    EXPECT_EQ(window->lastPaintedPixels(), 480u * 320u) << "the first frame paints it all";
    // The count is taken after the first frame, so the checks below measure growth and do not
    // depend on how many presents came before.
    const uint64_t shown = window->framesPresented();
    frame();
    EXPECT_EQ(window->framesPresented(), shown) << "a frame like the last is not drawn again";
    mover->setX(45);  // within one 32 x 32 tile row: at most two tiles by one
    frame();
    EXPECT_EQ(window->framesPresented(), shown + 1);
    // The quad's old columns 40 to 49 and new ones 45 to 54 both lie in the tile from 32 to 64.
    // The bound of two tiles, 2048 pixels, leaves room for one more.
    EXPECT_LE(window->lastPaintedPixels(), uint64_t{2 * rt::SdlWindow::kTile} * rt::SdlWindow::kTile);
    EXPECT_GT(window->lastPaintedPixels(), 0u);
    const rt::Bitmap b = window->capture();
    // Column 46 is inside the quad at its new place, from 45 to 54; column 42 below belonged to
    // the old place alone.
    EXPECT_EQ(b.pixel(46, 45), 0xFFFF0000u);
    EXPECT_EQ(b.pixel(42, 45), 0xFF000000u) << "where the quad was";
    EXPECT_EQ(b.pixel(250, 150), 0xFF00FF00u) << "kept from the first frame";
}

// Within a changed tile only where commands came or went is painted, and every frame shows
// what the PNG painter paints: also when commands that stayed swap places, or when a command
// goes that has a twin (the same command drawn twice), where the pixels change outside any
// moved command's box.
TEST_F(Window, AChangedTileIsPaintedOnlyWhereCommandsCameOrWent) {
    gpu->stage().setColor(0x203040);
    // Adds a quad on top of what is already there, so the order of the calls is the drawing order.
    const auto quad = [&](double x, double y, double w, double h, uint32_t rgb, double alpha) {
        auto q = std::make_shared<rt::Quad>(w, h, rgb);
        q->setPosition(x, y);
        q->setAlpha(alpha);
        gpu->stage().addChild(q);
        return q;
    };
    // All in the tile from (64, 64) to (96, 96).
    auto low = quad(66, 66, 20, 20, 0xFF0000, 0.6);
    // It overlaps the red quad from (74, 74) to (86, 86). Both are see-through, so the colour
    // there depends on which is drawn first, and a missed swap would show.
    auto high = quad(74, 74, 20, 20, 0x00FF00, 0.6);
    auto mover = quad(88, 66, 4, 4, 0xFFFFFF, 1);
    const auto expectShown = [&](const char* what) { EXPECT_EQ(pixelsUnlikeThePngPainter(0xFF203040), 0u) << what; };
    frame();
    expectShown("the first frame");
    mover->setY(68);
    frame();
    expectShown("the small quad moved");
    // The quad is 4 wide and went from rows 66 to 69 to rows 68 to 71. Together that is rows 66 to
    // 71, so 4 x 6 = 24 pixels.
    EXPECT_EQ(window->lastPaintedPixels(), 4u * 6u) << "where it was and where it is";
    gpu->stage().swapChildren(low.get(), high.get());
    // The move happens in the same frame as the swap on purpose: its box, columns 88 to 91 and
    // rows 68 to 73, misses the overlap of the two big quads. Painting that box alone would leave
    // the old order on the screen.
    mover->setY(70);
    frame();
    expectShown("two quads that stayed swapped places");
    // With the order changed the whole tile is painted, 32 x 32 = 1024 pixels.
    EXPECT_EQ(window->lastPaintedPixels(), uint64_t{rt::SdlWindow::kTile} * rt::SdlWindow::kTile);
    auto twin = quad(66, 66, 20, 20, 0xFF0000, 0.6);
    frame();
    expectShown("a twin came");
    twin->removeFromParent();
    // Again the small quad's box lies away from the pixels that lose the twin, so the box alone
    // would not be enough.
    mover->setY(72);
    frame();
    expectShown("a quad with a twin went");
    mover->setY(74);
    frame();
    expectShown("the small quad moved again");
    // Rows 72 to 77 this time. After the frames that needed more, painting is back to the small
    // box, even though it now reaches into the green quad.
    EXPECT_EQ(window->lastPaintedPixels(), 4u * 6u);
}

// Frames in which a scaled picture stays under a moving sprite, while something drawn before
// it elsewhere changes every frame (a counter in a header): each frame shows what the PNG
// painter paints of it, the tiles under the sprite paint their still part once, and a change
// under the sprite is shown.
TEST_F(Window, TilesKeepTheirStillCommandsAndShowEveryFrameAsThePngPainterDoes) {
    gpu->stage().setColor(0x203040);
    rt::Bitmap pic(40, 30, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            pic.setPixel(x, y,
                         (x + y) % 9 == 0 ? 0x80FF8000u : 0xFF000000u | static_cast<uint32_t>(x * 6 << 16 | y * 8));
    auto counter = std::make_shared<rt::Quad>(30, 20, 0x00FF00);
    counter->setPosition(400, 10);
    auto ground = std::make_shared<rt::Image>(rt::Texture::fromBitmap(pic));
    // The fractional position and scale put texel borders between pixels. A tile painted by itself
    // must still sample the picture just as painting it in one go would. It covers about 40 to 332
    // by 60 to 279.
    ground->setPosition(40.5, 60.25);
    ground->setScale(7.3);
    auto mover = std::make_shared<rt::Image>(rt::Texture::fromBitmap(pic));
    mover->setPosition(100, 80);
    mover->setScale(1.37);
    gpu->stage().addChild(counter);
    gpu->stage().addChild(ground);
    gpu->stage().addChild(mover);
    const auto expectShown = [&](const char* what) { EXPECT_EQ(pixelsUnlikeThePngPainter(0xFF203040), 0u) << what; };
    frame();
    expectShown("the first frame");
    uint64_t backdrop = 0;
    for (int i = 1; i <= 8; ++i) {
        // The counter sits far from the sprite and is first in the list, so the list changes ahead
        // of the picture although nothing changes under the sprite.
        counter->setX(400 + i);
        mover->setY(80 + 3.6 * i);
        frame();
        expectShown("the sprite moved down");
        // The first two moves are left out of the sum, because the still part may have to be
        // painted then.
        if (i >= 3) backdrop += window->lastBackdropPixels();
    }
    // Without this check a sum of 0 would also pass if no tile kept a backdrop at all.
    EXPECT_GT(window->backdropTiles(), 0u);
    EXPECT_EQ(backdrop, 0u) << "the still part under the sprite is painted once";
    ground->setColor(0xC08040);
    // Part of the sprite, from row 60 down, still lies over the picture, so the tint is shown
    // together with a sprite in motion.
    mover->setY(40);
    frame();
    expectShown("the picture under the sprite tinted");
    backdrop = 0;
    for (int i = 1; i <= 3; ++i) {
        mover->setX(100 + 5 * i);
        frame();
        expectShown("the sprite moved right over the tinted picture");
        backdrop += window->lastBackdropPixels();
    }
    EXPECT_GT(backdrop, 0u) << "tiles whose still part changed paint it again";
}

TEST_F(Window, AnAtlasPicturesLiveInTheWindowOnlyOnceAndOnlyWhenDrawn) {
    const std::string dir = ::testing::TempDir();
    // The process id keeps the files of test programs running side by side apart.
    const std::string own = "window_" + std::to_string(::getpid());
    rt::Bitmap pic(64, 64, 0xFF3366CC);
    ASSERT_TRUE(pic.savePng(dir + "/" + own + "_drawn.png"));
    ASSERT_TRUE(pic.savePng(dir + "/" + own + "_unused.png"));
    auto drawn = rt::Texture::fromPngFileDeferred(dir + "/" + own + "_drawn.png");
    auto unused = rt::Texture::fromPngFileDeferred(dir + "/" + own + "_unused.png");
    ASSERT_TRUE(drawn && unused);
    // The image shows a 32 x 32 part of the 64 x 64 picture. The byte count below is that of the
    // whole picture, 64 x 64 x 4 = 16384, so the window holds the atlas and not the part.
    auto img = std::make_shared<rt::Image>(rt::Texture::fromTexture(drawn, rt::Rect(0, 0, 32, 32)));
    gpu->stage().addChild(img);
    frame();
    EXPECT_EQ(window->textureCount(), 1u);
    EXPECT_EQ(window->textureBytes(), 64u * 64u * 4u);
    EXPECT_FALSE(drawn->pixelsMade()) << "its own copy let go once the window holds one";
    EXPECT_FALSE(unused->pixelsMade());
    EXPECT_EQ(window->capture().pixel(10, 10), 0xFF3366CCu);
    // The PNG painter still finds the pixels: the texture makes them again.
    EXPECT_EQ(rt::DrawListRasterizer::rasterize(gpu->renderer().lastFrame(), 16, 16).pixel(5, 5), 0xFF3366CCu);
    // Gone from the stage and freed: the window lets its pixels go when it next looks its
    // pictures over, within kSweepFrames drawn frames (a moving quad has each frame drawn).
    img->removeFromParent();
    // Both the image, through its part, and the local pointer refer to the atlas, so both have to
    // let go before it can be freed.
    img.reset();
    drawn.reset();
    auto mover = std::make_shared<rt::Quad>(4, 4, 0xFF0000);
    gpu->stage().addChild(mover);
    for (uint64_t i = 0; i < rt::DrawListPainter::kSweepFrames; ++i) {
        mover->setX(static_cast<double>(i));
        frame();
    }
    EXPECT_EQ(window->textureCount(), 0u);
    EXPECT_EQ(window->textureBytes(), 0u);
    std::remove((dir + "/" + own + "_drawn.png").c_str());
    std::remove((dir + "/" + own + "_unused.png").c_str());
}

TEST_F(Window, AClickReachesTheGpuButtonUnderItAndAClipAboveTakesItsOwnPlace) {
    std::vector<std::string> phases;
    const auto button = touchButton(phases);
    ASSERT_TRUE(library
                    .loadText(R"({"symbols": [{"name": "Lid", "frames": 1, "shapes": [
                        {"type": "rect", "width": 50, "height": 50, "fill": "#0000FF"}]}]})")
                    .ok);
    rt::Clip& lid = classic.root().add(library.create("Lid", "lid"));
    // The lid covers 120 to 170 by 80 to 130 and the button 40 to 140 by 40 to 100. (60, 60) hits
    // the button alone, while (130, 90) lies on both.
    lid.setPosition(120, 80);  // over the button's right part
    int lidClicks = 0;
    lid.addEventListener(rt::ClipNode::CLICK, [&](rt::Event&) { ++lidClicks; });

    mouse(SDL_MOUSEBUTTONDOWN, 60, 60);
    frame();
    mouse(SDL_MOUSEMOTION, 70, 62);
    frame();
    mouse(SDL_MOUSEBUTTONUP, 70, 62);
    frame();
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(lidClicks, 0);

    phases.clear();
    // The press lands where the two overlap. The button must hear none of it, not even a began, or
    // one click would act twice.
    mouse(SDL_MOUSEBUTTONDOWN, 130, 90);
    frame();
    mouse(SDL_MOUSEBUTTONUP, 130, 90);
    frame();
    EXPECT_EQ(lidClicks, 1) << "the classic layer lies above the GPU list";
    EXPECT_TRUE(phases.empty());
}

TEST_F(Window, EachFrameTakesTheWindowsInputBeforeItsClipsAndHandlersRun) {
    std::vector<std::string> phases;
    const auto button = touchButton(phases);
    std::vector<std::string> seen;  // what the frame's own handlers find, in order
    const rt::Subscription handler =
        pulse.listen(rt::FramePulse::Phase::Frame, [&](double) { seen.push_back(std::to_string(phases.size())); });
    mouse(SDL_MOUSEBUTTONDOWN, 60, 60);
    // There is no pumpEvents here, unlike in frame(): the tick itself has to fetch the queued
    // events.
    pulse.tick();
    mouse(SDL_MOUSEBUTTONUP, 60, 60);
    pulse.tick();
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
    // The handler notes how many phases it finds. If input came after the handlers, the first note
    // would be 0 and not 1.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"})) << "the press is in before the frame's handlers";
}

TEST_F(Window, EscapeAndBackspaceAreTheBackKeyInPriorityOrder) {
    std::vector<std::string> heard;
    stage.addEventListener(rt::Stage::KEY_DOWN, [&](rt::Event& e) {
        heard.push_back("low " + std::to_string(e.dataAs<rt::KeyPress>()->keyCode));
    });
    stage.addEventListener(
        rt::Stage::KEY_DOWN,
        [&](rt::Event& e) {
            heard.push_back("high");
            // Preventing the default does not stop the other listeners: the lower one still hears
            // the key.
            e.preventDefault();
        },
        1);
    // The listener added last runs first because of its priority of 1. Escape and Backspace are
    // heard by both listeners, with the same key code; the letter a reaches neither.
    key(SDLK_ESCAPE);
    key(SDLK_BACKSPACE);
    key(SDLK_a);
    frame();
    const std::string back = std::to_string(rt::Stage::KEY_BACK);
    EXPECT_EQ(heard, (std::vector<std::string>{"high", "low " + back, "high", "low " + back}));
}

TEST_F(Window, MinimiseAndRestoreSendTheApplicationAwayAndBackAndCloseCallsTheHandler) {
    std::vector<std::string> seen;
    app.addEventListener(rt::Application::DEACTIVATE, [&](rt::Event&) { seen.push_back("deactivate"); });
    app.addEventListener(rt::Application::ACTIVATE, [&](rt::Event&) { seen.push_back("activate"); });
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    frame();
    EXPECT_FALSE(app.active());
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    frame();
    EXPECT_TRUE(app.active());
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate"}));
    // Neither minimising nor restoring may count as closing.
    EXPECT_EQ(closed, 0);
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    frame();
    EXPECT_EQ(closed, 1);
}

TEST_F(Window, AResizedWindowIsTheDevicesNewScreen) {
    int resized = 0;
    stage.addEventListener(rt::Stage::RESIZE, [&](rt::Event&) { ++resized; });
    SDL_SetWindowSize(window->handle(), 600, 400);
    // The event is pushed by hand so that the test does not depend on when the window system
    // reports the new size. SDL may report it too, hence at least one resize below and not exactly
    // one.
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    frame();
    EXPECT_EQ(stage.stageWidth(), window->drawableWidth());
    EXPECT_EQ(stage.fullScreenHeight(), window->drawableHeight());
    EXPECT_GE(resized, 1);
    // The 480 x 320 list fitted into the new drawable: a window point maps back into the stage.
    const rt::Point p = window->toStage(window->drawableWidth() / 2.0, window->drawableHeight() / 2.0);
    EXPECT_NEAR(p.x, 240, 1);
    EXPECT_NEAR(p.y, 160, 1);
}

TEST_F(Window, AWindowWiderThanTheStageShowsItCentredWithBlackBesideIt) {
    gpu->stage().setColor(0x203040);
    auto q = std::make_shared<rt::Quad>(40, 40, 0xFF0000);
    // At the stage's left edge the quad touches the black bar: it shows in window columns 60 to 99
    // and rows 100 to 139. The points below test both sides of these borders.
    q->setPosition(0, 100);
    gpu->stage().addChild(q);
    // Only the width grows. The height still allows no more than scale 1, so the 120 spare columns
    // are split into 60 on either side.
    SDL_SetWindowSize(window->handle(), 600, 320);
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    frame();
    ASSERT_EQ(window->drawableWidth(), 600);
    const rt::Bitmap b = window->capture();
    // The 480 x 320 list at scale 1, 60 pixels in from either side.
    for (const auto& [x, y, color] : {std::tuple{0, 10, 0xFF000000u},
                                      {59, 300, 0xFF000000u},
                                      {60, 10, 0xFF203040u},
                                      {539, 300, 0xFF203040u},
                                      {540, 10, 0xFF000000u},
                                      {599, 300, 0xFF000000u},
                                      {59, 110, 0xFF000000u},
                                      {60, 110, 0xFFFF0000u},
                                      {99, 139, 0xFFFF0000u},
                                      {100, 110, 0xFF203040u}})
        EXPECT_EQ(b.pixel(x, y), color) << x << ", " << y;
}

// Two text inputs on the stage: the left one at (20, 20), the right one at (220, 20), each
// 160 x 40.
struct WindowText : Window {
    std::shared_ptr<rt::TextInput> left = std::make_shared<rt::TextInput>();
    std::shared_ptr<rt::TextInput> right = std::make_shared<rt::TextInput>();
    std::vector<std::string> backs;

    void SetUp() override {
        Window::SetUp();
        // The skip in the base SetUp returns from that function alone. Without this check the code
        // below would use a null gpu.
        if (IsSkipped()) return;
        for (auto [input, x] : {std::pair{left, 20.0}, std::pair{right, 220.0}}) {
            input->setSize(160, 40);
            input->setPosition(x, 20);
            gpu->stage().addChild(input);
        }
        // Counts back keys, so a test can tell a key that edited text from one that also reached
        // the stage.
        stage.addEventListener(rt::Stage::KEY_DOWN, [&](rt::Event&) { backs.push_back("back"); });
    }
    // The focus is given up while the stage and the window still exist, since the inputs are
    // members and outlive both. left is null after the test that destroys it.
    void TearDown() override {
        if (left) left->clearFocus();
        if (right) right->clearFocus();
        Window::TearDown();
    }
};

TEST_F(WindowText, TextEntryRunsOnlyWhileAnInputHasTheFocusAndTypedTextGoesIntoThatInput) {
    EXPECT_FALSE(window->isTextEntryOn()) << "the window opens without text entry";
    // With no input focused the text has nowhere to go. It must not be kept for the input that
    // gets the focus later either, as the check for Héllo shows.
    typed("lost");
    frame();
    EXPECT_EQ(left->text(), "");
    EXPECT_EQ(right->text(), "");

    click(60, 40);
    ASSERT_TRUE(left->hasFocus());
    EXPECT_TRUE(window->isTextEntryOn());
    // Two commits in one frame are joined in order, and the two-byte é arrives as one character.
    typed("Hé");
    typed("llo");
    frame();
    EXPECT_EQ(left->text(), "Héllo");

    // The focus moves: text entry stays on and the typing follows it.
    click(260, 40);
    ASSERT_TRUE(right->hasFocus());
    EXPECT_TRUE(window->isTextEntryOn());
    typed("42");
    frame();
    EXPECT_EQ(left->text(), "Héllo");
    EXPECT_EQ(right->text(), "42");

    right->clearFocus();
    // No frame is run in between: text entry ends with the call that clears the focus.
    EXPECT_FALSE(window->isTextEntryOn());
    typed("x");
    frame();
    EXPECT_EQ(right->text(), "42");

    // An input that goes away with the focus takes text entry with it.
    left->setFocus();
    EXPECT_TRUE(window->isTextEntryOn());
    gpu->stage().removeChild(left.get());
    // The stage dropped its reference in the line above, so this releases the fixture's own. The
    // input is not told to clear its focus first.
    left.reset();
    EXPECT_FALSE(window->isTextEntryOn());
}

TEST_F(WindowText, EditingKeysEditTheFocusedInputAndAreTheBackKeyOnlyWithoutOne) {
    struct Case {
        const char* name;
        std::vector<SDL_Keycode> keys;
        // The text expected afterwards, starting from abcd with the caret behind the d.
        std::string text;
        int enters;
    };
    // Left then Backspace, for example, moves the caret from 4 to 3 and removes the c, leaving
    // abd. Home, Left, Delete shows the caret held at 0: the a goes and bcd remains.
    const std::vector<Case> cases{
        {"backspace deletes before the caret", {SDLK_BACKSPACE}, "abc", 0},
        {"left then backspace", {SDLK_LEFT, SDLK_BACKSPACE}, "abd", 0},
        {"home then delete", {SDLK_HOME, SDLK_DELETE}, "bcd", 0},
        {"home, right, end, backspace", {SDLK_HOME, SDLK_RIGHT, SDLK_END, SDLK_BACKSPACE}, "abc", 0},
        {"delete at the end does nothing", {SDLK_DELETE}, "abcd", 0},
        {"left past the start stays at it", {SDLK_HOME, SDLK_LEFT, SDLK_DELETE}, "bcd", 0},
        {"enter and the keypad's enter", {SDLK_RETURN, SDLK_KP_ENTER}, "abcd", 2},
    };
    for (const Case& c : cases) {
        // Text, focus and caret are set anew for each case, so no case depends on what the one
        // before it left behind.
        left->setText("abcd");
        left->setFocus();
        left->setCaretIndex(4);
        int enters = 0;
        const rt::ListenerId id = left->addEventListener(rt::KitEvents::ENTER, [&](rt::Event&) { ++enters; });
        backs.clear();
        // The keys are all queued before the one frame, so they must be handled in the order they
        // were pushed.
        for (SDL_Keycode k : c.keys) key(k);
        frame();
        // The listener refers to this round's enters. Left in place it would write to a variable
        // that is gone by the next round.
        left->removeEventListener(id);
        EXPECT_EQ(left->text(), c.text) << c.name;
        EXPECT_EQ(enters, c.enters) << c.name;
        EXPECT_TRUE(backs.empty()) << c.name << ": an editing key is no back key while an input has the focus";
    }
    // Escape is the back key also while typing; without a focused input Backspace is too.
    key(SDLK_ESCAPE);
    frame();
    // The list was emptied in the last round and stayed empty, so this one entry is Escape's.
    EXPECT_EQ(backs.size(), 1u);
    left->clearFocus();
    key(SDLK_BACKSPACE);
    frame();
    EXPECT_EQ(backs.size(), 2u);
    // Backspace as the back key leaves the unfocused input's text alone.
    EXPECT_EQ(left->text(), "abcd");
}

}  // namespace
