// The gate's gain trace: closing from the start, opening within the attack,
// holding for 50 ms after the detector falls below the threshold, then
// releasing towards -40 dB; live threshold and release changes.
#include "Ostrel/dsp/filters/NoiseGateProcessor.hpp"
#include "Ostrel/live/LiveParams.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using ostrel::NoiseGateProcessor;

constexpr double kRate = 48000.0;
constexpr float kLoud = 0.5f;    // -6 dBFS, above a -20 dB threshold
constexpr float kQuiet = 0.001f;  // -60 dBFS, below it

// Runs a mono alternating-sign signal with the given per-frame level through
// the gate in 480-frame calls and returns the applied gain of every frame.
std::vector<float> gainTrace(NoiseGateProcessor& gate, const std::vector<float>& levels) {
    std::vector<float> buffer(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) buffer[i] = (i % 2 ? -1.0f : 1.0f) * levels[i];
    for (size_t at = 0; at < buffer.size(); at += 480)
        gate.process(buffer.data() + at, static_cast<int>(std::min<size_t>(480, buffer.size() - at)), 1);
    std::vector<float> gains(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) gains[i] = std::fabs(buffer[i]) / levels[i];
    return gains;
}

std::vector<float> levels(std::initializer_list<std::pair<int, float>> runs) {
    std::vector<float> out;
    for (const auto& [frames, level] : runs) out.insert(out.end(), static_cast<size_t>(frames), level);
    return out;
}

// Index, counted from the first quiet frame after a loud run, of the first
// frame whose detector level (falling from kLoud) is no longer above `threshold`.
int firstQuietFrameBelow(const NoiseGateProcessor& gate, float threshold) {
    int m = 0;
    for (float level = kLoud * gate.detectorDecay(); level > threshold; level *= gate.detectorDecay()) ++m;
    return m;
}

TEST(NoiseGateProcessor, Coefficients) {
    NoiseGateProcessor gate(-20.0, 100.0, kRate);
    EXPECT_FLOAT_EQ(gate.threshold(), 0.1f);
    EXPECT_FLOAT_EQ(gate.attack(), static_cast<float>(std::exp(-1.0 / 96.0)));
    EXPECT_FLOAT_EQ(gate.release(), static_cast<float>(std::exp(-1.0 / 4800.0)));
    EXPECT_FLOAT_EQ(gate.detectorDecay(), static_cast<float>(std::exp(-1.0 / 480.0)));
    EXPECT_EQ(gate.holdSamples(), 2400);
    EXPECT_EQ(gate.gain(), 1.0f);
    EXPECT_EQ(NoiseGateProcessor(-20.0, 0.0, kRate).release(), 0.0f);
    EXPECT_EQ(NoiseGateProcessor(-20.0, -5.0, kRate).release(), 0.0f);
    EXPECT_EQ(NoiseGateProcessor(-20.0, 150.0, 44100.0).holdSamples(), 2205);
    EXPECT_EQ(NoiseGateProcessor(-20.0, 150.0, std::nan("")).holdSamples(), 0);
}

