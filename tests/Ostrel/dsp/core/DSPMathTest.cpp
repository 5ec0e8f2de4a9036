// The coefficient helpers, including the parameters no editor should send.
#include "Ostrel/dsp/DSPMath.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Stays visible after the unnamed namespace closes, so the later FramesIn and UnitStrength tests
// use it as well.
constexpr double kInf = std::numeric_limits<double>::infinity();

struct DbCase {
    double dB;
    float linear;
};

class DbToLinear : public ::testing::TestWithParam<DbCase> {};

TEST_P(DbToLinear, IsAlwaysAFiniteFactor) {
    const auto [dB, linear] = GetParam();
    const float got = ostrel::dbToLinear(dB);
    EXPECT_FLOAT_EQ(got, linear);
    // Needed beside the comparison above: EXPECT_FLOAT_EQ accepts values a few representable steps
    // apart, and infinity lies one step past FLT_MAX, so it alone would let infinity pass.
    EXPECT_TRUE(std::isfinite(got));
}

// The factor is 10^(dB/20), so -6 dB gives 10^-0.3 = 0.50118723. 1000 dB would be 10^50, beyond
// the float range, and is held at FLT_MAX. NaN gives unity gain, not silence.
INSTANTIATE_TEST_SUITE_P(Levels, DbToLinear,
                         ::testing::Values(DbCase{0.0, 1.0f}, DbCase{-6.0, 0.50118723f}, DbCase{20.0, 10.0f},
                                           DbCase{-120.0, 1e-6f}, DbCase{1000.0, FLT_MAX}, DbCase{kInf, FLT_MAX},
                                           DbCase{-kInf, 0.0f}, DbCase{std::nan(""), 1.0f}));

struct PoleCase {
    double tau;
    double rate;
    float coefficient;
};

class OnePole : public ::testing::TestWithParam<PoleCase> {};

TEST_P(OnePole, Coefficient) {
    const auto [tau, rate, coefficient] = GetParam();
    EXPECT_FLOAT_EQ(ostrel::onePoleCoefficient(tau, rate), coefficient);
}

// The expected value is exp(-1 / (tau * rate)): 0.005 s at 48000 is 240 frames, 0.2 s at 44100 is
// 8820. A zero, negative or NaN time, or a zero rate, gives 0, with which a one-pole jumps
// straight to its target.
INSTANTIATE_TEST_SUITE_P(Times, OnePole,
                         ::testing::Values(PoleCase{0.005, 48000, static_cast<float>(std::exp(-1.0 / 240.0))},
                                           PoleCase{0.2, 44100, static_cast<float>(std::exp(-1.0 / 8820.0))},
                                           PoleCase{0.0, 48000, 0.0f}, PoleCase{-1.0, 48000, 0.0f},
                                           PoleCase{0.01, 0.0, 0.0f}, PoleCase{std::nan(""), 48000, 0.0f}));

TEST(IsFiniteSample, SeparatesNumbersFromInfinitiesAndNaN) {
    EXPECT_TRUE(ostrel::isFiniteSample(0.0f));
    EXPECT_TRUE(ostrel::isFiniteSample(-FLT_MAX));
    EXPECT_TRUE(ostrel::isFiniteSample(FLT_MIN / 2));  // denormal
    EXPECT_FALSE(ostrel::isFiniteSample(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(ostrel::isFiniteSample(-std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(ostrel::isFiniteSample(std::numeric_limits<float>::quiet_NaN()));
}

}  // namespace

TEST(FinitePeak, LargestFiniteMagnitudeOfTheFrame) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const float mixed[] = {0.25f, -0.75f, inf, nan, -inf, 0.5f};
    EXPECT_EQ(ostrel::finitePeak(mixed, 6), 0.75f);
    // The three samples from index 2 are inf, NaN and -inf; with no finite one among them the peak
    // is 0, the same as for an empty frame.
    EXPECT_EQ(ostrel::finitePeak(mixed + 2, 3), 0.0f);  // nothing finite
    EXPECT_EQ(ostrel::finitePeak(mixed, 0), 0.0f);
    const float loud[] = {-FLT_MAX, 1.0f};
    EXPECT_EQ(ostrel::finitePeak(loud, 2), FLT_MAX);
}

TEST(FramesIn, WholeFramesOrNoneForAnUnusableRate) {
    EXPECT_EQ(ostrel::framesIn(0.05, 48000.0), 2400);
    EXPECT_EQ(ostrel::framesIn(0.25, 44100.0), 11025);
    // 0.01 s at 50 Hz is half a frame, which must not count as one.
    EXPECT_EQ(ostrel::framesIn(0.01, 50.0), 0);  // less than one frame
    EXPECT_EQ(ostrel::framesIn(0.05, -48000.0), 0);
    EXPECT_EQ(ostrel::framesIn(0.05, std::nan("")), 0);
    EXPECT_EQ(ostrel::framesIn(0.05, kInf), 0);
}

TEST(UnitStrength, HeldToTheUnitRange) {
    // Compared exactly: a value inside the range is only narrowed to float.
    EXPECT_EQ(ostrel::unitStrength(0.6), 0.6f);
    EXPECT_EQ(ostrel::unitStrength(1.0), 1.0f);
    EXPECT_EQ(ostrel::unitStrength(7.0), 1.0f);
    EXPECT_EQ(ostrel::unitStrength(kInf), 1.0f);
    EXPECT_EQ(ostrel::unitStrength(0.0), 0.0f);
    EXPECT_EQ(ostrel::unitStrength(-0.5), 0.0f);
    EXPECT_EQ(ostrel::unitStrength(-kInf), 0.0f);
    // NaN falls to the bottom of the range here, whereas dbToLinear turns it into 1.
    EXPECT_EQ(ostrel::unitStrength(std::nan("")), 0.0f);
}
