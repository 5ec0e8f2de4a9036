// The spectral noise reducer: its 511-frame latency and unity path at
// strength 0, silence in silence out, the floor it reaches on stationary
// noise, a tone above the noise kept, per-channel states and live strength.
#include "Ostrel/dsp/filters/NoiseReducer.hpp"
#include "Ostrel/live/LiveParams.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using ostrel::NoiseReducer;

constexpr double kRate = 48000.0;

void runMono(NoiseReducer& r, std::vector<float>& x, int chunk = 480) {
    for (size_t at = 0; at < x.size(); at += static_cast<size_t>(chunk))
        r.process(x.data() + at, static_cast<int>(std::min<size_t>(static_cast<size_t>(chunk), x.size() - at)), 1);
}

TEST(NoiseReducer, StrengthGivesOverSubtractionAndFloor) {
    struct Case {
        double strength;
        float clamped;
        double floorDB;
    };
    const Case cases[] = {{0.0, 0.0f, -8.0}, {0.5, 0.5f, -19.0}, {1.0, 1.0f, -30.0},
                          {1.7, 1.0f, -30.0}, {-0.2, 0.0f, -8.0}, {std::nan(""), 0.0f, -8.0}};
    for (const auto& c : cases) {
        NoiseReducer r(1, nullptr, c.strength);
        EXPECT_EQ(r.strength(), c.clamped) << c.strength;
        EXPECT_FLOAT_EQ(r.overSubtraction(), 1.0f + 1.5f * c.clamped);
        EXPECT_NEAR(10.0 * std::log10(r.floorPower()), c.floorDB, 1e-4) << c.strength;
    }
    EXPECT_EQ(NoiseReducer(0, nullptr, 0.5).channelCount(), 1);
    EXPECT_EQ(NoiseReducer(3, nullptr, 0.5).channelCount(), 3);
}

// At strength 0 every bin's gain is 1: the output is the input 511 frames
// later, whatever the call sizes.
TEST(NoiseReducer, StrengthZeroIsTheInputDelayedBy511Frames) {
    for (int chunk : {1, 127, 128, 480, 4096}) {
        NoiseReducer r(1, nullptr, 0.0);
        EXPECT_EQ(r.latencyFrames(), 511);
        const auto x = filters_test::whiteNoise(24000, 0.25f, 21);
        auto y = x;
        runMono(r, y, chunk);
        // The zeros before the first input come back as transform rounding only.
        for (size_t i = 0; i < 511; ++i) ASSERT_LT(std::fabs(y[i]), 1e-7f) << "chunk " << chunk << " frame " << i;
        for (size_t i = 0; i < 127; ++i) ASSERT_EQ(y[i], 0.0f);
        for (size_t i = 511; i < y.size(); ++i) ASSERT_NEAR(y[i], x[i - 511], 2e-6f) << "chunk " << chunk << " frame " << i;
    }
}

