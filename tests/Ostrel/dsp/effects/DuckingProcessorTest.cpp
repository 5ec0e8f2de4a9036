#include "Ostrel/dsp/effects/DuckingProcessor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace ostrel {
namespace {

constexpr double kRate = 48000;

// Runs the processor frame-chunk by frame-chunk and records the gain after
// every frame (one call per frame, mono).
std::vector<float> gainTrace(DuckingProcessor& p, const std::vector<float>& priority) {
    std::vector<float> trace;
    for (const float r : priority) {
        float m = 0.5f;
        p.process(&m, &r, 1, 1);
        trace.push_back(p.gain());
    }
    return trace;
}

TEST(Ducking, SilentPriorityLeavesTheMainSignalAlone) {
    DuckingProcessor p(-40, 12, 40, 600, true, kRate);
    std::vector<float> main(2 * 4800), ref(2 * 4800, 0.0f);
    for (size_t i = 0; i < main.size(); ++i) main[i] = std::sin(0.01f * static_cast<float>(i));
    const auto before = main;
    p.process(main.data(), ref.data(), 4800, 2);
    EXPECT_EQ(main, before);
    EXPECT_EQ(p.gain(), 1.0f);
}

TEST(Ducking, SingleInputCallDoesNothing) {
    DuckingProcessor p(-40, 12, 0, 0, false, kRate);
    std::vector<float> main{0.5f, 0.5f};
    p.process(main.data(), 2, 1);
    EXPECT_EQ(main, (std::vector<float>{0.5f, 0.5f}));
}

TEST(Ducking, BurstTraceAttackHoldRelease) {
    // 100 ms of priority at 0.5 (threshold 0.01), then silence.
    const int burst = 4800;
    std::vector<float> priority(static_cast<size_t>(kRate * 2), 0.0f);
    for (int n = 0; n < burst; ++n) priority[static_cast<size_t>(n)] = n % 2 ? -0.5f : 0.5f;
    DuckingProcessor p(-40, 12, 40, 600, false, kRate);
    const float tg = p.targetGain();
    EXPECT_NEAR(tg, std::pow(10.0, -12.0 / 20.0), 1e-6);
    const auto g = gainTrace(p, priority);

    // Attack: 40 ms time constant towards the ducked gain.
    const double attack = std::exp(-1.0 / (0.04 * kRate));
    EXPECT_NEAR(g[0], tg + attack * (1 - tg), 1e-6);
    EXPECT_NEAR(g[1919], tg + std::exp(-1.0) * (1 - tg), 1e-3);

    // The detector (40 ms) falls below the threshold ln(0.5/0.01)·40 ms
    // after the last loud frame; the hold lasts 250 ms more; only then does
    // the release begin. Until then the gain only falls.
    const int lastLoud = burst - 1;
    const int predicted = lastLoud + static_cast<int>(std::ceil(std::log(50.0) * 0.04 * kRate)) - 1 +
                          static_cast<int>(0.25 * kRate);
    int releaseStart = 0;
    for (size_t n = 1; n < g.size() && !releaseStart; ++n)
        if (g[n] > g[n - 1]) releaseStart = static_cast<int>(n);
    EXPECT_NEAR(releaseStart, predicted, 2);
    const float atHold = g[static_cast<size_t>(releaseStart - 1)];
    EXPECT_NEAR(atHold, tg, 1e-4f);
    // Release: 600 ms time constant back to 1.
    const double release = std::exp(-1.0 / (0.6 * kRate));
    const int t = 24000;
    const float later = g[static_cast<size_t>(releaseStart + t)];
    EXPECT_NEAR(1.0 - later, (1.0 - atHold) * std::pow(release, t + 1), 1e-3);
}

TEST(Ducking, ZeroTimesSwitchAtOnceAndTheGainSettlesExactly) {
    DuckingProcessor p(-40, 20, 0, 0, false, kRate);
    std::vector<float> priority(static_cast<size_t>(kRate), 0.0f);
    priority[0] = 0.9f;
    const auto g = gainTrace(p, priority);
    EXPECT_EQ(g[0], p.targetGain());
    const size_t back = std::find(g.begin(), g.end(), 1.0f) - g.begin();
    ASSERT_LT(back, g.size());
    for (size_t n = 0; n < back; ++n) ASSERT_EQ(g[n], p.targetGain()) << n;

    // A slow release still ends on exactly 1, not a hair below.
    DuckingProcessor slow(-40, 12, 5, 2000, false, kRate);
    std::vector<float> longer(static_cast<size_t>(kRate * 30), 0.0f);
    longer[0] = 0.9f;
    EXPECT_EQ(gainTrace(slow, longer).back(), 1.0f);
}

TEST(Ducking, PriorityIsAddedUnattenuatedWhenIncluded) {
    DuckingProcessor p(-40, 12, 0, 0, true, kRate);
    std::vector<float> main{0.5f, -0.5f, 0.5f, -0.5f}, ref{0.3f, 0.2f, 0.3f, 0.2f};
    p.process(main.data(), ref.data(), 2, 2);
    const float tg = p.targetGain();
    EXPECT_FLOAT_EQ(main[0], 0.5f * tg + 0.3f);
    EXPECT_FLOAT_EQ(main[1], -0.5f * tg + 0.2f);
}

TEST(Ducking, NonFiniteOutputBecomesZero) {
    DuckingProcessor p(-40, 12, 40, 600, true, kRate);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> main{inf, 0.1f, nan, 0.1f}, ref{0.0f, inf, 0.0f, 0.0f};
    p.process(main.data(), ref.data(), 4, 1);
    EXPECT_EQ(main[0], 0.0f);
    EXPECT_EQ(main[1], 0.0f);
    EXPECT_EQ(main[2], 0.0f);
}

// A non-finite priority sample is no level: it neither ducks nor holds the
// detector at infinity, which would keep the main signal ducked for good.
TEST(Ducking, NonFinitePrioritySampleDoesNotDuck) {
    for (const float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()}) {
        DuckingProcessor p(-40, 12, 0, 0, false, kRate);
        std::vector<float> priority(static_cast<size_t>(kRate), 0.0f);
        priority[0] = bad;
        const auto g = gainTrace(p, priority);
        EXPECT_EQ(g.front(), 1.0f) << bad;
        EXPECT_EQ(g.back(), 1.0f) << bad;
    }
}

