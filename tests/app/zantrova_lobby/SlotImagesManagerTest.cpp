/*
 * Checks the banners that the slot images manager makes for the lobby. Machines the host calls
 * internal get a plain image, while other valid ids get a tile that is grey with a load mark until
 * its game is stored. The host's answer sets a tile's first look, and setIsDownloaded() changes it
 * later for the live tiles of that slot. Owners record the calls around a change, and the GPU
 * context is lost and recreated to see the looks restored.
 */
#include <gtest/gtest.h>

#include "app/view/zantrova/lobby/IOnChangeDownloadSlotImageState.h"
#include "app/view/zantrova/lobby/SlotImagesManager.h"
#include "runtime/display/GpuContext.h"
#include "tests/app/zantrova_lobby/ColumnWorld.h"

namespace {

// Adds one letter per call, so a string shows both order and number: "be" is one complete change,
// and an empty string means none.
struct RecordingOwner : app::IOnChangeDownloadSlotImageState {
    std::string calls;
    void onBeginChangeSlotImageState() override { calls += "b"; }
    void onEndChangeSlotImageState() override { calls += "e"; }
};

class Banners : public columntest::ColumnWorld {
protected:
    std::unique_ptr<app::SlotImagesManager> manager;
    bool stored = false;
    struct StoringApi : columntest::FakeApi {
        // Points at the fixture's flag, so a test can flip the answer between two tiles.
        bool* stored = nullptr;
        bool isLoadedGameToDevice(int, const std::string&) override { return *stored; }
    } host;

    void SetUp() override {
        ColumnWorld::SetUp();
        // The id counter outlives a single test, and without the reset names such as slotImage0
        // would depend on the tests run before.
        app::ExternalSlotImage::resetIdCounterForTests();
        host.stored = &stored;
        manager = std::make_unique<app::SlotImagesManager>(&host, [](int32_t id) { return "m" + std::to_string(id); });
    }
    std::shared_ptr<app::ExternalSlotImage> tile(int32_t id, RecordingOwner* owner) {
        // The cast gives null for a plain banner as well as for no banner, so this helper suits
        // external ids only.
        return std::dynamic_pointer_cast<app::ExternalSlotImage>(manager->createSlotImage(id, owner));
    }
};

TEST_F(Banners, CompiledInMachinesGetAPlainBannerAndUnknownIdsNothing) {
    RecordingOwner owner;
    auto plain = manager->createSlotImage(0, &owner);
    ASSERT_TRUE(plain);
    EXPECT_STREQ(plain->kind(), "Image");
    manager->setIsDownloaded(0, false);
    EXPECT_EQ(plain->filter(), nullptr);
    EXPECT_EQ(owner.calls, "");
    // Valid ids run from 0 to 15, so 16 and -1 are the nearest ones outside on either side.
    EXPECT_EQ(manager->createSlotImage(16, &owner), nullptr);
    EXPECT_EQ(manager->createSlotImage(-1, &owner), nullptr);
    // Without the naming function an external slot gets no banner, while internal slot 0 does not
    // need it.
    app::SlotImagesManager noController(&host, nullptr);
    EXPECT_EQ(noController.createSlotImage(1, &owner), nullptr);
    EXPECT_TRUE(noController.createSlotImage(0, &owner));
}

TEST_F(Banners, ANotStoredBannerIsGreyedWithTheMarkCentredUntilStored) {
    RecordingOwner owner;
    auto t = tile(1, &owner);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getId(), "slotImage0");
    EXPECT_EQ(tile(3, nullptr)->getId(), "slotImage1");
    EXPECT_FALSE(t->isDownloaded());
    ASSERT_TRUE(t->slotImage() && t->loadImage());
    EXPECT_TRUE(t->slotImage()->filter());
    EXPECT_EQ(t->loadImage()->filter(), nullptr);
    EXPECT_EQ(t->loadImage()->x(), (t->slotImage()->width() - t->loadImage()->width()) / 2);
    EXPECT_EQ(t->loadImage()->y(), (t->slotImage()->height() - t->loadImage()->height()) / 2);
    EXPECT_EQ(owner.calls, "");  // the first look is no change
    manager->setIsDownloaded(1, true);
    EXPECT_TRUE(t->isDownloaded());
    EXPECT_EQ(t->slotImage()->filter(), nullptr);
    EXPECT_EQ(t->loadImage(), nullptr);
    EXPECT_EQ(owner.calls, "be");
    // Asking for the state already shown is no change, so the owner hears nothing more.
    manager->setIsDownloaded(1, true);
    EXPECT_EQ(owner.calls, "be");
}

TEST_F(Banners, EveryLiveTileOfTheSlotSwitchesAndADisposedOneNoLonger) {
    RecordingOwner a, b;
    auto first = tile(5, &a);
    auto second = tile(5, &b);
    auto other = tile(6, nullptr);
    EXPECT_EQ(manager->factory().liveCount(), 3u);
    manager->setIsDownloaded(5, true);
    EXPECT_TRUE(first->isDownloaded() && second->isDownloaded());
    EXPECT_FALSE(other->isDownloaded());
    second->dispose();
    EXPECT_EQ(manager->factory().liveCount(), 2u);
    manager->setIsDownloaded(5, false);
    EXPECT_FALSE(first->isDownloaded());
    // The second tile was disposed before the switch back, so its owner has just the first change
    // on record.
    EXPECT_EQ(b.calls, "be");
}

TEST_F(Banners, AfterAContextLossOnlyTheNotStoredBannersAreGreyedAgain) {
    RecordingOwner greyOwner, plainOwner;
    auto grey = tile(1, &greyOwner);
    // Flipped after the grey tile was made, so the two tiles start out different.
    stored = true;
    auto plain = tile(3, &plainOwner);
    ASSERT_TRUE(plain->isDownloaded());
    auto& context = gpu->context();
    context.lose();
    context.create();
    // Greying is redone on the new context and reported to the owner like any other change; the
    // stored tile has no filter to rebuild and stays silent.
    EXPECT_EQ(greyOwner.calls, "be");
    EXPECT_TRUE(grey->slotImage()->filter());
    EXPECT_TRUE(grey->loadImage());
    EXPECT_EQ(plainOwner.calls, "");
    EXPECT_EQ(plain->slotImage()->filter(), nullptr);
}

TEST_F(Banners, AStateAskedForWhileTheContextIsLostIsAppliedWhenItReturns) {
    RecordingOwner owner;
    auto t = tile(1, &owner);
    auto& context = gpu->context();
    context.lose();
    manager->setIsDownloaded(1, true);
    // The tile keeps its old state and holds the request in pendingState(), with no owner call
    // until the context is back.
    EXPECT_FALSE(t->isDownloaded());
    EXPECT_EQ(t->pendingState(), std::optional<bool>(true));
    EXPECT_EQ(owner.calls, "");
    context.create();
    EXPECT_TRUE(t->isDownloaded());
    EXPECT_EQ(t->loadImage(), nullptr);
    EXPECT_EQ(owner.calls, "be");
    // Tests that the optional is empty, not that it holds false: nothing is left to apply.
    EXPECT_FALSE(t->pendingState());
}

}  // namespace