TEST(NoiseGateProcessor, AttackHoldAndReleaseTrace) {
    NoiseGateProcessor gate(-20.0, 100.0, kRate);
    const float release = gate.release();
    const float attack = gate.attack();
    constexpr int kClosing = 9600;  // 200 ms of quiet first
    constexpr int kOpen = 4800;
    constexpr int kTail = 24000;
    const auto g = gainTrace(gate, levels({{kClosing, kQuiet}, {kOpen, kLoud}, {kTail, kQuiet}}));

    // Starts open and closes from the very first quiet frame with the release.
    EXPECT_NEAR(g[0], 0.01f + 0.99f * release, 1e-5f);
    EXPECT_NEAR(g[4799], 0.01f + 0.99f * std::exp(-1.0f), 2e-3f);  // one time constant (100 ms)
    const float closed = g[kClosing - 1];
    EXPECT_LT(closed, 0.2f);

    // Opens on the first loud frame with the 2 ms attack.
    EXPECT_NEAR(g[kClosing], 1.0f + attack * (closed - 1.0f), 1e-4f);
    EXPECT_LT(g[kClosing], g[kClosing + 1]);
    EXPECT_NEAR(g[kClosing + 95], 1.0f - (1.0f - closed) * std::exp(-1.0f), 1e-3f);  // 96 frames: one attack constant
    EXPECT_GT(g[kClosing + 960], 0.9999f);                                           // 20 ms: fully open

    // After the loud part the detector falls with 10 ms until it is below the
    // threshold, then the gate holds fully open for 2400 frames.
    const int quietStart = kClosing + kOpen;
    const int below = firstQuietFrameBelow(gate, 0.1f);
    EXPECT_NEAR(below, 772, 2);  // 10 ms · ln(5)
    const int releaseStart = quietStart + below + 2400;
    for (int f = quietStart; f < releaseStart; ++f) ASSERT_GT(g[static_cast<size_t>(f)], 0.9999f) << f - quietStart;
    // Then it releases towards the closed gain with the release time constant.
    EXPECT_LT(g[static_cast<size_t>(releaseStart + 1)], 0.99999f);
    EXPECT_NEAR(g[static_cast<size_t>(releaseStart + 4799)], 0.01f + 0.99f * std::exp(-1.0f), 1e-3f);
    const float tail = static_cast<float>(static_cast<int>(g.size()) - 1 - releaseStart);
    EXPECT_NEAR(g.back(), 0.01f + 0.99f * std::exp(-(tail + 1.0f) / 4800.0f), 1e-3f);
    for (int f = releaseStart + 1; f < static_cast<int>(g.size()); ++f)
        ASSERT_LE(g[static_cast<size_t>(f)], g[static_cast<size_t>(f - 1)] + 1e-6f);
}

TEST(NoiseGateProcessor, ZeroReleaseClosesAtOnceAfterTheHold) {
    NoiseGateProcessor gate(-20.0, 0.0, kRate);
    const auto g = gainTrace(gate, levels({{100, kQuiet}, {2000, kLoud}, {6000, kQuiet}}));
    EXPECT_FLOAT_EQ(g[0], 0.01f);
    const int releaseStart = 2100 + firstQuietFrameBelow(gate, 0.1f) + 2400;
    EXPECT_GT(g[static_cast<size_t>(releaseStart - 1)], 0.9999f);
    EXPECT_FLOAT_EQ(g[static_cast<size_t>(releaseStart)], 0.01f);
    EXPECT_FLOAT_EQ(g.back(), 0.01f);
}

TEST(NoiseGateProcessor, PeakOfAnyChannelOpensAndOneGainForAll) {
    NoiseGateProcessor gate(-20.0, 10.0, kRate);
    std::vector<float> stereo(2 * 4800);
    for (size_t f = 0; f < 4800; ++f) {
        stereo[2 * f] = 0.001f;      // quiet left
        stereo[2 * f + 1] = f >= 2400 ? 0.5f : 0.001f;  // right turns loud half way
    }
    gate.process(stereo.data(), 4800, 2);
    EXPECT_LT(stereo[2 * 2399] / 0.001f, 0.2f);
    EXPECT_GT(stereo[2 * 4799] / 0.001f, 0.999f);  // left follows the right's opening
    EXPECT_FLOAT_EQ(stereo[2 * 4799] / 0.001f, stereo[2 * 4799 + 1] / 0.5f);
}

TEST(NoiseGateProcessor, LiveThresholdAndRelease) {
    const float start[] = {-20.0f, 100.0f};
    auto live = std::make_shared<ostrel::LiveParams>(start);
    NoiseGateProcessor gate(-20.0, 100.0, kRate, live);
    auto g = gainTrace(gate, levels({{4800, kLoud}}));
    EXPECT_GT(g.back(), 0.9999f);
    // Threshold above the signal, release 0: closed right after hold and detector fall.
    const float raised[] = {0.0f, 0.0f};
    live->update(raised);
    g = gainTrace(gate, levels({{4800, kLoud}}));
    EXPECT_FLOAT_EQ(gate.threshold(), 1.0f);
    EXPECT_EQ(gate.release(), 0.0f);
    EXPECT_FLOAT_EQ(g.back(), 0.01f);
}

}  // namespace
