/*
 * Feeds lock-light states to KnockPattern and checks when it reports a knock. Each state lists
 * caps, num and scroll in that order, and Feed is expected to return true only on the reading that
 * completes the pattern.
 */
#include "knock_pattern.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(KnockPattern, RecognisedThroughTheStatesBetweenTheSteps) {
    using L = LightStates;
    KnockPattern pattern;
    // Caps on before; then the attempt as the taps produce it.
    const std::vector<L> seen = {{true, false, false}, {false, false, false}, {true, false, false},
                                 {true, true, false},  {true, true, true},    {false, true, true},
                                 {false, false, true}, {false, false, false}, {false, true, false}};
    for (const L& s : seen) {
        EXPECT_FALSE(pattern.Feed(s));
        EXPECT_FALSE(pattern.Feed(s)); // repeated readings change nothing
    }
    EXPECT_TRUE(pattern.Feed({false, true, true}));
    // The finished knock is reported once; the same lights seen again do not count as another.
    EXPECT_FALSE(pattern.Feed({false, true, true}));
}

TEST(KnockPattern, OtherSequencesAreNotAKnock) {
    KnockPattern pattern;
    for (const LightStates& s : std::vector<LightStates>{
             {false, false, false}, {false, true, true}, {true, true, true}, {false, true, true}}) {
        EXPECT_FALSE(pattern.Feed(s));
    }
}

} // namespace
} // namespace kardiv
