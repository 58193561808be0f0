// The loading object and the application object's activation on the running client: making
// the application object by name, the activation path that loading-screen changes run again,
// the retries while the GPU context is lost, turning to landscape and the system bars.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/view/IOnRuntimeApp.h"
#include "app/view/Preloader.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"
#include "tests/support/ScriptedImmersive.h"

namespace lobbyclient {
namespace {

struct RuntimeCounter final : app::IOnRuntimeApp {
    int activations = 0;
    int deactivations = 0;
    void onActivate() override { ++activations; }
    void onDeactivate() override { ++deactivations; }
};

class LoadingObjectTest : public LobbyClientTest {
protected:
    RuntimeCounter counter;
    void TearDown() override {
        // The client was given a pointer to the counter, so the counter is taken off before the
        // base class destroys the client. client is null when the application object was never
        // made.
        if (client) client->removeRuntimeListener(&counter);
        LobbyClientTest::TearDown();
    }
    // Called after the start, so that activations during the start are not counted; it needs a
    // made client.
    void listen() { client->addRuntimeListener(&counter); }
};

TEST_F(LoadingObjectTest, TheApplicationObjectIsMadeByItsRegisteredNameOnceTheContentHasLoaded) {
    EXPECT_TRUE(app::Preloader::Registry::getDefinitionByName(app::Preloader::APPLICATION_CLASS));
    EXPECT_FALSE(app::Preloader::Registry::getDefinitionByName("Velmorin2"));
    // startClient() is not used here, because it expects the application object after the first
    // frame; at 40 of 100 even three frames make none.
    stage.setContentProgress(40, 100);
    loadingObject = std::make_unique<app::Preloader>(headless(), settings(), options());
    for (int i = 0; i < 3; ++i) pulse.tick();
    EXPECT_EQ(loadingObject->application(), nullptr);
    EXPECT_EQ(app::Velmorin::instance(), nullptr);
    stage.setContentProgress(100, 100);
    pulse.tick();
    // Set by hand, as startClientWith() would do, so that TearDown() finds the client; no
    // automation is attached.
    client = loadingObject->application();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(app::Velmorin::instance(), client);
    // The application object stands in the loading object, above its picture and text line.
    rt::Clip& inside = loadingObject->clip();
    ASSERT_EQ(inside.numChildren(), 3u);
    EXPECT_EQ(inside.getChildAt(0), loadingObject->getLoadObject());
    EXPECT_EQ(inside.getChildAt(1), loadingObject->getTextField());
    EXPECT_EQ(inside.getChildAt(2), &client->clip());
    // Once loaded, the background no longer ends the application.
    application.deactivate();
    EXPECT_FALSE(application.exiting());
    EXPECT_TRUE(loadingObject->isActivate()) << "the flag keeps its value once loaded";
}

TEST_F(LoadingObjectTest, OnALargeScreenTheApplicationObjectHalvesThePicturesContainerWhichStillCoversIt) {
    // The size is set before the start, since the container is scaled when the application object
    // is made.
    stage.setFullScreenSize(2560, 1440);
    stage.setSize(2560, 1440);
    startClient();
    const rt::Clip* container = loadingObject->getLoadObject();
    ASSERT_NE(container, nullptr);
    ASSERT_NE(loadingObject->getPicture(), nullptr);
    EXPECT_DOUBLE_EQ(container->scaleX(), app::Preloader::LARGE_SCREEN_FACTOR);
    // Global bounds include the container's scale, so the scaled container must still measure at
    // least 2560 by 1440 on the stage.
    const rt::ArtRect cover = container->globalBounds();
    EXPECT_GE(cover.width, 2560);
    EXPECT_GE(cover.height, 1440);
    const rt::ArtRect picture = loadingObject->getPicture()->globalBounds();
    // The picture's middle lies at 1280, half of the 2560 wide stage, and its lower edge must not
    // reach past the top of the text line; the small tolerance takes up rounding.
    EXPECT_NEAR(picture.x + picture.width / 2, 1280, 1e-6);
    EXPECT_LE(picture.y + picture.height, loadingObject->getTextField()->y() + 1e-6);
    client->removeLoadBitmap();
    EXPECT_EQ(client->getLoadObject(), nullptr);
    EXPECT_EQ(loadingObject->getPicture(), nullptr);
}

TEST_F(LoadingObjectTest, EachLoadingScreenChangeRunsTheActivationPathAgainUntilTheScreenIsGone) {
    startClient();
    listen();
    ASSERT_FALSE(client->isLoadRemoved());
    client->setLoadingVisible(false);
    EXPECT_EQ(counter.activations, 1);
    EXPECT_FALSE(client->isLoadingOnScreen());
    client->setLoadingVisible(true);
    EXPECT_EQ(counter.activations, 2);
    EXPECT_TRUE(client->isLoadingOnScreen());
    // The removal runs it before and after taking the picture away, sets the stage colour and
    // lets the stage turn with the device again.
    stage.setColor(0);
    // Turned off first, so that finding it on again proves the removal did it.
    stage.setAutoOrients(false);
    client->removeLoadBitmap();
    // Two from the visibility changes above and two from the removal.
    EXPECT_EQ(counter.activations, 4);
    EXPECT_TRUE(client->isLoadRemoved());
    EXPECT_EQ(stage.color(), app::Preloader::STAGE_COLOR);
    EXPECT_TRUE(stage.autoOrients());
    EXPECT_EQ(client->preloader().getLoadObject(), nullptr);
    // Gone: the loading-screen operations change nothing more.
    client->setLoadingVisible(true);
    client->removeLoadBitmap();
    client->setLoadText("Login...");
    EXPECT_EQ(counter.activations, 4);
    EXPECT_EQ(client->loadText(), "");
    EXPECT_EQ(counter.deactivations, 0);
}

TEST_F(LoadingObjectTest, AnActivationWaitsForAValidContextAndADeactivationEndsTheWait) {
    startClient();
    // With the loading screen gone, so that only the platform's activations count.
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(client->isLoadRemoved());
    listen();
    application.deactivate();
    setContextValid(false);
    application.activate();
    EXPECT_EQ(counter.activations, 0);
    // The wait moves with the loop's clock: two intervals pass with the context lost, then the
    // third finds it valid and tells the listeners.
    loop.advance(app::Velmorin::ACTIVATE_RETRY_MS);
    loop.advance(app::Velmorin::ACTIVATE_RETRY_MS);
    EXPECT_EQ(counter.activations, 0);
    setContextValid(true);
    loop.advance(app::Velmorin::ACTIVATE_RETRY_MS);
    EXPECT_EQ(counter.activations, 1) << "the first retry that finds the context valid";
    loop.advance(5 * app::Velmorin::ACTIVATE_RETRY_MS);
    EXPECT_EQ(counter.activations, 1);

    // In the background the GPU display list stops; a wait cut short by it tells nobody.
    application.deactivate();
    setContextValid(false);
    application.activate();
    application.deactivate();
    // One deactivation from before the first wait, one before the context was lost again and one
    // that cut the second wait short. Each is told, though the activation before the last never
    // was.
    EXPECT_EQ(counter.deactivations, 3);
    EXPECT_FALSE(client->gpu().isStarted());
    EXPECT_FALSE(client->isValid3DContext());
    setContextValid(true);
    // Had the deactivation left the retry running, one of these five intervals would find the
    // context valid and raise the count to 2.
    loop.advance(5 * app::Velmorin::ACTIVATE_RETRY_MS);
    EXPECT_EQ(counter.activations, 1);
    EXPECT_FALSE(client->isValid3DContext()) << "stopped until the next activation";
    application.activate();
    EXPECT_TRUE(client->gpu().isStarted());
    EXPECT_EQ(counter.activations, 2);
    // Exiting stops it too.
    application.exit();
    EXPECT_FALSE(client->gpu().isStarted());
}

TEST_F(LoadingObjectTest, RotateTurnsAPortraitDeviceToLandscape) {
    startClient();
    using O = rt::Stage::Orientation;
    struct Case {
        int fullWidth, fullHeight;
        O device;
        O expected;
        bool landscapeKept;
    };
    // On a 640 by 1136 screen the stage turns against a device lying on its side: RotatedRight
    // gives RotatedLeft and the reverse. Default and UpsideDown pass through as they are, and the
    // ratio is still fixed to landscape.
    const Case cases[] = {
        {640, 1136, O::Default, O::Default, true},
        {640, 1136, O::RotatedRight, O::RotatedLeft, true},
        {640, 1136, O::RotatedLeft, O::RotatedRight, true},
        {640, 1136, O::UpsideDown, O::UpsideDown, true},
        // Already landscape: nothing changes.
        {1136, 640, O::RotatedRight, O::Default, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fullWidth) + " by " + std::to_string(c.fullHeight));
        // Each row starts from the same stage, because rotate() changes its orientation and ratio;
        // in the last row these starting values are what must remain.
        stage.setOrientation(O::Default);
        stage.setAspectRatio(rt::Stage::AspectRatio::Any);
        stage.setFullScreenSize(c.fullWidth, c.fullHeight);
        stage.setDeviceOrientation(c.device);
        app::Velmorin::rotate();
        EXPECT_EQ(stage.orientation(), c.expected);
        EXPECT_EQ(stage.aspectRatio(),
                  c.landscapeKept ? rt::Stage::AspectRatio::Landscape : rt::Stage::AspectRatio::Any);
    }
    stage.setFullScreenSize(960, 640);
}

TEST_F(LoadingObjectTest, TheSystemBarsHideOnlyWhenTheImmersiveModeHasSomethingToGive) {
    // The test keeps a share of the object the client gets, so it can change what it reports while
    // the client runs.
    auto immersive = std::make_shared<testsupport::ScriptedImmersive>();
    immersive->width = 1136;
    immersive->height = 640;
    app::Velmorin::Options o = options();
    o.immersive = immersive;
    startClientWith(o);
    EXPECT_TRUE(immersive->on) << "applied when the application object is made";
    using D = rt::Stage::DisplayState;
    struct Case {
        const char* what;
        D state;
        bool supported;
        int width, height;
        bool alreadyOn;
        bool hidden;
    };
    // The screen is 960 by 640 in every row. A size of 1136 by 640 or 960 by 700 differs in one
    // direction, which is enough; a width of 0 counts as unknown and not as a difference.
    const Case cases[] = {
        {"a larger immersive screen", D::Normal, true, 1136, 640, false, true},
        {"only the height differs", D::Normal, true, 960, 700, false, true},
        {"already full screen", D::FullScreenInteractive, true, 1136, 640, false, false},
        {"no immersive facility", D::Normal, false, 1136, 640, false, false},
        {"immersive size unknown", D::Normal, true, 0, 640, false, false},
        {"the same size", D::Normal, true, 960, 640, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.setFullScreenSize(960, 640);
        stage.setDisplayState(c.state);
        immersive->supported = c.supported;
        immersive->width = c.width;
        immersive->height = c.height;
        // Off before the call in these rows, so finding it on means this very call hid the bars.
        immersive->on = c.alreadyOn;
        app::Preloader::setFullScreenButtonsState();
        EXPECT_EQ(immersive->on, c.hidden);
    }
    // Every platform activation applies it too.
    stage.setDisplayState(D::Normal);
    // The last row left 960 by 640, where hiding gains nothing; 1136 makes the size differ again,
    // with the height still 640.
    immersive->width = 1136;
    immersive->supported = true;
    immersive->on = false;
    application.deactivate();
    EXPECT_FALSE(immersive->on);
    application.activate();
    EXPECT_TRUE(immersive->on);
}

}  // namespace
}  // namespace lobbyclient
