/*
 * Checks SdlAudio without listening to it: the tests write small WAV files, start them on numbered
 * channels and compare the samples that mix() returns. The Audio fixture collects the ids passed
 * to the end handler, so a test can tell a sound that played out from one that was stopped. The
 * decoder is tested by itself on WAV bytes held in memory.
 */
#include "runtime/window/SdlAudio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/sound/Sound.h"

namespace {

// A 16-bit PCM WAV of the samples at the rate.
std::string wav(const std::vector<int16_t>& samples, uint32_t rate = 44100, uint16_t channels = 1) {
    std::string b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    b += "RIFF";
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the data
    // header, then the samples. 100 mono samples give 36 + 200 = 236.
    u32(36 + dataBytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    b += "data";
    u32(dataBytes);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return b;
}

struct Audio : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tolvane-audio-" + std::to_string(::getpid()));
    std::vector<rt::SoundChannelId> ended;
    std::unique_ptr<rt::SdlAudio> audio;

    void SetUp() override {
        std::filesystem::create_directories(dir / "media");
        std::ofstream(dir / "media/quarter.wav", std::ios::binary) << wav(std::vector<int16_t>(100, 8192));
        std::ofstream(dir / "media/half.wav", std::ios::binary) << wav(std::vector<int16_t>(50, 16384));
        std::ofstream(dir / "media/broken.wav", std::ios::binary) << "RIFF....WAVEjunk";
        // The first folder does not exist, so the sounds are found only if the search goes on to
        // the second.
        audio = std::make_unique<rt::SdlAudio>(std::vector<std::filesystem::path>{dir / "none", dir});
        audio->setEndHandler([this](rt::SoundChannelId id) { ended.push_back(id); });
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(Audio, OverlappingSoundsAddUpAtTheirVolumesAndEndWhenPlayedOut) {
    audio->start(1, rt::Sound{"quarter", "media/quarter.wav", 0}, 1.0, 1);
    audio->start(2, rt::Sound{"half", "media/half.wav", 0}, 0.5, 1);
    const std::vector<int16_t> out = audio->mix(160);
    EXPECT_EQ(out[0], 16384);  // 0.25 + 0.5 at half volume
    EXPECT_EQ(out[49], 16384);
    EXPECT_EQ(out[50], 8192);  // the half sound has played out
    EXPECT_EQ(out[99], 8192);
    EXPECT_EQ(out[100], 0);
    // Both end within this one mix. Channel 2 runs out at frame 50 and channel 1 at frame 100, yet
    // 1 is listed first: the order is not that of running out.
    EXPECT_EQ(ended, (std::vector<rt::SoundChannelId>{1, 2}));
    EXPECT_EQ(audio->voices(), 0u);
}

TEST_F(Audio, MuteLoopsAndStopsShapeTheSamples) {
    audio->start(1, rt::Sound{"quarter", "media/quarter.wav", 0}, 1.0, 2);  // twice
    audio->start(2, rt::Sound{"half", "media/half.wav", 0}, 1.0, 0);        // until stopped
    audio->setVolume(2, 0);                                                 // the mute: heard at 0
    std::vector<int16_t> out = audio->mix(250);
    // Frame 150 lies in the second pass of the 100-frame sound; two passes end at frame 200.
    EXPECT_EQ(out[150], 8192);
    EXPECT_EQ(out[199], 8192);
    EXPECT_EQ(out[200], 0);
    EXPECT_EQ(ended, (std::vector<rt::SoundChannelId>{1}));
    audio->setVolume(2, 1);
    out = audio->mix(10);
    EXPECT_EQ(out[0], 16384) << "the endless one comes back at its volume";
    audio->stop(2);
    EXPECT_EQ(audio->mix(10)[0], 0);
    EXPECT_EQ(ended.size(), 1u) << "a stopped channel is not reported ended";
}

TEST_F(Audio, UnreadableSoundsAreSilentYetEndAfterTheirLength) {
    audio->start(1, rt::Sound{"broken", "media/broken.wav", 1}, 1.0, 1);  // 1 ms = 44 frames
    audio->start(2, rt::Sound{"missing", "media/missing.wav", 0}, 1.0, 1);
    const std::vector<int16_t> out = audio->mix(100);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(ended, (std::vector<rt::SoundChannelId>{1}));
    EXPECT_EQ(audio->voices(), 1u) << "no length known: silent until stopped";
}

TEST(AudioDecode, OtherRatesAndStereoBecomeMonoAtTheDevicesRate) {
    const auto slow = rt::SdlAudio::decodeWav(wav(std::vector<int16_t>(100, 3276), 22050));
    ASSERT_TRUE(slow.has_value());
    // Twice the rate doubles the frames: 100 at 22050 become 200 at 44100. 3276 / 32768 is just
    // under 0.1.
    EXPECT_EQ(slow->size(), 200u);
    EXPECT_NEAR((*slow)[150], 0.1, 1e-3);
    const auto stereo = rt::SdlAudio::decodeWav(wav({16384, 0, 16384, 0}, 44100, 2));
    ASSERT_TRUE(stereo.has_value());
    EXPECT_EQ(stereo->size(), 2u);
    // The four interleaved samples are two frames, and the channels are averaged: (0.5 + 0) / 2 =
    // 0.25.
    EXPECT_NEAR((*stereo)[0], 0.25, 1e-6);
    // Cut after the tag, cut before the fmt chunk's size with a huge RIFF size, and cut inside the
    // fmt chunk.
    for (std::string bad :
         {std::string("RIFF"), std::string("RIFF\xff\xff\xff\x7fWAVEfmt "), wav({1, 2}).substr(0, 30)})
        EXPECT_FALSE(rt::SdlAudio::decodeWav(bad).has_value());
}

}  // namespace