TEST(Ducking, UnusableRateGivesNoHold) {
    EXPECT_EQ(DuckingProcessor(-40, 12, 40, 600, false, std::numeric_limits<double>::quiet_NaN()).holdSamples(), 0);
    EXPECT_EQ(DuckingProcessor(-40, 12, 40, 600, false, -1).holdSamples(), 0);
    EXPECT_EQ(DuckingProcessor(-40, 12, 40, 600, false, 44100).holdSamples(), 11025);
}

TEST(Ducking, CoefficientsAndLiveReload) {
    DuckingProcessor sign(-40, -12, 40, 600, false, kRate), plain(-40, 12, 40, 600, false, kRate);
    EXPECT_EQ(sign.targetGain(), plain.targetGain());  // the sign of the reduction does not matter
    EXPECT_EQ(DuckingProcessor(-40, 12, -5, 0, false, kRate).attackCoeff(), 0.0f);

    auto live = std::make_shared<LiveParams>(std::array<float, 5>{-40, 12, 40, 600, 0});
    DuckingProcessor p(-40, 12, 40, 600, false, kRate, live);
    live->update(std::array<float, 5>{-20, 6, 10, 100, 1});
    float m = 0, r = 0;
    p.process(&m, &r, 0, 1);  // a call without frames still reloads
    EXPECT_NEAR(p.threshold(), 0.1f, 1e-6f);
    EXPECT_NEAR(p.targetGain(), std::pow(10.0, -6.0 / 20.0), 1e-6);
    EXPECT_NEAR(p.attackCoeff(), std::exp(-1.0 / (0.01 * kRate)), 1e-7);
    EXPECT_NEAR(p.releaseCoeff(), std::exp(-1.0 / (0.1 * kRate)), 1e-7);
    EXPECT_TRUE(p.includePriority());
}

}  // namespace
}  // namespace ostrel
