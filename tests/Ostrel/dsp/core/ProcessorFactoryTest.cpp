// The factory: every kind builds a working processor for the renderer's
// channel count; the dynamics kinds get their processors with the settings'
// numbers; no processor is poisoned by a non-finite sample.
#include "Ostrel/dsp/CompressorProcessor.hpp"
#include "Ostrel/dsp/GainProcessor.hpp"
#include "Ostrel/dsp/LimiterProcessor.hpp"
#include "Ostrel/dsp/ProcessorFactory.hpp"
#include "Ostrel/live/LiveParamsSettings.hpp"
#include "tests/Ostrel/dsp/ProcessorChecks.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

using ostrel::ProcessorSettings;
using S = ProcessorSettings;

// One entry for each kind of settings. The test below compares the size with kindCount, so a new
// kind has to be added here before that test passes again.
std::vector<ProcessorSettings> everyKind() {
    return {S::Gain{-3},       S::defaultLimiter(),     S::defaultCompressor(),  S::defaultHighPass(),
            S::defaultNoiseGate(), S::defaultNoiseReduction(), S::defaultRNNoise(), S::defaultEchoCancellation(),
            S::defaultMonoToStereo(), S::defaultDucking(), S::Effects{ostrel::EffectSet(3)}};
}

// Gaussian noise under a slow envelope shared by the channels. The sine repeats about every 3142
// frames (65 ms at 48 kHz) and takes the level from full down to nothing, so level-dependent
// processors meet both loud and near-silent stretches.
std::vector<float> speechLike(int frames, int channels, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> d(0.0f, 0.2f);
    std::vector<float> out(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int f = 0; f < frames; ++f) {
        const float env = 0.5f + 0.5f * std::sin(static_cast<float>(f) * 0.002f);
        for (int c = 0; c < channels; ++c) out[static_cast<size_t>(f * channels + c)] = env * d(rng);
    }
    return out;
}

class EveryKind : public ::testing::TestWithParam<int> {};

