#include "Ostrel/dsp/neural/RNNoiseProcessor.hpp"

#include "rnnoise_standin_control.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace ostrel {
namespace {

class RNNoiseProcessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        rnnoise_standin_reset();
        statesBefore = rnnoise_standin_live_states();
        ASSERT_NE(RNNoiseModel::shared(), nullptr) << "stand-in weights beside the test program";
    }
    void TearDown() override { rnnoise_standin_reset(); }

    static std::unique_ptr<RNNoiseProcessor> make(double rate, double strength, int channels = 1,
                                                  LiveParamsRef live = nullptr) {
        return RNNoiseProcessor::make(channels, std::move(live), strength, rate);
    }

    // Runs a mono signal through `p` in chunks of `chunk` frames.
    static std::vector<float> runMono(RNNoiseProcessor& p, std::vector<float> x, int chunk = 512) {
        for (size_t at = 0; at < x.size(); at += static_cast<size_t>(chunk)) {
            const int n = static_cast<int>(std::min(x.size() - at, static_cast<size_t>(chunk)));
            p.process(x.data() + at, n, 1);
        }
        return x;
    }

    int statesBefore = 0;
};

// Three sines inside the band of the lowest rate tested.
std::vector<float> tones(int frames, double rate) {
    std::vector<float> x(static_cast<size_t>(frames));
    for (int n = 0; n < frames; ++n) {
        const double t = n / rate;
        x[static_cast<size_t>(n)] = static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * 310 * t) +
                                                       0.15 * std::sin(2 * std::numbers::pi * 1130 * t + 1.0) +
                                                       0.1 * std::sin(2 * std::numbers::pi * 2570 * t + 2.0));
    }
    return x;
}

// SNR in dB of y[n] against x[n - lag] over the second half.
double lagSnrDB(const std::vector<float>& x, const std::vector<float>& y, int lag) {
    double sig = 0, err = 0;
    for (size_t n = y.size() / 2; n < y.size(); ++n) {
        const double ref = x[n - static_cast<size_t>(lag)];
        sig += ref * ref;
        err += (y[n] - ref) * (y[n] - ref);
    }
    return 10.0 * std::log10(sig / std::max(err, 1e-30));
}

TEST_F(RNNoiseProcessorTest, At48kBothPathsLagExactlyTheReportedLatency) {
    // At 48 kHz no resampling happens, so both paths are exact copies.
    rnnoise_standin_set_gain(0.5f);  // tells the denoised path from the dry one
    for (const double strength : {0.0, 1.0}) {
        auto p = make(48000, strength);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->latencyFrames(), 1450);
        std::vector<float> x(6000);
        for (size_t n = 0; n < x.size(); ++n) x[n] = static_cast<float>((n * 7919) % 1000) / 1000.0f - 0.5f;
        const auto y = runMono(*p, x, 333);
        const float scale = strength == 0.0 ? 1.0f : 0.5f;
        for (size_t n = 0; n < y.size(); ++n) {
            const float expected = n < 1450 ? 0.0f : scale * x[n - 1450];
            ASSERT_EQ(y[n], expected) << "strength " << strength << " frame " << n;
        }
        EXPECT_EQ(p->underruns(), 0);
    }
}

TEST_F(RNNoiseProcessorTest, DenoisedPathLinesUpWithTheDryPathAtEveryRate) {
    // Rates at which one network frame spans whole device frames; at the
    // others the delay is truncated (see below).
    for (const double rate : {8000.0, 16000.0, 32000.0, 44100.0, 88200.0, 96000.0, 192000.0}) {
        auto p = make(rate, 1.0);
        ASSERT_NE(p, nullptr) << rate;
        const int frames = static_cast<int>(rate);
        const auto x = tones(frames, rate);
        const auto y = runMono(*p, x, 256);
        const int d = p->latencyFrames();
        const double atDelay = lagSnrDB(x, y, d);
        EXPECT_GT(atDelay, 45.0) << rate;
        EXPECT_GT(atDelay, lagSnrDB(x, y, d - 1) + 6.0) << rate;
        EXPECT_GT(atDelay, lagSnrDB(x, y, d + 1) + 6.0) << rate;
        EXPECT_EQ(p->underruns(), 0) << rate;
    }
}

