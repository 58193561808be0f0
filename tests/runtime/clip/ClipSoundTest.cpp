/*
 * Exercises the sounds that clips start from their frames, judged by what the sound recorder
 * noted. The fixture loads one set of art, and its tests put symbols on the stage, move playheads
 * by jumps or advances, then read the recorder's plays, stops and active sounds. Its play counts
 * run on through a test, so later expectations include earlier plays. The last test works without
 * the fixture, building its own mixer and library so that it can take the mixer away from a clip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runtime/clip/ClipWorld.h"
#include "tests/support/TraceCapture.h"

namespace {

using cliptest::ClipWorld;
using Kind = rt::SoundRecorder::Kind;

// Keys under "sounds" are frame numbers. The Speaker's labels bear the names of the sounds on
// their frames, and "times": 0 makes the hum repeat until something stops it. "late" exists only
// on frames 3 and 4 of the Box.
const char* kSoundArt = R"({
  "sounds": [{"name": "chime", "durationMs": 250}, {"name": "hum"}, {"name": "creak", "durationMs": 100},
             {"name": "tick"}],
  "symbols": [
    {"name": "Speaker", "frames": 3, "stops": "all", "labels": {"none": 1, "chime": 2, "hum": 3},
     "sounds": {"2": "chime", "3": {"sound": "hum", "times": 0}}},
    {"name": "Door", "frames": 6, "stops": [1, 6], "labels": {"open": 2}, "sounds": {"2": "creak"}},
    {"name": "Ticker", "frames": 4, "sounds": {"2": "tick"}},
    {"name": "Greeter", "frames": 1, "sounds": {"1": "chime"}},
    {"name": "Box", "frames": 4, "stops": "all", "children": [
       {"name": "speaker", "symbol": "Speaker"},
       {"name": "late", "symbol": "Greeter", "frames": [3, 4]}]}
  ]
})";

struct ClipSound : ClipWorld {
    ClipSound() { load(kSoundArt); }
    std::vector<std::string> played() const { return sounds->playedNames(); }
};

// A jump to the frame the clip already stands on is no new entry, so the count stays at 1 until
// the clip has left through "none" and come back.
TEST_F(ClipSound, AChannelClipStartsTheSoundOfALabelOnceWhenTheLabelIsEntered) {
    rt::Clip& sp = put("Speaker");
    EXPECT_TRUE(played().empty());  // frame 1 ("none") is silent
    sp.gotoAndStop("chime");
    EXPECT_EQ(sounds->playCount("chime"), 1u);
    frames(30);  // standing on the frame plays nothing more
    sp.gotoAndStop("chime");
    sp.gotoAndPlay("chime");
    EXPECT_EQ(sounds->playCount("chime"), 1u);
    // The silent label first, and the same label plays again.
    sp.gotoAndStop("none");
    sp.gotoAndPlay("chime");
    EXPECT_EQ(sounds->playCount("chime"), 2u);
    sp.gotoAndStop("no_such_sound");  // a label without a frame plays nothing
    EXPECT_EQ(sounds->playCount(), 2u);
}

TEST_F(ClipSound, PlayingThroughASoundFrameStartsItOncePerPass) {
    rt::Clip& door = put("Door");
    door.gotoAndPlay("open");
    // From frame 2 the stop at 6 is reached after four advances; the other six must neither move
    // the door nor replay the sound.
    frames(10);
    EXPECT_EQ(door.currentFrame(), 6);
    EXPECT_EQ(sounds->playCount("creak"), 1u);
    rt::Clip& ticker = put("Ticker");
    // Eight advances from frame 1 give 2, 3, 4, 1, 2, 3, 4, 1, which also explains the final frame
    // 1.
    frames(8);  // frame 2 is entered twice
    EXPECT_EQ(sounds->playCount("tick"), 2u);
    EXPECT_EQ(ticker.currentFrame(), 1);
}

TEST_F(ClipSound, ANewFrameSoundReplacesTheOneTheClipWasPlaying) {
    rt::Clip& sp = put("Speaker");
    sp.gotoAndStop("hum");
    // Holding the channel here lets the test question the hum after the clip has moved on to
    // another channel.
    std::shared_ptr<rt::SoundChannel> hum = sp.soundChannel();
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->soundName(), "hum");
    loop.advance(5000);
    EXPECT_TRUE(hum->isPlaying());  // repeats until stopped
    sp.gotoAndStop("chime");
    EXPECT_FALSE(hum->isPlaying());
    const auto stops = sounds->entries(Kind::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].name, "hum");
    EXPECT_EQ(sp.soundChannel()->soundName(), "chime");
}

TEST_F(ClipSound, MuteSilencesTheClipsSoundsAndUnmuteBringsThemBack) {
    rt::Clip& sp = put("Speaker");
    sp.setSoundVolume(0.6);
    sp.gotoAndStop("hum");
    const auto humId = sp.soundChannel()->id();
    mixer.setVolume(0);
    EXPECT_DOUBLE_EQ(sounds->active().at(humId).volume, 0.0);
    rt::Clip& door = put("Door");
    // A sound started while the mixer is at 0 is still recorded as a play, with volume 0, rather
    // than dropped.
    door.gotoAndPlay("open");
    EXPECT_DOUBLE_EQ(sounds->entries(Kind::Play).back().volume, 0.0);
    for (const auto& [id, e] : sounds->active()) EXPECT_DOUBLE_EQ(e.volume, 0.0) << e.name;
    mixer.setVolume(1);
    // The clip's own 0.6 outlives the mute: 0.6 x 0 while muted, 0.6 x 1 afterwards.
    EXPECT_DOUBLE_EQ(sounds->active().at(humId).volume, 0.6);
}

TEST_F(ClipSound, AClipsSoundVolumeMultipliesWithItsAncestors) {
    rt::Clip& box = put("Box");
    rt::Clip* sp = box.childClip("speaker");
    // The hum starts at 0.5 x 0.2 = 0.1; raising the box to 1 later gives 1 x 0.2 = 0.2 without a
    // restart.
    box.setSoundVolume(0.5);
    sp->setSoundVolume(0.2);
    sp->gotoAndStop("hum");
    EXPECT_DOUBLE_EQ(sounds->entries(Kind::Play).back().volume, 0.1);
    box.setSoundVolume(1);  // reaches the sound already playing
    EXPECT_DOUBLE_EQ(sounds->active().at(sp->soundChannel()->id()).volume, 0.2);
}

TEST_F(ClipSound, StoppingSoundsReachesEveryClipInside) {
    rt::Clip& box = put("Box");
    box.childClip("speaker")->gotoAndStop("hum");
    rt::Clip& other = put("Speaker", "other");
    other.gotoAndStop("hum");
    box.stopSounds();
    // The one left is the hum of "other", which stands beside the box and not inside it.
    EXPECT_EQ(sounds->active().size(), 1u);
    mixer.stopAll();
    EXPECT_TRUE(sounds->active().empty());
    // The clip keeps its channel after the mixer stops it, so the pointer is still there to ask.
    EXPECT_FALSE(other.soundChannel()->isPlaying());
}

TEST_F(ClipSound, AClipsSoundEndsWithTheClip) {
    rt::Clip& sp = put("Speaker");
    sp.gotoAndStop("hum");
    (void)stage.root().removeChild(&sp);
    EXPECT_TRUE(sounds->active().empty());
}

TEST_F(ClipSound, AFirstFrameSoundStartsWhenTheClipIsMadeOrItsChildEnters) {
    rt::Clip& box = put("Box");
    EXPECT_EQ(sounds->playCount("chime"), 0u);  // "late" is not there on frame 1
    box.gotoAndStop(3);
    EXPECT_EQ(sounds->playCount("chime"), 1u);
    // Frame 4 belongs to the same span as frame 3, so "late" stays in place and does not enter
    // again.
    box.gotoAndStop(4);
    EXPECT_EQ(sounds->playCount("chime"), 1u);
    put("Greeter");
    EXPECT_EQ(sounds->playCount("chime"), 2u);
}

TEST(ClipSoundWithoutMixer, ASoundFrameWithoutOutputIsTracedAndSkipped) {
    rt::SoundMixer mixer;
    mixer.sounds().add({"beep", "", 0});
    rt::ClipLibrary withSounds(&mixer);
    ASSERT_TRUE(withSounds.loadText(R"({"symbols": [{"name": "B", "frames": 2, "sounds": {"2": "beep"}}]})").ok);
    auto clip = withSounds.create("B");
    clip->setSoundMixer(nullptr);
    // The capture has to exist before the jump, since the trace is written while frame 2 is
    // entered.
    testsupport::TraceCapture trace;
    clip->gotoAndStop(2);
    EXPECT_TRUE(trace.contains("beep"));
    EXPECT_EQ(clip->soundChannel(), nullptr);
}

}  // namespace
