/*
 * Drives AvatarLoader through a real HTTP client and a loopback server on one event loop, so a
 * fetch moves on only while a test pumps that loop. The fixture hands the network to the loader
 * through a static setter and empties its static cache before and after each test, so neither
 * carries over. Tests put controls on the stage, set a source, pump until they are loaded or idle,
 * and then compare the shown texture, the cached bitmaps and the requests counted by the server.
 * Some then clear the cache or lose the GPU context, to show which pixels survive.
 */
#include "app/view/elements/AvatarLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/Assets.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/net/HttpClient.h"
#include "runtime/sound/SoundMixer.h"
#include "tests/support/GeneratedAssets.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Pump.h"

namespace {

using app::AvatarLoader;

// Makes a picture of a single colour and returns its PNG bytes as a string, the form in which the
// server replies take their body.
std::string png(int w, int h, uint32_t argb) {
    const auto bytes = rt::Bitmap(w, h, argb).encodePng();
    return std::string(bytes.begin(), bytes.end());
}

// A photo server on loopback: "/red.png" and "/blue.png" are pictures (of different sizes),
// "/text" is no picture, "/missing" a 404. Every request is counted by path.
struct AvatarLoaderTest : ::testing::Test {
    // Shared by the whole suite, because the generated assets are loaded with it once and not for
    // each test.
    static inline rt::SoundMixer mixer;
    static void SetUpTestSuite() { testsupport::GeneratedAssets::load(mixer); }
    static void TearDownTestSuite() { testsupport::GeneratedAssets::unload(); }

    // Members are built in this order and destroyed in reverse. The pulse, the client and the
    // server are each handed the loop, so it has to be declared before them.
    rt::SystemClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    rt::GpuRuntime gpu{pulse};
    rt::HttpClient http{loop};
    testsupport::LoopbackHttpServer server{loop.io(), [this](const testsupport::HttpRecord& r) {
                                               // Counted before the path is matched, so a path that
                                               // ends in the 404 is counted too.
                                               ++asked[r.target];
                                               if (r.target == "/red.png")
                                                   return testsupport::HttpReply::text(200, png(6, 4, 0xFFFF0000));
                                               if (r.target == "/blue.png")
                                                   return testsupport::HttpReply::text(200, png(5, 5, 0xFF0000FF));
                                               if (r.target == "/text")
                                                   return testsupport::HttpReply::text(200, "no picture here");
                                               return testsupport::HttpReply::text(404, "missing");
                                           }};
    // Filled by the server's handler. Reading a path that was never requested gives 0, which the
    // test without a network relies on.
    std::map<std::string, int> asked;

    void SetUp() override {
        // Without the default picture, showsStandIn could compare one null texture with another
        // and prove nothing.
        ASSERT_TRUE(app::Assets::getInstance().getTournamentDefaultAvatar()) << "generated resources missing";
        AvatarLoader::clearCash();
        AvatarLoader::setNetwork(&http, &loop);
    }
    void TearDown() override {
        AvatarLoader::clearCash();
        // The loader keeps these pointers statically, while the client and the loop die with the
        // fixture, so they are taken back here.
        AvatarLoader::setNetwork(nullptr, nullptr);
    }

    // The stage holds the control as well as the caller, so dropping the returned pointer alone
    // does not free it.
    std::shared_ptr<AvatarLoader> control() {
        auto c = std::make_shared<AvatarLoader>();
        gpu.stage().addChild(c);
        return c;
    }
    // Both halves matter: the texture must be the very default object, and the control must not
    // count it as a loaded photo.
    bool showsStandIn(const AvatarLoader& c) {
        return c.texture() == app::Assets::getInstance().getTournamentDefaultAvatar() && !c.isLoaded();
    }
    // Only for addresses that yield a picture. A failed fetch never makes isLoaded true, so the
    // wait would end in a failed assertion.
    void loadFully(AvatarLoader& c, const std::string& path) {
        c.setSource(server.url(path));
        ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return c.isLoaded(); }));
    }
    // Runs the loop until nothing is fetched any more.
    void settle(AvatarLoader& c) {
        // Waits on isLoading rather than isLoaded, so it also ends when the fetch fails.
        ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return !c.isLoading(); }));
    }
    // Gives 0 when there is no texture, no pixels or no content after a lost context. The test
    // photos are opaque, so a photo on show cannot read as 0.
    static uint32_t shownPixel(const AvatarLoader& c) {
        const auto pixels = c.texture() ? c.texture()->pixels() : nullptr;
        return pixels && c.texture()->hasContent() ? pixels->pixel(0, 0) : 0;
    }
};

