// Meter, strip, effects and echo controls as the renderers and the polls use them.
#include "Ostrel/live/EchoStatus.hpp"
#include "Ostrel/live/EffectsControl.hpp"
#include "Ostrel/live/LevelMeter.hpp"
#include "Ostrel/live/StripControl.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <tuple>
#include <limits>
#include <vector>

namespace {

using ostrel::EffectSet;

// Checks the small objects that renderers and polls share, each on a single thread and mostly
// through tables of inputs and expected results. A meter collects peaks until `take` returns and
// clears them, a strip turns decibels and mute into one linear factor, and the effects control
// switches bits in a mask. The tables feed parameterized tests, where each row becomes a test
// named after its `name` field, so names must be unique within a table and free of spaces and
// punctuation.
struct MeterCase {
    const char* name;
    std::vector<float> buffer;
    int channels;
    float left, right;
};

class MeterTable : public ::testing::TestWithParam<MeterCase> {};

TEST_P(MeterTable, RecordsPeaksThenTakeResets) {
    const auto& c = GetParam();
    ostrel::LevelMeter meter;
    // Samples are interleaved: the stereo row with four samples has two frames, left 0.1 and -0.3,
    // right -0.9 and 0.2, which gives peaks of 0.3 and 0.9.
    const int frames = c.channels > 0 ? static_cast<int>(c.buffer.size()) / c.channels : 0;
    meter.record(c.buffer.data(), frames, c.channels);
    const auto [l, r] = meter.take();
    // Exact comparison works because a peak is the magnitude of one sample, with no arithmetic
    // that rounds.
    EXPECT_EQ(l, c.left);
    EXPECT_EQ(r, c.right);
    // A second take finds zeros, so each peak is reported once.
    const auto again = meter.take();
    EXPECT_EQ(again.first, 0.0f);
    EXPECT_EQ(again.second, 0.0f);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Buffers, MeterTable,
    ::testing::Values(MeterCase{"mono", {0.2f, -0.7f, 0.1f}, 1, 0.7f, 0.7f},
                      MeterCase{"stereo", {0.1f, -0.9f, -0.3f, 0.2f}, 2, 0.3f, 0.9f},
                      // Only channels 0 and 1 are metered.
                      MeterCase{"sixChannels", {0.1f, 0.2f, 0.9f, 0.9f, 0.9f, 0.9f}, 6, 0.1f, 0.2f},
                      MeterCase{"nanNeverEnters", {kNaN, 0.4f, 0.5f, kNaN}, 2, 0.5f, 0.4f},
                      MeterCase{"noFrames", {}, 2, 0.0f, 0.0f},
                      // Longer buffers are scanned in blocks with a tail: peaks in
                      // either part, on either side, and NaN inside a block.
                      MeterCase{"monoPeakInTail", {0.1f, 0.2f, 0.1f, 0.2f, 0.1f, 0.2f, 0.1f, 0.2f, -0.8f}, 1, 0.8f, 0.8f},
                      MeterCase{"monoPeakInBlock", {0.1f, 0.2f, 0.1f, 0.2f, 0.1f, -0.6f, 0.1f, 0.2f, 0.3f}, 1, 0.6f, 0.6f},
                      MeterCase{"stereoRightPeakInTail",
                                {0.1f, 0.2f, 0.5f, 0.2f, 0.1f, 0.2f, 0.1f, 0.2f, 0.1f, -0.95f}, 2, 0.5f, 0.95f},
                      MeterCase{"stereoNaNInBlock", {kNaN, kNaN, 0.3f, 0.4f, kNaN, 0.1f, 0.2f, kNaN, 0.1f, 0.1f}, 2, 0.3f,
                                0.4f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LevelMeter, KeepsTheLargestPeakUntilTaken) {
    ostrel::LevelMeter meter;
    const float loud[] = {0.8f, 0.6f};
    const float quiet[] = {0.1f, 0.1f};
    meter.record(loud, 1, 2);
    meter.record(quiet, 1, 2);  // a second renderer of the same card
    // The sides are compared separately: left keeps 0.8 against 0.5, while right rises from 0.6 to
    // 0.7.
    meter.raise(0.5f, 0.7f);
    const auto [l, r] = meter.take();
    EXPECT_EQ(l, 0.8f);
    EXPECT_EQ(r, 0.7f);
}

TEST(LevelMeter, NegativeOrNaNRaiseCannotJamTheMeter) {
    // As unsigned patterns these would outrank every real peak.
    ostrel::LevelMeter meter;
    meter.raise(0.3f, 0.3f);
    // Negative zero has just the sign bit set, 0x80000000, which as an unsigned number is above
    // the 0x3E99999A of 0.3.
    meter.raise(-0.0f, kNaN);
    meter.raise(-1.0f, -kNaN);
    auto [l, r] = meter.take();
    EXPECT_EQ(l, 0.3f);
    EXPECT_EQ(r, 0.3f);
    // The same on a meter that was just emptied, where there is no real peak to hold its place
    // against the bad values.
    meter.raise(-0.5f, kNaN);
    std::tie(l, r) = meter.take();
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
}

// `linear` is 10^(gainDB / 20), so -6 gives 0.5012, except where mute, the floor or a value that
// isn't finite takes over.
struct StripCase {
    const char* name;
    double gainDB;
    bool muted;
    float linear;
};

class StripTable : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripTable, LinearGain) {
    const auto& c = GetParam();
    ostrel::StripControl strip(c.gainDB, c.muted);
    EXPECT_NEAR(strip.linearGain(), c.linear, 1e-4f);
    // The tolerance above would let a faint gain such as 0.00005 pass as silence, so zero is
    // checked exactly.
    if (c.linear == 0.0f) {
        EXPECT_EQ(strip.linearGain(), 0.0f);
    }
    // The same through a live change from another state.
    ostrel::StripControl other(12.0, !c.muted);
    other.set(c.gainDB, c.muted);
    EXPECT_EQ(other.linearGain(), strip.linearGain());
}

// The floor is inclusive. At -59.9 the formula still applies and gives 0.00101, while at -60 it
// would give 0.001 but the result is 0. NaN counts as silence, and an infinite gain is capped at
// the largest float so that it can't turn samples into infinities or NaN by itself.
INSTANTIATE_TEST_SUITE_P(Gains, StripTable,
                         ::testing::Values(StripCase{"unity", 0.0, false, 1.0f},
                                           StripCase{"minus6", -6.0, false, 0.5012f},
                                           StripCase{"plus6", 6.0, false, 1.9953f},
                                           StripCase{"justAboveFloor", -59.9, false, 0.00101f},
                                           StripCase{"floor", -60.0, false, 0.0f},
                                           StripCase{"belowFloor", -80.0, false, 0.0f},
                                           StripCase{"nanGainIsSilent", std::nan(""), false, 0.0f},
                                           StripCase{"infiniteGainStaysFinite", HUGE_VAL, false, FLT_MAX},
                                           StripCase{"mutedUnity", 0.0, true, 0.0f},
                                           StripCase{"mutedLoud", 12.0, true, 0.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

// Masks are raw numbers: switching on bit 1 in 2 gives 3, and switching off bit 2 in 3 leaves 1.
struct EffectsCase {
    const char* name;
    uint32_t start;
    EffectSet effect;
    bool on;
    uint32_t result;
};

class EffectsTable : public ::testing::TestWithParam<EffectsCase> {};

TEST_P(EffectsTable, SetSwitchesOnlyTheGivenBits) {
    const auto& c = GetParam();
    ostrel::EffectsControl control{EffectSet(c.start)};
    control.set(c.effect, c.on);
    EXPECT_EQ(control.effects().rawValue, c.result);
}

// The last row starts from 136 and clears 8, leaving 128. Rebuilding the mask from the named
// effects would lose that bit.
INSTANTIATE_TEST_SUITE_P(Switches, EffectsTable,
                         ::testing::Values(EffectsCase{"onAdds", 2, EffectSet(1), true, 3},
                                           EffectsCase{"onAlreadyOn", 3, EffectSet(1), true, 3},
                                           EffectsCase{"offRemoves", 3, EffectSet(2), false, 1},
                                           EffectsCase{"offAlreadyOff", 1, EffectSet(4), false, 1},
                                           // Bits without a member are carried along.
                                           EffectsCase{"unknownBitsKept", 128 | 8, EffectSet(8), false, 128}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EchoStatus, StartsAtNoReductionAndSilentReference) {
    ostrel::EchoStatus status;
    EXPECT_EQ(status.reduction(), 0.0f);
    EXPECT_EQ(status.reference(), -90.0f);
    // Both are set before either is read, so a setter that wrote into the other's value would be
    // noticed.
    status.setReduction(12.5f);
    status.setReference(-20.0f);
    EXPECT_EQ(status.reduction(), 12.5f);
    EXPECT_EQ(status.reference(), -20.0f);
}

}  // namespace
