/*
 * Plays sounds through a mixer whose backend records instead of making noise. The mixer hands out
 * channels and passes their starts, volumes and stops to the recorder, whose entries the tests
 * compare with the state of the channels. A manual clock drives the end of sounds with a known
 * length, so timing is exact to the millisecond.
 */
#include "runtime/sound/SoundMixer.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/sound/SoundRecorder.h"
#include "tests/support/TraceCapture.h"

namespace {

using Kind = rt::SoundRecorder::Kind;

// The mixer is declared after the loop, so it and the recorder it owns are destroyed while the
// loop still exists.
struct MixerFixture : ::testing::Test {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::SoundMixer mixer;
    // Only a view of the recorder: the mixer owns it, and the pointer is valid as long as the
    // mixer keeps this backend.
    rt::SoundRecorder* rec = nullptr;

    MixerFixture() {
        auto r = std::make_unique<rt::SoundRecorder>(loop);
        // Taken before the move, which leaves r empty.
        rec = r.get();
        mixer.setBackend(std::move(r));
        // The last value is the length in milliseconds; 0 means it is not known, and such a sound
        // does not end by itself.
        mixer.sounds().add({"click", "click.wav", 100});
        mixer.sounds().add({"music", "music.wav", 0});
    }
};

TEST_F(MixerFixture, PlayRecordsNameVolumeAndTime) {
    loop.advance(250);
    auto ch = mixer.play("click", 0.5);
    ASSERT_NE(ch, nullptr);
    EXPECT_TRUE(ch->isPlaying());
    ASSERT_EQ(rec->entries().size(), 1u);
    const auto& e = rec->entries()[0];
    EXPECT_EQ(e.kind, Kind::Play);
    EXPECT_EQ(e.name, "click");
    EXPECT_DOUBLE_EQ(e.volume, 0.5);
    EXPECT_EQ(e.timeMs, 250);
    EXPECT_EQ(e.channel, ch->id());
}

TEST_F(MixerFixture, UnknownSoundPlaysNothingAndSaysSo) {
    testsupport::TraceCapture trace;
    EXPECT_EQ(mixer.play("nope"), nullptr);
    EXPECT_EQ(rec->playCount(), 0u);
    EXPECT_TRUE(trace.contains("nope"));
}

TEST_F(MixerFixture, GlobalVolumeZeroSilencesRunningAndNewChannelsUntilItReturns) {
    // A play count of 0 repeats the sound until it is stopped.
    auto music = mixer.play("music", 0.8, 0);
    mixer.setVolume(0);
    EXPECT_TRUE(mixer.isMuted());
    EXPECT_DOUBLE_EQ(rec->active().at(music->id()).volume, 0.0);
    // A channel started while muted still exists and plays; it is only handed to the backend at
    // volume 0.
    auto click = mixer.play("click", 1);
    EXPECT_DOUBLE_EQ(rec->entries(Kind::Play).back().volume, 0.0);
    EXPECT_DOUBLE_EQ(click->effectiveVolume(), 0.0);
    // The channel keeps its own volume; only what is heard went to 0.
    EXPECT_DOUBLE_EQ(music->volume(), 0.8);
    mixer.setVolume(1);
    EXPECT_DOUBLE_EQ(rec->active().at(music->id()).volume, 0.8);
}

TEST_F(MixerFixture, ChannelVolumeIsScaledByTheGlobalVolume) {
    mixer.setVolume(0.5);
    auto ch = mixer.play("music", 1, 0);
    EXPECT_DOUBLE_EQ(rec->entries(Kind::Play).back().volume, 0.5);
    ch->setVolume(0.2);
    // The backend gets the product of both volumes: 0.2 * 0.5 = 0.1.
    EXPECT_DOUBLE_EQ(rec->entries(Kind::Volume).back().volume, 0.1);
    ch->setVolume(7);  // clamped
    EXPECT_DOUBLE_EQ(ch->volume(), 1.0);
}

TEST_F(MixerFixture, StopAllStopsEveryChannelOnce) {
    auto a = mixer.play("music", 1, 0);
    auto b = mixer.play("click");
    mixer.stopAll();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(mixer.playingCount(), 0u);
    EXPECT_EQ(rec->entries(Kind::Stop).size(), 2u);
    // Stopping again, by channel or by mixer, must add no further entries to the two recorded
    // above.
    a->stop();
    mixer.stopAll();
    EXPECT_EQ(rec->entries(Kind::Stop).size(), 2u);
    EXPECT_TRUE(rec->active().empty());
}

TEST_F(MixerFixture, SoundsOfKnownLengthEndOnTimeAndSayComplete) {
    struct Case {
        const char* sound;
        int times;
        double endsAfterMs;  // 0: never
    };
    // The length is multiplied by the play count: 100 ms three times ends at 300 ms. Endless
    // repeats and an unknown length have no end.
    for (const Case& c : {Case{"click", 1, 100}, Case{"click", 3, 300}, Case{"click", 0, 0}, Case{"music", 1, 0}}) {
        SCOPED_TRACE(std::string(c.sound) + " x" + std::to_string(c.times));
        auto ch = mixer.play(c.sound, 1, c.times);
        int completes = 0;
        ch->addEventListener(rt::SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { ++completes; });
        if (c.endsAfterMs > 0) {
            // Stops one millisecond short of the end, so the next step shows that the sound ends
            // exactly on time.
            loop.advance(c.endsAfterMs - 1);
            EXPECT_TRUE(ch->isPlaying());
            loop.advance(1);
            EXPECT_FALSE(ch->isPlaying());
            EXPECT_EQ(completes, 1);
            EXPECT_EQ(rec->entries().back().kind, Kind::End);
        } else {
            loop.advance(10000);
            EXPECT_TRUE(ch->isPlaying());
            EXPECT_EQ(completes, 0);
        }
        // A long wait afterwards shows that completion is announced only once.
        loop.advance(10000);
        EXPECT_EQ(completes, c.endsAfterMs > 0 ? 1 : 0);
        // Ends the channels that would play on, so the next case starts with nothing running.
        mixer.stopAll();
    }
}

TEST_F(MixerFixture, StoppedChannelDoesNotCompleteLater) {
    auto ch = mixer.play("click");
    int completes = 0;
    ch->addEventListener(rt::SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { ++completes; });
    loop.advance(50);
    ch->stop();
    // Goes well past the 100 ms at which the sound would have ended, so a timer left over from the
    // start would show up here.
    loop.advance(500);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(rec->entries().back().kind, Kind::Stop);
}

TEST(SoundChannel, OutlivesItsMixerHarmlessly) {
    std::shared_ptr<rt::SoundChannel> ch;
    {
        rt::SoundMixer mixer;
        mixer.sounds().add({"x", "", 0});
        ch = mixer.play("x", 1, 0);
        ASSERT_NE(ch, nullptr);
    }
    // Destroying the mixer ends its channels even when somebody still holds them.
    EXPECT_FALSE(ch->isPlaying());
    ch->stop();
    ch->setVolume(0.3);
    // Without a mixer nothing can be heard, so this stays 0 although the channel was just given
    // 0.3.
    EXPECT_DOUBLE_EQ(ch->effectiveVolume(), 0.0);
}

TEST(SoundRecorder, CountsPlaysByName) {
    rt::ManualClock clock;
    rt::SoundMixer mixer(std::make_unique<rt::SoundRecorder>(clock));
    // The cast is valid because the mixer was built with a SoundRecorder just above.
    auto* rec = static_cast<rt::SoundRecorder*>(mixer.backend());
    mixer.sounds().add({"a", "", 0});
    mixer.sounds().add({"b", "", 0});
    mixer.play("a");
    mixer.play("b");
    mixer.play("a");
    EXPECT_EQ(rec->playCount("a"), 2u);
    EXPECT_EQ(rec->playCount(), 3u);
    // Names are listed in the order of play, with repeats kept.
    EXPECT_EQ(rec->playedNames(), (std::vector<std::string>{"a", "b", "a"}));
}

}  // namespace