TEST_P(EveryKind, BuildsAndProcessesInPlaceForEachChannelCount) {
    ASSERT_EQ(everyKind().size(), ProcessorSettings::kindCount);
    const int channels = GetParam();
    for (const auto& settings : everyKind()) {
        SCOPED_TRACE(std::string(ProcessorSettings::caseName(settings.kind())));
        // Only kinds that can be tuned live get live params; the others are built with a null
        // pointer.
        auto live = ostrel::isLiveTunable(settings) ? ostrel::makeLiveParams(settings) : nullptr;
        auto p = ostrel::makeProcessor(settings, channels, 48000.0, live, nullptr, nullptr);
        ASSERT_NE(p, nullptr);
        // For zero channels the test ends at construction: the factory must still return a
        // processor.
        if (channels <= 0) continue;  // a renderer never runs with no channels
        constexpr int kFrames = 4096;
        constexpr size_t kGuard = 64;
        auto in = speechLike(kFrames, channels, 1);
        // The 64 samples after the audio hold a marker value. It is checked at the end, so a
        // processor that writes past its frames is caught.
        std::vector<float> buf(in.size() + kGuard, 12345.0f);
        std::copy(in.begin(), in.end(), buf.begin());
        for (int at = 0; at < kFrames; at += 512)
            p->process(buf.data() + static_cast<size_t>(at * channels), 512, channels);
        // An empty block must be accepted too, and must leave the buffer finite.
        p->process(buf.data(), 0, channels);
        for (size_t i = 0; i < in.size(); ++i) ASSERT_TRUE(std::isfinite(buf[i])) << "sample " << i;
        for (size_t i = in.size(); i < buf.size(); ++i) ASSERT_EQ(buf[i], 12345.0f) << "wrote past the buffer";
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, EveryKind, ::testing::Values(0, 1, 2, 6));

TEST(ProcessorFactory, GainFromSettings) {
    const auto live = ostrel::makeLiveParams(S::Gain{-6});
    auto p = ostrel::makeProcessor(S::Gain{-6}, 2, 48000.0, live);
    auto* gain = dynamic_cast<ostrel::GainProcessor*>(p.get());
    ASSERT_NE(gain, nullptr);
    EXPECT_FLOAT_EQ(gain->target(), 0.50118723f);
    // A new gain starts at its target; only a later change glides.
    EXPECT_EQ(gain->current(), gain->target());
    // The version present at construction counts as already seen, so the first block does not take
    // it for a change.
    EXPECT_EQ(gain->seen(), 1u);
}

TEST(ProcessorFactory, LimiterSizedForTheChannels) {
    // Counts of -1 and 0 still give a delay line of one channel.
    for (int channels : {-1, 0, 1, 2, 6}) {
        auto p = ostrel::makeProcessor(S::Limiter{-3, 100}, channels, 44100.0);
        auto* lim = dynamic_cast<ostrel::LimiterProcessor*>(p.get());
        ASSERT_NE(lim, nullptr);
        EXPECT_EQ(lim->delayChannels(), std::max(channels, 1));
        EXPECT_EQ(lim->look(), 66);
        EXPECT_FLOAT_EQ(lim->ceiling(), static_cast<float>(std::pow(10.0, -3.0 / 20.0)));
        // 100 ms at 44100 is 4410 frames.
        EXPECT_FLOAT_EQ(lim->releaseStep(), static_cast<float>(1.0 - std::exp(-1.0 / (44100.0 * 0.1))));
        EXPECT_EQ(lim->seen(), 0u);  // no live params given
    }
}

// The slope is 1 - 1/ratio, so a ratio of 3 gives 2/3. Attack and release are one-pole
// coefficients: 5 ms is 240 frames and 100 ms is 4800. The makeup of 4 dB becomes the factor
// 10^(4/20) = 10^0.2, about 1.58, while the threshold stays in decibels.
TEST(ProcessorFactory, CompressorFromSettings) {
    auto p = ostrel::makeProcessor(S::Compressor{-18, 3, 5, 100, 4}, 2, 48000.0);
    auto* comp = dynamic_cast<ostrel::CompressorProcessor*>(p.get());
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->threshold(), -18.0f);
    EXPECT_FLOAT_EQ(comp->slope(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(comp->attack(), static_cast<float>(std::exp(-1.0 / 240.0)));
    EXPECT_FLOAT_EQ(comp->release(), static_cast<float>(std::exp(-1.0 / 4800.0)));
    EXPECT_FLOAT_EQ(comp->makeup(), static_cast<float>(std::pow(10.0, 0.2)));
}

using ostrel::testing::PoisonCase;

class NotPoisoned : public ::testing::TestWithParam<PoisonCase> {};

TEST_P(NotPoisoned, ByANonFiniteSample) {
    constexpr int kChannels = 2;
    // In interleaved stereo, index 2001 is the second channel of frame 1000, well inside the 9600
    // frames, with plenty of signal before and after it.
    ostrel::testing::expectNotPoisoned(GetParam().settings, speechLike(9600, kChannels, 9), kChannels, 2 * 1000 + 1);
}

// Live values that no editor should send (NaN, infinities) still leave a
// processor that produces finite output from finite input.
TEST_P(NotPoisoned, ByNonFiniteLiveValues) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (float bad : {kNaN, kInf, -kInf}) {
        auto live = ostrel::makeLiveParams(GetParam().settings);
        auto p = ostrel::makeProcessor(GetParam().settings, 2, 48000.0, live);
        // Five values match the compressor, which has the most settings here; the gain has one and
        // the limiter two.
        const std::array<float, 5> values{bad, bad, bad, bad, bad};
        // Sent after construction, so the bad numbers arrive by the live reload and not through
        // the constructor, which got valid settings.
        live->update(values);
        auto buf = speechLike(4800, 2, 3);
        for (int at = 0; at < 4800; at += 480) p->process(buf.data() + at * 2, 480, 2);
        for (size_t i = 0; i < buf.size(); ++i) ASSERT_TRUE(std::isfinite(buf[i])) << bad << " at " << i;
    }
}

// Each case runs through both tests above, and its name becomes the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Dynamics, NotPoisoned,
                         ::testing::Values(PoisonCase{"gain", S::Gain{6}}, PoisonCase{"limiter", S::Limiter{-6, 80}},
                                           PoisonCase{"compressor", S::Compressor{-30, 4, 10, 200, 6}}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
