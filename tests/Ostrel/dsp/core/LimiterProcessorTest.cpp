// The look-ahead limiter: its delay, its ceiling, how it meets a spike and
// how it recovers.
#include "Ostrel/dsp/LimiterProcessor.hpp"
#include "Ostrel/live/LiveParamsSettings.hpp"
#include "tests/Ostrel/dsp/ProcessorChecks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using ostrel::LimiterProcessor;
using S = ostrel::ProcessorSettings;

// Interleaved uniform noise. The bound on the amplitude matters: 0.5 stays under a -1 dB ceiling
// (about 0.891), so the limiter has no reason to touch it. The seed is fixed, so a failure repeats
// on the next run.
std::vector<float> noise(int frames, int channels, float amplitude, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    std::vector<float> out(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (float& x : out) x = d(rng);
    return out;
}

struct LookCase {
    double rate;
    int look;
};

class LimiterDelay : public ::testing::TestWithParam<LookCase> {};

// Below the ceiling the output is the input delayed by exactly `look` frames,
// sample for sample, whatever the chunking.
TEST_P(LimiterDelay, DelaysByExactlyItsLookAhead) {
    const auto [rate, look] = GetParam();
    LimiterProcessor lim(-1.0, 80.0, 2, rate);
    EXPECT_EQ(lim.look(), look);
    // The window holds the frame about to leave the delay and the frames of look-ahead that follow
    // it, hence one more than the delay.
    EXPECT_EQ(lim.window(), look + 1);
    EXPECT_EQ(lim.latencyFrames(), look);

    const int frames = 3000;
    const auto in = noise(frames, 2, 0.5f, 7);
    auto out = in;
    // 173 does not divide 3000, so the blocks end unevenly and the delayed samples have to survive
    // from one call to the next.
    ostrel::testing::processInChunks(lim, out, 2, 173);
    // The delay line starts out silent, so the first frames carry zeros on both channels.
    for (int f = 0; f < look; ++f) {
        EXPECT_EQ(out[2 * static_cast<size_t>(f)], 0.0f);
        EXPECT_EQ(out[2 * static_cast<size_t>(f) + 1], 0.0f);
    }
    // Indices count samples, two per frame: with a look-ahead of 72, out[144] must equal in[0].
    // The comparison is exact because the gain stays at 1 below the ceiling.
    for (size_t i = 2 * static_cast<size_t>(look); i < out.size(); ++i)
        ASSERT_EQ(out[i], in[i - 2 * static_cast<size_t>(look)]) << "sample " << i;
}

// The look-ahead is 1.5 ms in whole frames: 48000 gives 72, and 44100 gives 66.15, taken as 66. It
// has a floor of 8 frames, which 4000 (6 frames) and 1000 (1.5 frames) run into.
INSTANTIATE_TEST_SUITE_P(Rates, LimiterDelay,
                         ::testing::Values(LookCase{48000, 72}, LookCase{44100, 66}, LookCase{96000, 144},
                                           LookCase{8000, 12}, LookCase{4000, 8}, LookCase{1000, 8}));

struct CeilingCase {
    const char* name;
    double ceilingDB;
    double releaseMs;
    float amplitude;
    int channels;
};

class LimiterCeiling : public ::testing::TestWithParam<CeilingCase> {};

TEST_P(LimiterCeiling, NeverExceedsItsCeiling) {
    const auto& c = GetParam();
    LimiterProcessor lim(c.ceilingDB, c.releaseMs, c.channels, 48000.0);
    // Worked out here from the decibels instead of read from the limiter, so a wrong conversion
    // inside it would show.
    const float ceiling = static_cast<float>(std::pow(10.0, c.ceilingDB / 20.0));
    // The spikes go to samples 500, 3501, 6502 and so on. The odd step flips their sign each time
    // and, with two or six channels, also moves them to the next channel.
    auto buf = noise(20000, c.channels, c.amplitude, 11);
    // Sprinkle isolated spikes and a burst on top of the noise.
    for (size_t i = 500; i < buf.size(); i += 3001) buf[i] = (i % 2 ? 1.0f : -1.0f) * c.amplitude * 4.0f;
    // Counted in samples, so the burst lasts 200 frames in stereo but 400 in mono.
    for (size_t i = 9000; i < 9400; ++i) buf[i] *= 3.0f;
    ostrel::testing::processInChunks(lim, buf, c.channels, 512);
    float peak = 0.0f;
    for (float x : buf) peak = std::max(peak, std::fabs(x));
    // No tolerance: a single sample one rounding step above the ceiling fails.
    EXPECT_LE(peak, ceiling);
    EXPECT_GT(peak, 0.9f * ceiling);  // it limits, it does not just mute
}

INSTANTIATE_TEST_SUITE_P(Signals, LimiterCeiling,
                         ::testing::Values(CeilingCase{"minus1Stereo", -1.0, 80.0, 1.0f, 2},
                                           CeilingCase{"minus6Mono", -6.0, 80.0, 1.0f, 1},
                                           CeilingCase{"minus12SixChannels", -12.0, 200.0, 2.0f, 6},
                                           CeilingCase{"instantRelease", -3.0, 0.5, 1.0f, 2},
                                           CeilingCase{"hotInput", 0.0, 80.0, 30.0f, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

// A full-scale spike against a -6 dB ceiling: the gain falls from the frame
// the spike enters, reaches ceiling/peak on the frame that outputs it, and the
// output sample sits at the ceiling.
TEST(Limiter, MeetsASpikeAheadOfTime) {
    LimiterProcessor lim(-6.0, 80.0, 1, 48000.0);
    const int look = lim.look();
    const float ceiling = lim.ceiling();
    constexpr int kSpike = 100;
    std::vector<float> gains;
    std::vector<float> out;
    for (int f = 0; f < kSpike + look + 50; ++f) {
        float x = f == kSpike ? 1.0f : 0.0f;
        // One frame per call, so gain() read afterwards is the gain of exactly this frame.
        lim.process(&x, 1, 1);
        gains.push_back(lim.gain());
        out.push_back(x);
    }
    EXPECT_EQ(gains[kSpike - 1], 1.0f);
    EXPECT_LT(gains[kSpike], 1.0f);
    // The fall has to go on in each frame of the look-ahead, 101 to 172 at this rate; reaching the
    // final gain early or pausing on the way fails.
    for (int f = kSpike + 1; f <= kSpike + look; ++f) EXPECT_LT(gains[f], gains[f - 1]);
    EXPECT_NEAR(gains[kSpike + look], ceiling, 1e-6f);
    EXPECT_LE(out[kSpike + look], ceiling);
    EXPECT_NEAR(out[kSpike + look], ceiling, 1e-6f);
    EXPECT_GT(gains[kSpike + look + 10], gains[kSpike + look]);  // recovering
}

// After a loud passage the gain comes back to exactly 1, so a quiet signal
// passes bit for bit again (only delayed).
TEST(Limiter, RecoversToUnityAfterLimiting) {
    LimiterProcessor lim(-6.0, 20.0, 2, 48000.0);
    auto loud = noise(4800, 2, 1.0f, 3);
    ostrel::testing::processInChunks(lim, loud, 2, 480);
    // Makes sure the loud part really left the gain reduced; otherwise the recovery below would
    // prove nothing.
    EXPECT_LT(lim.gain(), 1.0f);
    auto quiet = noise(48000, 2, 0.1f, 4);  // 1 s, fifty release times
    auto out = quiet;
    ostrel::testing::processInChunks(lim, out, 2, 480);
    // Exactly 1, not merely close: a gain stuck just under 1 would still alter samples and break
    // the bit-for-bit comparison.
    EXPECT_EQ(lim.gain(), 1.0f);
    const size_t look2 = 2 * static_cast<size_t>(lim.look());
    // Only the last 4800 samples, 2400 frames, are compared, since earlier ones may still carry
    // the recovering gain.
    for (size_t i = out.size() - 4800; i < out.size(); ++i) ASSERT_EQ(out[i], quiet[i - look2]);
}

TEST(Limiter, ChannelsBeyondTheDelayLineAreSilent) {
    LimiterProcessor lim(-1.0, 80.0, 1, 48000.0);
    EXPECT_EQ(lim.delayChannels(), 1);
    std::vector<float> buf(2 * 200, 0.25f);
    // Two channels are passed to a limiter built for one. The second has no delay line to read
    // from, so it must come out as zeros instead of undelayed input.
    lim.process(buf.data(), 200, 2);
    // Starts after the look-ahead, because before it the first channel is silent too.
    for (int f = lim.look(); f < 200; ++f) {
        EXPECT_EQ(buf[2 * static_cast<size_t>(f)], 0.25f);
        EXPECT_EQ(buf[2 * static_cast<size_t>(f) + 1], 0.0f);
    }
}

struct ReleaseCase {
    double ms;
    float step;
};

class LimiterRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(LimiterRelease, StepFromReleaseTime) {
    const auto [ms, step] = GetParam();
    EXPECT_FLOAT_EQ(LimiterProcessor::releaseStepFor(ms, 48000.0), step);
    // The constructor must arrive at the same step as the static helper.
    EXPECT_FLOAT_EQ(LimiterProcessor(-1.0, ms, 2, 48000.0).releaseStep(), step);
}

INSTANTIATE_TEST_SUITE_P(Times, LimiterRelease,
                         ::testing::Values(ReleaseCase{80.0, static_cast<float>(1.0 - std::exp(-1.0 / 3840.0))},
                                           ReleaseCase{1.5, static_cast<float>(1.0 - std::exp(-1.0 / 72.0))},
                                           // 1 ms and below: taken as 1 ms, 48 frames at 48 kHz
                                           ReleaseCase{1.0, static_cast<float>(1.0 - std::exp(-1.0 / 48.0))},
                                           ReleaseCase{0.0, static_cast<float>(1.0 - std::exp(-1.0 / 48.0))},
                                           ReleaseCase{-5.0, static_cast<float>(1.0 - std::exp(-1.0 / 48.0))},
                                           ReleaseCase{std::nan(""), static_cast<float>(1.0 - std::exp(-1.0 / 48.0))}));

TEST(Limiter, LiveChangeOfCeilingAndRelease) {
    const auto live = ostrel::makeLiveParams(S::Limiter{-1, 80});
    LimiterProcessor lim(-1.0, 80.0, 2, 48000.0, live);
    ostrel::updateLiveParams(*live, S::Limiter{-12, 0.5});
    float frame[2] = {0.0f, 0.0f};
    // A call with no frames still picks up the new settings, so the whole buffer below runs under
    // the new ceiling.
    lim.process(frame, 0, 2);
    // The initial settings count as version 1 and the update as version 2.
    EXPECT_EQ(lim.seen(), 2u);
    EXPECT_FLOAT_EQ(lim.ceiling(), static_cast<float>(std::pow(10.0, -12.0 / 20.0)));
    EXPECT_FLOAT_EQ(lim.releaseStep(), static_cast<float>(1.0 - std::exp(-1.0 / 48.0)));
    auto buf = noise(4800, 2, 1.0f, 5);
    ostrel::testing::processInChunks(lim, buf, 2, 256);
    // Holds from the first sample, as the ceiling changed before any audio entered the delay.
    for (float x : buf) ASSERT_LE(std::fabs(x), lim.ceiling());
}

}  // namespace