TEST_F(AvatarLoaderTest, AFetchedPhotoReplacesTheStandInAndIsCachedAsACopy) {
    auto c = control();
    EXPECT_TRUE(showsStandIn(*c));
    const double w = c->width(), h = c->height();
    int completes = 0;
    c->addEventListener(AvatarLoader::COMPLETE, [&](rt::Event&) { ++completes; });
    c->setSource(server.url("/red.png"));
    EXPECT_TRUE(showsStandIn(*c));  // meanwhile
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return c->isLoaded(); }));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(c->showsCachedBitmap());
    EXPECT_EQ(c->texture()->nativeWidth(), 6);
    EXPECT_EQ(shownPixel(*c), 0xFFFF0000u);
    // The control keeps its size; the cache holds a copy, not the control's own bitmap.
    EXPECT_DOUBLE_EQ(c->width(), w);
    EXPECT_DOUBLE_EQ(c->height(), h);
    const auto cached = AvatarLoader::getCashed(server.url("/red.png"));
    ASSERT_TRUE(cached);
    EXPECT_NE(cached.get(), c->getBitmap().get());
    EXPECT_EQ(cached->pixel(0, 0), 0xFFFF0000u);
}

TEST_F(AvatarLoaderTest, ACachedPhotoShowsInTheSameCallWithoutAFetchOrTheStandIn) {
    auto first = control();
    loadFully(*first, "/red.png");
    ASSERT_EQ(asked["/red.png"], 1);

    auto second = control();
    int completes = 0;
    // The listener has to be there before the source is set, because a cached photo raises
    // COMPLETE inside setSource.
    second->addEventListener(AvatarLoader::COMPLETE, [&](rt::Event&) { ++completes; });
    second->setSource(server.url("/red.png"));
    EXPECT_TRUE(second->isLoaded());
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(second->showsCachedBitmap());
    EXPECT_EQ(second->getBitmap(), AvatarLoader::getCashed(server.url("/red.png")));
    EXPECT_EQ(shownPixel(*second), 0xFFFF0000u);
    EXPECT_FALSE(second->isLoading());
    settle(*second);
    EXPECT_EQ(asked["/red.png"], 1);
    // The address already shown changes nothing.
    second->setSource(server.url("/red.png"));
    EXPECT_EQ(completes, 1);
}

TEST_F(AvatarLoaderTest, FailuresKeepTheStandInAndCacheNothing) {
    // Two ways to fail: a 200 whose body is no picture, and a 404.
    for (const char* path : {"/text", "/missing"}) {
        SCOPED_TRACE(path);
        auto c = control();
        c->setSource(server.url(path));
        settle(*c);
        EXPECT_EQ(asked[path], 1);
        EXPECT_TRUE(showsStandIn(*c));
        EXPECT_FALSE(c->getBitmap());
        EXPECT_EQ(AvatarLoader::cashAddressCount(), 0u);
    }
    // Addresses that are not http or https are never asked for.
    auto c = control();
    c->setSource("file:///etc/passwd");
    settle(*c);
    EXPECT_TRUE(showsStandIn(*c));
    EXPECT_EQ(AvatarLoader::cashAddressCount(), 0u);
}

TEST_F(AvatarLoaderTest, ANewSourceEndsTheRunningFetchAndNoneShowsTheStandIn) {
    auto c = control();
    c->setSource(server.url("/red.png"));
    // The loop has not run since the first source was set, so the red photo cannot have arrived
    // yet.
    c->setSource(server.url("/blue.png"));
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return c->isLoaded(); }));
    settle(*c);
    EXPECT_EQ(shownPixel(*c), 0xFF0000FFu);
    EXPECT_EQ(c->getSource(), server.url("/blue.png"));
    c->setSource(std::nullopt);
    EXPECT_TRUE(showsStandIn(*c));
    EXPECT_FALSE(c->getBitmap());
}

