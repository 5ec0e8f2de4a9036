/*
 * Pins how meter levels rise, hold and fall over time. stepLevels takes the previous table, the
 * peaks of one tick and the elapsed seconds, and returns a new table with a flag telling whether
 * anything changed; the tests feed each returned table into the next call. Peaks are converted to
 * decibels with a floor at -80. A level jumps up at once and falls at 28 dB per second, while its
 * hold waits 1.2 seconds and then falls at 20 dB per second.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "app/model/levels/LevelBallistics.hpp"

using namespace velorin::ballistics;
using ostrel::NodeID;

namespace {

// Thirty ticks per second, so a level falls 28 / 30 = 0.933 dB in one tick.
constexpr float kTick = 1.0f / 30.0f;
constexpr float kHalfDB = -6.0206f;  // 20·log10(0.5)

// One row of the conversion table. The name becomes part of the test's name, where GoogleTest
// wants unique names without spaces or punctuation.
struct PeakCase {
    const char* name;
    float peak;
    float expectedDB;
};

class PeakDB : public ::testing::TestWithParam<PeakCase> {};

TEST_P(PeakDB, IsFlooredAndFinite) {
    // A peak of 0.0001 is exactly -80 dB, and 0.000101 already lies 0.086 above it. There is no
    // upper limit, so 2.0 gives +6.02, while negative, infinite and NaN peaks fall back to the
    // floor.
    EXPECT_NEAR(peakDB(GetParam().peak), GetParam().expectedDB, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Peaks, PeakDB,
    ::testing::Values(PeakCase{"zero", 0.0f, -80.0f}, PeakCase{"floorPeak", 0.0001f, -80.0f},
                      PeakCase{"belowFloor", 0.00001f, -80.0f}, PeakCase{"justAboveFloor", 0.000101f, -79.9136f},
                      PeakCase{"half", 0.5f, kHalfDB}, PeakCase{"fullScale", 1.0f, 0.0f},
                      PeakCase{"aboveFullScale", 2.0f, 6.0206f}, PeakCase{"negative", -0.5f, -80.0f},
                      PeakCase{"denormal", 1e-40f, -80.0f},
                      PeakCase{"infinity", std::numeric_limits<float>::infinity(), -80.0f},
                      PeakCase{"nan", std::numeric_limits<float>::quiet_NaN(), -80.0f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(LevelBallistics, FirstPeakOfANewCardSetsLevelAndHold) {
    const NodeID card;
    const Step step = stepLevels({}, {{card, {0.5f, 0.0f}}}, kTick);
    ASSERT_TRUE(step.changed);
    const Level level = levelOf(step.levels, card);
    // A rising level takes the peak's value within one tick, with no gradual attack, and the hold
    // is raised along with it.
    EXPECT_NEAR(level.left, kHalfDB, 1e-3f);
    EXPECT_NEAR(level.holdLeft, kHalfDB, 1e-3f);
    EXPECT_EQ(level.holdAgeLeft, 0.0f);
    EXPECT_EQ(level.right, -80.0f);
    EXPECT_EQ(level.holdRight, -80.0f);
    EXPECT_EQ(level.holdAgeRight, 0.0f);
}

TEST(LevelBallistics, ASilentNewCardStillGetsAnEntry) {
    const NodeID card;
    const Step step = stepLevels({}, {{card, {0.0f, 0.0f}}}, kTick);
    // The flag is set although the values equal silence, because the table gained an entry.
    EXPECT_TRUE(step.changed);
    ASSERT_TRUE(step.levels.contains(card));
    EXPECT_EQ(step.levels.at(card), kSilent);
}

// A full-scale tick followed by silence at 30 Hz: the level falls 28/30 dB
// per tick down to the floor; the hold stays at 0 until its float-summed age
// exceeds 1.2 s (the 36th silent tick: 36 × 1/30 sums to just above 1.2),
// then falls 20/30 dB per tick, and both end at the silent level.
TEST(LevelBallistics, FullScaleThenSilenceFallsAtTheFixedRates) {
    const NodeID card;
    Step step = stepLevels({}, {{card, {1.0f, 1.0f}}}, kTick);
    ASSERT_EQ(levelOf(step.levels, card).left, 0.0f);
    ASSERT_EQ(levelOf(step.levels, card).holdLeft, 0.0f);

    const PeakTable silence{{card, {0.0f, 0.0f}}};
    float previousHold = 0.0f;
    int firstHoldFall = 0;
    // Ends as soon as a step changes nothing; 200 is only the upper bound. The level needs 80 /
    // 0.933, about 86 ticks. The hold needs about 120 falling ticks after its wait, so everything
    // settles near tick 156.
    for (int tick = 1; tick <= 200 && step.changed; ++tick) {
        const Level before = levelOf(step.levels, card);
        step = stepLevels(step.levels, silence, kTick);
        const Level now = levelOf(step.levels, card);
        SCOPED_TRACE(tick);
        EXPECT_NEAR(now.left, std::max(-80.0f, before.left - 28.0f / 30.0f), 1e-4f);
        EXPECT_EQ(now.left, now.right);
        // The hold falls more slowly and starts later, so it must not drop below the level.
        EXPECT_GE(now.holdLeft, now.left);
        if (now.holdLeft < previousHold && firstHoldFall == 0) firstHoldFall = tick;
        // The tick that reaches the floor is left out, because clamping can make that last step
        // shorter than 20 / 30 dB.
        if (firstHoldFall != 0 && now.holdLeft > -80.0f) {
            EXPECT_NEAR(now.holdLeft, before.holdLeft - 20.0f / 30.0f, 1e-4f);
        }
        previousHold = now.holdLeft;
    }
    EXPECT_EQ(firstHoldFall, 36);
    EXPECT_FALSE(step.changed) << "silence settles";
    EXPECT_EQ(levelOf(step.levels, card), kSilent);
}

TEST(LevelBallistics, APeakEqualToTheHoldRefreshesIt) {
    const NodeID card;
    Step step = stepLevels({}, {{card, {0.5f, 0.5f}}}, kTick);
    for (int i = 0; i < 10; ++i) step = stepLevels(step.levels, {{card, {0.0f, 0.0f}}}, kTick);
    // Ten silent ticks add up to about 0.333 seconds of age, well short of the 1.2 at which the
    // hold would start to fall.
    ASSERT_GT(levelOf(step.levels, card).holdAgeLeft, 0.3f);
    // Only the left channel gets the peak again. The right one must go on ageing, which shows that
    // the channels keep separate holds.
    step = stepLevels(step.levels, {{card, {0.5f, 0.0f}}}, kTick);
    EXPECT_EQ(levelOf(step.levels, card).holdAgeLeft, 0.0f);
    EXPECT_NEAR(levelOf(step.levels, card).holdLeft, kHalfDB, 1e-3f);
    EXPECT_GT(levelOf(step.levels, card).holdAgeRight, 0.3f);
}

TEST(LevelBallistics, ALongStallLowersALevelByAtMostFivePointSixDB) {
    const NodeID card;
    const LevelTable loud{{card, Level{-10.0f, -10.0f, -10.0f, -10.0f, 0.0f, 0.0f}}};
    const Level next = levelOf(stepLevels(loud, {{card, {0.0f, 0.0f}}}, 0.2f).levels, card);
    // 0.2 seconds at 28 dB per second is 5.6 dB, taken in one step. The hold is only 0.2 seconds
    // old and stays.
    EXPECT_NEAR(next.left, -15.6f, 1e-4f);
    EXPECT_EQ(next.holdLeft, -10.0f);
    EXPECT_NEAR(next.holdAgeLeft, 0.2f, 1e-6f);
}

TEST(LevelBallistics, ASteadySignalSettlesAndStopsChanging) {
    const NodeID card;
    Step step = stepLevels({}, {{card, {0.5f, 0.25f}}}, kTick);
    ASSERT_TRUE(step.changed);
    step = stepLevels(step.levels, {{card, {0.5f, 0.25f}}}, kTick);
    // An equal peak sets the hold's age back to 0, so the whole entry stays the same. If the age
    // kept growing, the flag would be set on each tick of a steady tone.
    EXPECT_FALSE(step.changed);
}

TEST(LevelBallistics, SettledSilenceAndAnEmptyTickChangeNothing) {
    const NodeID card;
    const LevelTable silent{{card, kSilent}};
    // A peak of 0.0001 converts to exactly the floor, so it leaves a silent entry untouched.
    EXPECT_FALSE(stepLevels(silent, {{card, {0.0f, 0.0001f}}}, kTick).changed);
    EXPECT_FALSE(stepLevels(silent, {}, kTick).changed);
    EXPECT_FALSE(stepLevels({}, {}, kTick).changed);
}

// A card whose program quit while loud stops getting peaks: it must not keep
// its last level; it falls and its hold ages like a silent card, and keeps
// its entry.
TEST(LevelBallistics, ACardMissingFromTheTickFallsAndAges) {
    const NodeID gone, playing;
    Step step = stepLevels({}, {{gone, {1.0f, 1.0f}}, {playing, {0.5f, 0.5f}}}, kTick);
    step = stepLevels(step.levels, {{playing, {0.5f, 0.5f}}}, kTick);
    // The playing card is steady, so the change comes from the missing one alone.
    ASSERT_TRUE(step.changed);
    const Level level = levelOf(step.levels, gone);
    EXPECT_NEAR(level.left, -28.0f / 30.0f, 1e-5f);
    EXPECT_EQ(level.holdLeft, 0.0f);
    EXPECT_NEAR(level.holdAgeLeft, kTick, 1e-7f);
    EXPECT_NEAR(levelOf(step.levels, playing).left, kHalfDB, 1e-3f);

    // 300 ticks are 10 seconds, well beyond the roughly 156 ticks that a fall from full scale
    // takes with its hold. The entry must outlast the fall.
    for (int i = 0; i < 300; ++i) step = stepLevels(step.levels, {{playing, {0.5f, 0.5f}}}, kTick);
    ASSERT_TRUE(step.levels.contains(gone));
    EXPECT_EQ(step.levels.at(gone), kSilent);
}

// A non-finite peak is no signal: it neither pins a fresh card at +inf nor
// stops a loud card from falling.
TEST(LevelBallistics, NonFinitePeaksNeverPinALevelOrHold) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const NodeID fresh, loud;
    // Infinity and NaN are crossed between the channels, so each channel meets both kinds, on a
    // new card and on a loud one.
    Step step = stepLevels({{loud, Level{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
                           {{fresh, {inf, nan}}, {loud, {nan, inf}}}, kTick);
    EXPECT_EQ(levelOf(step.levels, fresh), kSilent);
    const Level level = levelOf(step.levels, loud);
    EXPECT_NEAR(level.left, -28.0f / 30.0f, 1e-5f);
    EXPECT_NEAR(level.right, -28.0f / 30.0f, 1e-5f);
    // Checked separately because a NaN or an infinity stored in the hold could outlast the level's
    // own fall.
    EXPECT_TRUE(std::isfinite(level.holdLeft) && std::isfinite(level.holdRight));
    for (int i = 0; i < 300; ++i) step = stepLevels(step.levels, {{fresh, {inf, inf}}, {loud, {nan, nan}}}, kTick);
    EXPECT_EQ(levelOf(step.levels, loud), kSilent);
}

TEST(LevelBallistics, ACardWithoutEntryReadsSilent) {
    // The table is empty and the id is new, so the lookup has to supply silence itself.
    EXPECT_EQ(levelOf({}, NodeID{}), kSilent);
    EXPECT_EQ(kSilent.left, -80.0f);
    EXPECT_EQ(kSilent.holdRight, -80.0f);
    EXPECT_EQ(kSilent.holdAgeLeft, 0.0f);
}

}  // namespace