TEST_F(RNNoiseProcessorTest, AtRatesWithHalfFramePeriodsTheDelayIsTheTruncatedLag) {
    // 480 network samples are 220.5 frames at 22050 Hz: the denoised path
    // lags half a frame more than the whole-frame dry delay.
    auto p = make(22050, 1.0);
    ASSERT_NE(p, nullptr);
    const auto x = tones(22050, 22050);
    const auto y = runMono(*p, x, 256);
    const int d = p->latencyFrames();
    EXPECT_NEAR(lagSnrDB(x, y, d), lagSnrDB(x, y, d + 1), 1.0);
    EXPECT_GT(lagSnrDB(x, y, d), lagSnrDB(x, y, d - 1) + 6.0);
    EXPECT_EQ(p->underruns(), 0);
}

TEST_F(RNNoiseProcessorTest, LargestAcceptedPrefillRunsWithoutUnderrunOrRingOverrun) {
    // The accepted rate that buffers the most in the output resampler.
    int worst = 0, worstPrefill = 0;
    for (int rate = 8000; rate <= 192000; ++rate) {
        const auto l = RNNoiseProcessor::latencyFor(rate);
        if (l && l->prefill > worstPrefill) worst = rate, worstPrefill = l->prefill;
    }
    ASSERT_GT(worst, 0);
    auto p = make(worst, 1.0);
    ASSERT_NE(p, nullptr);
    const auto x = tones(2 * worst, worst);
    const auto y = runMono(*p, x, 1024);
    EXPECT_EQ(p->underruns(), 0);
    EXPECT_GT(lagSnrDB(x, y, p->latencyFrames()), 40.0) << worst << " Hz, prefill " << worstPrefill;
}

TEST_F(RNNoiseProcessorTest, RefusedRatesBuildNothing) {
    for (const double rate : {7999.0, 200000.0, 8003.0, 44101.0}) EXPECT_EQ(make(rate, 1.0), nullptr) << rate;
    EXPECT_EQ(rnnoise_standin_live_states(), statesBefore);
}

TEST_F(RNNoiseProcessorTest, ChunkingDoesNotChangeTheResult) {
    const auto x = tones(20000, 44100);
    auto a = make(44100, 0.7);
    auto b = make(44100, 0.7);
    const auto ya = runMono(*a, x, 4096);
    std::vector<float> yb = x;
    size_t at = 0;
    for (int i = 0; at < yb.size(); ++i) {
        const int n = static_cast<int>(std::min<size_t>(yb.size() - at, static_cast<size_t>(1 + (i * 37) % 700)));
        b->process(yb.data() + at, n, 1);
        at += static_cast<size_t>(n);
    }
    for (size_t n = 0; n < ya.size(); ++n) ASSERT_EQ(ya[n], yb[n]) << n;
}

TEST_F(RNNoiseProcessorTest, LiveStrengthGlidesWithFiveMillisecondTimeConstant) {
    // Denoised path silent, dry path a constant 1: the output is 1 - mix.
    rnnoise_standin_set_gain(0.0f);
    auto live = std::make_shared<LiveParams>(std::array<float, 1>{0.0f});
    auto p = make(48000, 0.0, 1, live);
    ASSERT_NE(p, nullptr);
    std::vector<float> x(3000, 1.0f);
    auto y = runMono(*p, x);
    EXPECT_EQ(y.back(), 1.0f);

    live->update(std::array<float, 1>{1.0f});
    std::vector<float> step(4096, 1.0f);
    p->process(step.data(), static_cast<int>(step.size()), 1);
    EXPECT_EQ(p->target(), 1.0f);
    EXPECT_NEAR(step[0], std::exp(-1.0 / 240.0), 1e-4);
    EXPECT_NEAR(step[239], std::exp(-1.0), 2e-3);  // one time constant
    for (size_t n = 1; n < step.size(); ++n) ASSERT_LE(step[n], step[n - 1]);
    EXPECT_EQ(step.back(), 0.0f);  // settled exactly on the target

    live->update(std::array<float, 1>{7.0f});  // clamped to 1
    p->process(step.data(), 0, 1);
    EXPECT_EQ(p->target(), 1.0f);
    live->update(std::array<float, 1>{-3.0f});
    p->process(step.data(), 0, 1);  // a call without frames still reloads
    EXPECT_EQ(p->target(), 0.0f);
}