TEST_F(AvatarLoaderTest, TwoControlsFetchingOneAddressLeaveTheLaterCopyAndClearingDropsBoth) {
    auto a = control();
    auto b = control();
    a->setSource(server.url("/red.png"));
    b->setSource(server.url("/red.png"));
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return a->isLoaded() && b->isLoaded(); }));
    // Neither photo had arrived when the sources were set, so the cache could serve neither
    // control and both went to the server. The cache then counts one address but two copies.
    EXPECT_EQ(asked["/red.png"], 2);
    EXPECT_EQ(AvatarLoader::cashAddressCount(), 1u);
    EXPECT_EQ(AvatarLoader::cashCopyCount(), 2u);
    // A weak pointer watches the copy without keeping it alive, so its expiry proves that the
    // cache held the last reference.
    std::weak_ptr<const rt::Bitmap> latest = AvatarLoader::getCashed(server.url("/red.png"));
    AvatarLoader::clearCash();
    EXPECT_EQ(AvatarLoader::cashAddressCount(), 0u);
    EXPECT_EQ(AvatarLoader::cashCopyCount(), 0u);
    // Nobody shows the cache's copies: clearing frees them.
    EXPECT_TRUE(latest.expired());
    // Each control fetched the photo itself and shows a bitmap of its own, which clearing does not
    // touch.
    EXPECT_EQ(shownPixel(*a), 0xFFFF0000u);
}

TEST_F(AvatarLoaderTest, ClearingNeverFreesAPhotoStillOnScreen) {
    auto fetcher = control();
    loadFully(*fetcher, "/red.png");
    auto shower = control();
    shower->setSource(server.url("/red.png"));
    ASSERT_TRUE(shower->showsCachedBitmap());
    std::weak_ptr<const rt::Bitmap> held = shower->getBitmap();

    AvatarLoader::clearCash();
    // The cache has dropped its reference, and the one held by the control keeps the bitmap alive.
    ASSERT_FALSE(held.expired());
    EXPECT_EQ(held.lock()->pixel(0, 0), 0xFFFF0000u);
    ASSERT_TRUE(gpu.renderer().renderFrame());  // drawn from memory the sanitizer would catch if freed
    EXPECT_EQ(shownPixel(*shower), 0xFFFF0000u);

    // Letting the control go lets the bitmap go.
    shower->removeFromParent(true);
    // Both owners must let go: the stage did so by the removal, the test does so by this reset.
    shower.reset();
    EXPECT_TRUE(held.expired());
    // The next control set to that address fetches it again.
    auto again = control();
    loadFully(*again, "/red.png");
    // One request by the first control and one by the last; the control between them was served
    // from the cache.
    EXPECT_EQ(asked["/red.png"], 2);
}

TEST_F(AvatarLoaderTest, AfterALostContextCachedPhotosComeBackAndClearedOnesGoEmpty) {
    auto red = control();
    loadFully(*red, "/red.png");
    auto blue = control();
    loadFully(*blue, "/blue.png");
    auto fromCash = control();
    fromCash->setSource(server.url("/blue.png"));
    ASSERT_TRUE(fromCash->showsCachedBitmap());

    gpu.context().lose();
    EXPECT_FALSE(red->texture()->hasContent());
    gpu.context().create();
    // The pixels are back although the loop was not pumped in between, so they cannot come from a
    // new fetch.
    EXPECT_EQ(shownPixel(*red), 0xFFFF0000u);
    EXPECT_EQ(shownPixel(*blue), 0xFF0000FFu);
    EXPECT_EQ(shownPixel(*fromCash), 0xFF0000FFu);

    AvatarLoader::clearCash();
    gpu.context().lose();
    gpu.context().create();
    for (const auto* c : {red.get(), blue.get(), fromCash.get()}) {
        // With the cache emptied there is nothing to refill the textures from, even for the
        // control that took its bitmap from the cache.
        EXPECT_FALSE(c->texture()->hasContent());
        EXPECT_EQ(shownPixel(*c), 0u);
    }
    // The stand-in is the atlas's and comes back with it.
    auto standIn = control();
    gpu.context().lose();
    gpu.context().create();
    EXPECT_TRUE(showsStandIn(*standIn));
}

TEST_F(AvatarLoaderTest, WithoutANetworkAFetchFailsAndTheStandInStays) {
    // Only the client is missing. The loop stays, so that a failure can still be reported through
    // it.
    AvatarLoader::setNetwork(nullptr, &loop);
    auto c = control();
    c->setSource(server.url("/red.png"));
    loop.poll();
    settle(*c);
    EXPECT_TRUE(showsStandIn(*c));
    EXPECT_EQ(asked["/red.png"], 0);
}

}  // namespace
