// The gain stage: a constant gain, and the 5 ms glide after a live change.
#include "Ostrel/dsp/GainProcessor.hpp"
#include "Ostrel/live/LiveParamsSettings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ostrel::GainProcessor;
using S = ostrel::ProcessorSettings;

constexpr double kRate = 48000.0;

TEST(GainProcessor, ConstantGainFromTheFirstFrame) {
    GainProcessor gain(-6.0, kRate);
    std::vector<float> buffer(2 * 64, 0.5f);
    gain.process(buffer.data(), 64, 2);
    for (float x : buffer) EXPECT_FLOAT_EQ(x, 0.5f * 0.50118723f);
}

TEST(GainProcessor, SmoothingIsAFiveMillisecondOnePole) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        GainProcessor gain(0.0, rate);
        EXPECT_FLOAT_EQ(gain.smoothing(), static_cast<float>(std::exp(-1.0 / (0.005 * rate))));
    }
}

// Step response: a live change from 0 dB to -6 dB on a constant input glides
// along the one-pole curve, without a step, and settles at half amplitude.
TEST(GainProcessor, StepResponseAfterLiveChange) {
    const auto live = ostrel::makeLiveParams(S::Gain{0});
    GainProcessor gain(0.0, kRate, live);
    ostrel::updateLiveParams(*live, S::Gain{-6});

    constexpr int kFrames = 2400;  // 50 ms = ten time constants
    std::vector<float> buffer(2 * kFrames, 1.0f);
    // Processed in chunks, as the renderer does.
    for (int at = 0; at < kFrames; at += 480) gain.process(buffer.data() + 2 * at, 480, 2);

    const float target = 0.50118723f;
    const double s = std::exp(-1.0 / (0.005 * kRate));
    float previous = 1.0f;
    for (int f = 0; f < kFrames; ++f) {
        const float left = buffer[2 * static_cast<size_t>(f)];
        EXPECT_EQ(left, buffer[2 * static_cast<size_t>(f) + 1]);
        const double expected = target + (1.0 - target) * std::pow(s, f + 1);
        EXPECT_NEAR(left, expected, 1e-4) << "frame " << f;
        EXPECT_LE(left, previous);
        EXPECT_LT(previous - left, 0.01f) << "step at frame " << f;
        previous = left;
    }
    // One time constant (240 frames) covers 63 % of the way.
    const float at1tau = buffer[2 * 239];
    EXPECT_NEAR((1.0f - at1tau) / (1.0f - target), 1.0 - std::exp(-1.0), 1e-3);
    EXPECT_NEAR(buffer.back(), target, 1e-4);
}

TEST(GainProcessor, ZeroFramesStillReloads) {
    const auto live = ostrel::makeLiveParams(S::Gain{0});
    GainProcessor gain(0.0, kRate, live);
    ostrel::updateLiveParams(*live, S::Gain{-20});
    float untouched[2] = {0.25f, 0.25f};
    gain.process(untouched, 0, 2);
    EXPECT_EQ(untouched[0], 0.25f);
    EXPECT_EQ(gain.seen(), 2u);
    EXPECT_FLOAT_EQ(gain.target(), 0.1f);
    EXPECT_EQ(gain.current(), 1.0f);  // the glide starts with the next frame
}

}  // namespace