TEST_F(RNNoiseProcessorTest, NonFiniteInputNeverReachesTheNetwork) {
    // The stand-in carries whatever it gets through its delay; a NaN that
    // reached it would come out of the denoised path 1450 frames later.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        auto p = make(48000, 1.0);
        std::vector<float> x(4000, 0.25f);
        x[100] = bad;
        const auto y = runMono(*p, x);
        for (size_t n = 0; n < y.size(); ++n) ASSERT_TRUE(std::isfinite(y[n])) << n;
        EXPECT_EQ(y[1550], 0.0f);
        EXPECT_EQ(y[1551], 0.25f);
    }
}

TEST_F(RNNoiseProcessorTest, HugeInputReachesTheNetworkHeldWithinItsRange) {
    // In the network's 16-bit scale a sample this large overflows to
    // infinity, which would stay in a real network's recurrent state; the
    // network gets it held 80 dB above full scale instead.
    auto p = make(48000, 1.0);
    std::vector<float> x(4000, 0.25f);
    x[100] = 1e37f;
    x[101] = -1e37f;
    const auto y = runMono(*p, x);
    for (size_t n = 0; n < y.size(); ++n) ASSERT_TRUE(std::isfinite(y[n])) << n;
    EXPECT_EQ(y[1550], 1e4f);
    EXPECT_EQ(y[1551], -1e4f);
    EXPECT_EQ(y[1552], 0.25f);
}

TEST_F(RNNoiseProcessorTest, StrengthIsClampedAtConstruction) {
    EXPECT_EQ(make(48000, 2.5)->target(), 1.0f);
    EXPECT_EQ(make(48000, -1.0)->target(), 0.0f);
    EXPECT_EQ(make(48000, 0.25)->target(), 0.25f);
}

TEST_F(RNNoiseProcessorTest, ChannelsBeyondTheStatesPassUnchanged) {
    auto p = make(48000, 1.0, 0);  // no channels counts as one
    ASSERT_EQ(p->channelCount(), 1);
    std::vector<float> buf(2 * 3000);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<float>(i % 101) * 0.01f;
    const auto before = buf;
    p->process(buf.data(), 3000, 2);
    for (size_t f = 0; f < 3000; ++f) {
        ASSERT_EQ(buf[2 * f + 1], before[2 * f + 1]) << f;
        ASSERT_EQ(buf[2 * f], f < 1450 ? 0.0f : before[2 * (f - 1450)]) << f;
    }
}

TEST_F(RNNoiseProcessorTest, ChannelsAreProcessedIndependently) {
    auto p = make(44100, 1.0, 2);
    ASSERT_EQ(p->channelCount(), 2);
    const auto left = tones(20000, 44100);
    std::vector<float> buf(2 * left.size(), 0.0f);
    for (size_t f = 0; f < left.size(); ++f) buf[2 * f] = left[f];
    p->process(buf.data(), 4096, 2);
    p->process(buf.data() + 2 * 4096, static_cast<int>(left.size()) - 4096, 2);
    std::vector<float> l(left.size()), r(left.size());
    for (size_t f = 0; f < left.size(); ++f) l[f] = buf[2 * f], r[f] = buf[2 * f + 1];
    EXPECT_GT(lagSnrDB(left, l, p->latencyFrames()), 45.0);
    for (const float s : r) ASSERT_EQ(s, 0.0f);
}

TEST_F(RNNoiseProcessorTest, FailedStateForAnyChannelFailsTheWholeConstruction) {
    rnnoise_standin_fail_create_after(1);  // the second channel's state fails
    EXPECT_EQ(make(48000, 1.0, 2), nullptr);
    EXPECT_EQ(rnnoise_standin_live_states(), statesBefore);  // the first one was released
}

TEST_F(RNNoiseProcessorTest, StatesAreDestroyedWithTheProcessor) {
    {
        auto p = make(44100, 1.0, 3);
        EXPECT_EQ(rnnoise_standin_live_states(), statesBefore + 3);
    }
    EXPECT_EQ(rnnoise_standin_live_states(), statesBefore);
}

}  // namespace
}  // namespace ostrel
