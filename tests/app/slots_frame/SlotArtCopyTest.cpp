// The worlds share one reading of the slot art: each must start from the art as the files give
// it, whatever an earlier world did to its own copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/view/zantrova/SlotArt.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace {

struct SlotArtCopy : slottest::SlotWorld {};

TEST_F(SlotArtCopy, AWorldsChangesStayOutOfTheNextWorldsCopy) {
    const std::vector<std::string> symbols = library.names();
    const std::vector<std::string> soundNames = mixer.sounds().names();
    ASSERT_FALSE(symbols.empty());
    ASSERT_FALSE(soundNames.empty());

    // The copy is what reading the files gives.
    rt::SoundMixer readMixer;
    rt::ClipLibrary read{&readMixer};
    ASSERT_TRUE(app::SlotArt::load(read, slottest::artDir()));
    EXPECT_EQ(symbols, read.names());
    EXPECT_EQ(soundNames, readMixer.sounds().names());

    // This world loads a symbol with a sound of its own, drops a sound and the atlas.
    ASSERT_TRUE(library
                    .loadText(R"({"sounds": [{"name": "copy_test_ping"}],
                                  "symbols": [{"name": "CopyTestOwn", "frames": 2, "sounds": {"2": "copy_test_ping"}}]})",
                              "copy test")
                    .ok);
    ASSERT_TRUE(mixer.sounds().remove(soundNames.front()));
    ASSERT_TRUE(library.images().removeAtlas("slots0"));
    ASSERT_TRUE(library.has("CopyTestOwn"));

    // The next world's copy has none of that.
    rt::SoundMixer nextMixer;
    rt::ClipLibrary next{&nextMixer};
    std::string error;
    ASSERT_TRUE(slottest::copySlotArt(next, nextMixer, &error)) << error;
    EXPECT_EQ(next.names(), symbols);
    EXPECT_EQ(nextMixer.sounds().names(), soundNames);
    EXPECT_FALSE(next.has("CopyTestOwn"));
    EXPECT_NE(next.images().getAtlas("slots0"), nullptr);
    // Its clips play on its own mixer, which knows the dropped sound.
    EXPECT_EQ(next.soundMixer(), &nextMixer);
    EXPECT_TRUE(nextMixer.sounds().has(soundNames.front()));
}

}  // namespace
