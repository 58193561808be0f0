/*
 * Checks easing curves, which turn progress t from 0 to 1 into a position, by sampling them and
 * comparing with values worked out by hand. A curve is looked up by name, called directly as a
 * static function, or built with an overshoot of its own. Positions may leave the range 0 to 1
 * between the two ends, as the back curves do.
 */
#include "runtime/tween/Transitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "tests/support/TraceCapture.h"

namespace {

using rt::Transitions;

struct EasingCase {
    std::string_view name;
    double half;  // value at t = 0.5
};

class NamedEasing : public ::testing::TestWithParam<EasingCase> {};

TEST_P(NamedEasing, EndsAtZeroAndOneAndHasItsShape) {
    const auto ease = Transitions::byName(GetParam().name);
    ASSERT_TRUE(ease);
    EXPECT_NEAR(ease(0.0), 0.0, 1e-12);
    EXPECT_NEAR(ease(1.0), 1.0, 1e-12);
    // The ends alone would let a swapped curve pass. For easeInBack the midpoint is 0.3377 −
    // 0.4254 = −0.0877, so it first moves below its start.
    EXPECT_NEAR(ease(0.5), GetParam().half, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(All, NamedEasing,
                         ::testing::Values(EasingCase{"linear", 0.5}, EasingCase{"easeIn", 0.25},
                                           EasingCase{"easeOut", 0.75}, EasingCase{"easeInOut", 0.5},
                                           // 0.5³·2.70158 − 0.5²·1.70158
                                           EasingCase{"easeInBack", 0.125 * 2.70158 - 0.25 * 1.70158},
                                           EasingCase{"easeOutBack", 1.0 - 0.125 * 2.70158 + 0.25 * 1.70158},
                                           EasingCase{"easeInSine", 1.0 - std::cos(std::numbers::pi / 4)},
                                           EasingCase{"easeOutSine", std::sin(std::numbers::pi / 4)},
                                           EasingCase{"easeInOutSine", 0.5}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(Transitions, BackOutOvershootsByAboutATenthThenSettles) {
    double peak = 0;
    // With an overshoot of 1.70158 the top lies near t = 0.58, and steps of 0.001 come close
    // enough to it for this tolerance.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Transitions::easeOutBack(i / 1000.0));
    EXPECT_NEAR(peak, 1.1, 0.005);
}

TEST(Transitions, BackOutWithItsOwnOvershoot) {
    // The wheel's slow-down: s = 1.2 passes 1 at 5/11 and peaks near 1.0529 at 7/11.
    const auto ease = Transitions::backOut(1.2);
    // The numbers follow from 1 + 2.2u³ + 1.2u² with u = t − 1: at 5/11 the last two terms cancel,
    // at 7/11 they give −0.1058 + 0.1587.
    EXPECT_NEAR(ease(0.0), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(ease(1.0), 1.0);
    EXPECT_NEAR(ease(5.0 / 11.0), 1.0, 1e-12);
    EXPECT_NEAR(ease(7.0 / 11.0), 1.0529, 1e-4);
    EXPECT_GT(ease(7.0 / 11.0), ease(6.0 / 11.0));
    EXPECT_GT(ease(7.0 / 11.0), ease(8.0 / 11.0));
}

TEST(Transitions, SineInIsOneMinusCosine) {
    for (double t : {0.1, 0.3, 0.9}) {
        EXPECT_DOUBLE_EQ(Transitions::easeInSine(t), 1.0 - std::cos(t * std::numbers::pi / 2));
    }
}

TEST(Transitions, UnknownNameGivesNoEasingAndATraceLine) {
    // Created before the lookup so that the line traced by byName falls within its lifetime.
    testsupport::TraceCapture trace;
    EXPECT_FALSE(Transitions::byName("easeOutBounceTwice"));
    EXPECT_TRUE(trace.contains("easeOutBounceTwice"));
}

TEST(Transitions, DefaultIsQuadraticEaseOut) { EXPECT_DOUBLE_EQ(Transitions::defaultEasing()(0.5), 0.75); }

}  // namespace