TEST(NoiseReducer, MeasuredDelayOfAnImpulse) {
    NoiseReducer r(1, nullptr, 0.0);
    std::vector<float> x(4096, 0.0f);
    x[1000] = 1.0f;
    runMono(r, x, 256);
    const auto peak = std::max_element(x.begin(), x.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(peak - x.begin(), 1511);
    EXPECT_NEAR(*peak, 1.0f, 1e-5f);
}

TEST(NoiseReducer, SilenceStaysSilent) {
    for (double strength : {0.0, 0.6, 1.0}) {
        NoiseReducer r(2, nullptr, strength);
        std::vector<float> x(2 * 48000, 0.0f);
        for (size_t at = 0; at < 48000; at += 512) r.process(x.data() + 2 * at, static_cast<int>(std::min<size_t>(512, 48000 - at)), 2);
        for (float v : x) ASSERT_EQ(v, 0.0f);
    }
}

// After the warm-up, stationary white noise comes out at the floor gain.
TEST(NoiseReducer, StationaryNoiseIsAttenuatedToTheFloor) {
    for (double strength : {0.6, 1.0}) {
        NoiseReducer r(1, nullptr, strength);
        const auto x = filters_test::whiteNoise(static_cast<size_t>(4 * kRate), 0.1f, 33);
        auto y = x;
        runMono(r, y);
        const double floorDB = -(22.0 * strength + 8.0);
        // Last two seconds, compared with the input that produced them.
        const size_t from = static_cast<size_t>(2 * kRate);
        const double attenuation = filters_test::dB(filters_test::power(y, from, y.size()) / filters_test::power(x, from - 511, y.size() - 511));
        EXPECT_NEAR(attenuation, floorDB, 1.5) << strength;
        // Almost every bin sits at the floor gain.
        const float floorGain = std::sqrt(r.floorPower());
        int atFloor = 0;
        for (float g : r.gainSmooth()) atFloor += g < floorGain * 1.5f;
        EXPECT_GT(atFloor, 240) << strength;
    }
}

// After the warm-up the estimate follows a fall of the noise within a
// fraction of a second, but a rise only slowly (it could be speech): louder
// noise passes for seconds before it is learnt.
TEST(NoiseReducer, NoiseEstimateFollowsAFallQuicklyAndARiseSlowly) {
    const size_t second = static_cast<size_t>(kRate);
    const auto attenuationAt = [&](const std::vector<float>& in, const std::vector<float>& out, double fromS, double toS) {
        const size_t a = static_cast<size_t>(fromS * kRate), b = static_cast<size_t>(toS * kRate);
        return filters_test::dB(filters_test::power(out, a + 511, b + 511) / filters_test::power(in, a, b));
    };
    {
        auto x = filters_test::whiteNoise(4 * second, 0.1f, 81);
        for (size_t i = 2 * second; i < x.size(); ++i) x[i] *= 0.1f;  // 20 dB quieter
        auto y = x;
        NoiseReducer r(1, nullptr, 1.0);
        runMono(r, y);
        EXPECT_NEAR(attenuationAt(x, y, 2.5, 3.9), -30.0, 2.0);
    }
    {
        auto x = filters_test::whiteNoise(12 * second, 0.01f, 82);
        for (size_t i = 2 * second; i < x.size(); ++i) x[i] *= 3.1623f;  // 10 dB louder: learnt after about 5 s
        auto y = x;
        NoiseReducer r(1, nullptr, 1.0);
        runMono(r, y);
        EXPECT_GT(attenuationAt(x, y, 2.2, 3.0), -15.0);  // far from the -30 dB floor
        EXPECT_NEAR(attenuationAt(x, y, 10.5, 11.9), -30.0, 2.0);
    }
}

// A tone far above the noise estimate keeps its level while the noise
// around it is pushed down.
TEST(NoiseReducer, ToneAboveTheNoiseKeepsItsGain) {
    NoiseReducer r(1, nullptr, 1.0);
    const size_t frames = static_cast<size_t>(3 * kRate);
    auto x = filters_test::whiteNoise(frames, 0.01f, 44);
    // Bin 32 of 512 at 48 kHz is exactly 3 kHz; the tone starts after 1 s.
    const auto tone = filters_test::sine(frames, 3000.0, kRate, 0.3f);
    const size_t toneStart = static_cast<size_t>(kRate);
    for (size_t i = toneStart; i < frames; ++i) x[i] += tone[i];
    auto y = x;
    runMono(r, y);
    EXPECT_GT(r.gainSmooth()[32], 0.9f);
    EXPECT_LT(r.gainSmooth()[200], 0.1f);  // noise-only bin
    // Tone level in the output: correlate with the delayed tone.
    double cross = 0.0, toneEnergy = 0.0;
    for (size_t i = frames - 24000; i < frames; ++i) {
        cross += static_cast<double>(y[i]) * tone[i - 511];
        toneEnergy += static_cast<double>(tone[i - 511]) * tone[i - 511];
    }
    EXPECT_NEAR(20.0 * std::log10(cross / toneEnergy), 0.0, 1.0);
}

TEST(NoiseReducer, ChannelsHaveTheirOwnStatesAndExtraOnesPass) {
    NoiseReducer r(2, nullptr, 1.0);
    constexpr int kFrames = 48000;
    const auto noise = filters_test::whiteNoise(kFrames, 0.1f, 55);
    const auto extra = filters_test::whiteNoise(kFrames, 0.2f, 56);
    std::vector<float> x(3 * kFrames, 0.0f);
    for (int f = 0; f < kFrames; ++f) {
        x[static_cast<size_t>(3 * f)] = noise[static_cast<size_t>(f)];
        x[static_cast<size_t>(3 * f + 2)] = extra[static_cast<size_t>(f)];
    }
    for (int at = 0; at < kFrames; at += 480) r.process(x.data() + 3 * at, 480, 3);
    // Channel 0 matches a mono reducer fed the same noise; channel 1 stays
    // silent; channel 2 (beyond the built states) is untouched.
    NoiseReducer mono(1, nullptr, 1.0);
    auto expected = noise;
    runMono(mono, expected);
    for (int f = 0; f < kFrames; ++f) {
        ASSERT_EQ(x[static_cast<size_t>(3 * f)], expected[static_cast<size_t>(f)]) << f;
        ASSERT_EQ(x[static_cast<size_t>(3 * f + 1)], 0.0f) << f;
        ASSERT_EQ(x[static_cast<size_t>(3 * f + 2)], extra[static_cast<size_t>(f)]) << f;
    }
    EXPECT_EQ(r.state(0).frameCount, kFrames / 128);
    EXPECT_EQ(r.state(1).frameCount, 0);  // digital silence does not warm up
}

// Digital silence before the noise (a muted microphone, a device that starts
// with zeros) or between two stretches of it must not hold the estimate at
// its floor: within a second of the noise, it is reduced as much as from a
// fresh start.
TEST(NoiseReducer, DigitalSilenceDoesNotDelayTheReduction) {
    const size_t second = static_cast<size_t>(kRate);
    struct Case {
        const char* name;
        size_t noiseBefore;  // frames of noise before the silence
        size_t silence;      // frames of zeros before the measured noise
    };
    const Case cases[] = {{"fresh start", 0, 0},
                          {"1 s of zeros", 0, second},
                          {"1 s and 37 frames of zeros", 0, second + 37},
                          {"30 s of zeros", 0, 30 * second},
                          {"30 s of zeros after 2 s of noise", 2 * second, 30 * second}};
    double fresh = 0.0;
    for (const auto& c : cases) {
        const auto noise = filters_test::whiteNoise(second, 0.05f, 91);
        std::vector<float> x = filters_test::whiteNoise(c.noiseBefore, 0.05f, 92);
        x.resize(c.noiseBefore + c.silence, 0.0f);
        const size_t onset = x.size();
        x.insert(x.end(), noise.begin(), noise.end());
        x.resize(x.size() + 511, 0.0f);
        NoiseReducer r(1, nullptr, 1.0);
        runMono(r, x);
        // The second half of the first second of noise, against its input.
        const size_t a = onset + second / 2 + 511, b = onset + second + 511;
        const double attenuation = filters_test::dB(filters_test::power(x, a, b) / filters_test::power(noise, second / 2, second));
        if (c.silence == 0) fresh = attenuation;
        EXPECT_LT(attenuation, -25.0) << c.name;
        EXPECT_NEAR(attenuation, fresh, 1.0) << c.name;
    }
}

TEST(NoiseReducer, LiveStrengthChangesTheFloorAndKeepsTheState) {
    const float start[] = {0.0f};
    auto live = std::make_shared<ostrel::LiveParams>(start);
    NoiseReducer r(1, live, 0.0);
    EXPECT_EQ(r.seen(), live->version());
    auto x = filters_test::whiteNoise(static_cast<size_t>(2 * kRate), 0.1f, 66);
    runMono(r, x);
    const int framesBefore = r.state(0).frameCount;
    const float full[] = {1.0f};
    live->update(full);
    auto y = filters_test::whiteNoise(static_cast<size_t>(2 * kRate), 0.1f, 67);
    const auto input2 = y;
    runMono(r, y);
    EXPECT_EQ(r.strength(), 1.0f);
    EXPECT_NEAR(10.0 * std::log10(r.floorPower()), -30.0, 1e-4);
    EXPECT_GT(r.state(0).frameCount, framesBefore);  // no reset
    EXPECT_NEAR(filters_test::dB(filters_test::power(y, 48000, y.size()) / filters_test::power(input2, 48000, y.size())), -30.0, 1.5);
}

// A non-finite sample enters the analysis as 0, so the run matches one where
// that sample was 0 and nothing is poisoned.
TEST(NoiseReducer, NonFiniteSampleDoesNotPoisonTheState) {
    NoiseReducer dirty(1, nullptr, 0.8), clean(1, nullptr, 0.8);
    auto a = filters_test::whiteNoise(24000, 0.1f, 77);
    a[5000] = 0.0f;
    auto b = a;
    b[5000] = std::nanf("");
    runMono(clean, a);
    runMono(dirty, b);
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << i;
}

// A finite but absurd sample (far beyond any device's range) is held within
// the analysis range: nothing overflows, and the estimate recovers.
TEST(NoiseReducer, HugeSampleDoesNotSpoilTheEstimate) {
    NoiseReducer clean(1, nullptr, 1.0), spoilt(1, nullptr, 1.0);
    auto a = filters_test::whiteNoise(4 * 48000, 0.1f, 78);
    auto b = a;
    b[30000] = 1e30f;
    runMono(clean, a);
    runMono(spoilt, b);
    for (size_t i = 0; i < b.size(); ++i) ASSERT_TRUE(std::isfinite(b[i])) << i;
    const size_t from = 2 * 48000;
    EXPECT_NEAR(filters_test::dB(filters_test::power(b, from, b.size()) / filters_test::power(a, from, a.size())), 0.0, 0.5);
}

}  // namespace
