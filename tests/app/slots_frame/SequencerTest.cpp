/*
 * Checks how a queue of labels and pauses is played on one clip. An item is a label of the clip or
 * a _wait_ entry; the next one starts on the update after the current one has come to rest or run
 * out. The clip and the animation advance separately, so the tests step them together in a fixed
 * order and read the labels that were started off the clip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/slots/frame/myAnimation.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace {

using app::myAnimation;

// A character whose labelled animations are 3 frames long and stop at their ends.
constexpr const char* kSequencerArt = R"({"symbols": [
  {"name": "TChar", "frames": 21, "stops": [1, 4, 7, 10, 13, 16, 19, 21],
   "labels": {"rest": 1, "blink": 2, "take": 5, "bam": 8, "umbrella": 11, "umbrellaU": 14, "play": 17}}
]})";

struct Sequencer : slottest::SlotWorld {
    rt::Clip* clip = nullptr;
    void SetUp() override {
        SlotWorld::SetUp();
        ASSERT_TRUE(library.loadText(kSequencerArt, "sequencer test").ok);
        clip = &stage.root().add(library.create("TChar", "char"));
    }
    // One display frame: the clips advance, then the owner's update.
    void frame(myAnimation& a) {
        // The clip has to move first, since the update decides by whether the clip has come to
        // rest.
        stage.advance();
        a.update();
    }
    // The labels started over n frames, in order.
    std::vector<std::string> labels(myAnimation& a, int n) {
        std::vector<std::string> out;
        int last = clip->currentFrame();
        for (int i = 0; i < n; ++i) {
            frame(a);
            const int f = clip->currentFrame();
            // The label of the frame itself is present only where a section begins, so the later
            // frames of a section add nothing. A label that starts again is seen too, because the
            // clip jumps back from its last frame to its first.
            if (f != last && !clip->currentFrameLabel().empty()) out.push_back(clip->currentFrameLabel());
            last = f;
        }
        return out;
    }
};

TEST_F(Sequencer, PauseItemsLastTheirTableLengths) {
    struct Case {
        const char* item;
        double r;
        int64_t frames;
    };
    // A bare _wait_ fits 30 + 300 * r rounded down, so 0.9999 gives 329. A colon gives a tenth of
    // the number plus up to the number itself: 12 + 119 = 131 for 120. An equals sign gives the
    // exact length, an unreadable number gives 0, and -1 marks an item that is no pause.
    const Case cases[] = {
        {"_wait_", 0, 30},     {"_wait_", 0.9999, 329},     {"_wait_x", 0.5, 180},
        {"_wait_:120", 0, 12}, {"_wait_:120", 0.9999, 131}, {"_wait_=60", 0.7, 60},
        {"_wait_=x", 0.5, 0},  {"_wait_:", 0.5, 0},         {"blink", 0.5, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(myAnimation::pauseLength(c.item, c.r), c.frames) << c.item;
}

TEST_F(Sequencer, AnExactPauseStartsTheNextItemOnThe61stUpdate) {
    myAnimation a(clip, &random);
    a.setQuery("_wait_=60, blink");
    a.play();
    EXPECT_TRUE(a.wait());
    for (int i = 0; i < 60; ++i) {
        frame(a);
        EXPECT_EQ(clip->currentFrame(), 1) << i;
    }
    frame(a);  // the 61st
    EXPECT_EQ(clip->currentLabel(), "blink");
}

TEST_F(Sequencer, AQueuePlaysInOrderThenEndsWithoutLooping) {
    myAnimation a(clip, &random);
    a.setQuery("take,bam");
    a.play();
    EXPECT_EQ(clip->currentLabel(), "take");
    // play() has started take before the count begins, so only bam is left to be seen.
    EXPECT_EQ(labels(a, 30), (std::vector<std::string>{"bam"}));
    EXPECT_TRUE(a.realEnd());
    EXPECT_EQ(clip->currentLabel(), "bam");
}

TEST_F(Sequencer, ALoopingQueueRefillsWithEveryItemInOrder) {
    myAnimation a(clip, &random, "", false, true);
    a.setQuery("take, bam");
    a.addQuery("blink");
    a.play();
    // Each label runs 3 frames and is followed one update after it comes to rest.
    EXPECT_EQ(labels(a, 27),
              (std::vector<std::string>{"bam", "blink", "take", "bam", "blink", "take", "bam", "blink", "take"}));
    // One label and looping: it repeats whenever the clip rests.
    myAnimation one(clip, &random, "blink", true, true);
    // Random picking normally avoids the place before, but with a single label there is no other
    // choice, so it repeats: 30 frames at 3 each make 10 starts.
    EXPECT_EQ(labels(one, 30), std::vector<std::string>(10, "blink"));
}

TEST_F(Sequencer, TheSuffixPicksTheVariantButNotForPauses) {
    myAnimation a(clip, &random);
    a.setSuffix("U").setQuery("umbrella");
    a.play();
    EXPECT_EQ(clip->currentLabel(), "umbrellaU");
    // A new queue does not cut off the running label. With the suffix joined to it this item would
    // end in 5U, which is no plain number any more.
    a.setQuery("_wait_=5");
    frame(a);
    frame(a);
    frame(a);  // umbrellaU at rest: the pause starts
    EXPECT_TRUE(a.wait());
    // setSequence ends a pause at once.
    a.setSequence("blink,  take");
    EXPECT_FALSE(a.wait());
}

TEST_F(Sequencer, RandomPicksNeverTakeThePlaceBeforeTwiceInARow) {
    myAnimation a(clip, &random, "blink, take, bam", true, true);
    const auto seen = labels(a, 300);
    // Guards the loop below, which would pass without checking anything if too few labels had
    // started.
    ASSERT_GT(seen.size(), 50u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << i;
}

TEST_F(Sequencer, ResetLeavesTheFirstFrameOfAPickStandingStill) {
    myAnimation a(clip, &random, "", true, true);
    a.reset("blink");
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_FALSE(clip->isPlaying());
    // The pick holds its first frame without playing, which counts as an end although two frames
    // of the label are left.
    frame(a);
    EXPECT_TRUE(a.realEnd());
    frame(a);
    EXPECT_EQ(clip->currentFrame(), 2);  // not playing: nothing more starts
}

}  // namespace
