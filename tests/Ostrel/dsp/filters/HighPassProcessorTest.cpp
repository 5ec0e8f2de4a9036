// The biquad designs and the high-pass processor: magnitude at and around the
// corner, the design limits, live retuning without a click, and channels the
// processor was not built for.
#include "Ostrel/dsp/filters/Biquad.hpp"
#include "Ostrel/dsp/filters/HighPassProcessor.hpp"
#include "Ostrel/live/LiveParams.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using ostrel::Biquad;
using ostrel::HighPassProcessor;

constexpr double kRate = 48000.0;

// |H(e^jw)| of a section's stored coefficients.
template <class T>
double magnitude(const ostrel::BasicBiquad<T>& b, double frequencyHz, double sampleRate) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequencyHz / sampleRate);
    const std::complex<double> z2 = z1 * z1;
    const double b0 = b.b0, b1 = b.b1, b2 = b.b2, a1 = b.a1, a2 = b.a2;
    return std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
}

// The gain in dB that a mono processor gives a steady sine, after settling.
double measuredGainDB(ostrel::DSPProcessor& p, double frequencyHz, double sampleRate) {
    const size_t frames = static_cast<size_t>(sampleRate);  // one second
    auto x = filters_test::sine(frames, frequencyHz, sampleRate, 0.5f);
    auto y = x;
    for (size_t at = 0; at < frames; at += 512) p.process(y.data() + at, static_cast<int>(std::min<size_t>(512, frames - at)), 1);
    const size_t from = frames / 2;
    return filters_test::dB(filters_test::power(y, from, frames) / filters_test::power(x, from, frames));
}

TEST(Biquad, HighPassDesignIsMinus3dBAtTheCornerAndBlocksDC) {
    for (double fc : {40.0, 80.0, 1000.0, 8000.0}) {
        const Biquad b = Biquad::highPass(fc, kRate, 0.7071);
        EXPECT_NEAR(20.0 * std::log10(magnitude(b, fc, kRate)), -3.01, 0.01) << fc;
        EXPECT_NEAR(magnitude(b, 0.0, kRate), 0.0, 1e-6);
        EXPECT_NEAR(magnitude(b, kRate / 2, kRate), 1.0, 1e-5);
        EXPECT_EQ(b.x1, 0.0f);
        EXPECT_EQ(b.y2, 0.0f);
    }
}

TEST(Biquad, LowPassDesignIsMinus3dBAtTheCornerAndPassesDC) {
    for (double fc : {100.0, 1000.0, 8000.0}) {
        const Biquad b = Biquad::lowPass(fc, kRate, 0.7071);
        EXPECT_NEAR(20.0 * std::log10(magnitude(b, fc, kRate)), -3.01, 0.01) << fc;
        // Float coefficients: the low corner's DC gain is off by about 1e-4.
        EXPECT_NEAR(magnitude(b, 0.0, kRate), 1.0, 1e-3);
        EXPECT_NEAR(magnitude(b, kRate / 2, kRate), 0.0, 1e-5);
    }
}

TEST(Biquad, DesignFrequencyIsLimited) {
    struct Case {
        double asked;
        double designed;
    };
    const Case cases[] = {{5.0, 10.0}, {-20.0, 10.0}, {10.0, 10.0}, {0.45 * kRate, 0.45 * kRate}, {30000.0, 0.45 * kRate}};
    for (const auto& c : cases) {
        const Biquad got = Biquad::highPass(c.asked, kRate, 0.7071);
        const Biquad want = Biquad::highPass(c.designed + 1e-9, kRate, 0.7071);
        EXPECT_NEAR(got.b0, want.b0, 1e-6) << c.asked;
        EXPECT_NEAR(got.a1, want.a1, 1e-6) << c.asked;
        EXPECT_NEAR(got.a2, want.a2, 1e-6) << c.asked;
        EXPECT_NEAR(20.0 * std::log10(magnitude(got, c.designed, kRate)), -3.01, 0.02) << c.asked;
    }
    // A nonsensical frequency still gives a stable filter.
    const Biquad nan = Biquad::highPass(std::nan(""), kRate, 0.7071);
    EXPECT_TRUE(std::isfinite(nan.b0));
    EXPECT_EQ(nan.a1, Biquad::highPass(10.0, kRate, 0.7071).a1);
    // Without a usable rate the section passes its input through.
    for (double rate : {0.0, -48000.0, std::nan("")}) {
        Biquad b = Biquad::highPass(80.0, rate, 0.7071);
        EXPECT_EQ(b.process(0.25f), 0.25f);
        EXPECT_EQ(b.process(-0.5f), -0.5f);
    }
}

// Two identical Butterworth-shaped sections: -6 dB at the corner, 24 dB per
// octave below it, flat above.
TEST(HighPassProcessor, ResponseAtAndAroundTheCorner) {
    const double corner = 1000.0;
    for (double ratio : {0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0, 8.0}) {
        HighPassProcessor p(corner, 1, kRate);
        const double f = ratio * corner;
        const double sectionDB = 20.0 * std::log10(magnitude(p.filters()[0], f, kRate));
        const double measured = measuredGainDB(p, f, kRate);
        // Matches the designed sections in series...
        EXPECT_NEAR(measured, 2.0 * sectionDB, 0.05) << f;
        // ...and the Butterworth shape: |H|^2 = r^4 / (1 + r^4) per section.
        const double r4 = std::pow(ratio, 4.0);
        EXPECT_NEAR(measured, 2.0 * 10.0 * std::log10(r4 / (1.0 + r4)), 0.25) << f;
    }
    HighPassProcessor p(corner, 1, kRate);
    EXPECT_NEAR(measuredGainDB(p, corner, kRate), -6.02, 0.05);
}

// From telephone rates to far beyond any device: an 80 Hz corner stays
// stable, passes a tone well above it at unit gain and holds a loud noise
// burst within a little of its own peak (float coefficients turned a 0.3
// input into peaks of 742 at 10 MHz).
TEST(HighPassProcessor, StaysBoundedFromTelephoneRatesToTenMegahertz) {
    for (double rate : {8000.0, 44100.0, 48000.0, 192000.0, 768000.0, 1e6, 3e6, 1e7}) {
        SCOPED_TRACE(rate);
        HighPassProcessor p(80.0, 1, rate);
        const size_t frames = static_cast<size_t>(rate / 4);  // a quarter second
        auto x = filters_test::whiteNoise(frames, 0.1f, 31);
        for (float& v : x) v = std::clamp(v, -0.3f, 0.3f);
        for (size_t at = 0; at < frames; at += 4096) p.process(x.data() + at, static_cast<int>(std::min<size_t>(4096, frames - at)), 1);
        float peak = 0.0f;
        for (float v : x) peak = std::max(peak, std::fabs(v));
        EXPECT_LT(peak, 0.6f);
        EXPECT_NEAR(magnitude(p.filters()[0], 2000.0, rate), 1.0, 1e-3);
        EXPECT_NEAR(magnitude(p.filters()[0], 0.0, rate), 0.0, 1e-6);
    }
}

TEST(HighPassProcessor, SectionsPerChannel) {
    for (int channels : {-1, 0, 1, 2, 6}) {
        HighPassProcessor p(80.0, channels, 44100.0);
        EXPECT_EQ(p.filters().size(), static_cast<size_t>(2 * std::max(channels, 1)));
        const auto want = ostrel::PreciseBiquad::highPass(80.0, 44100.0, 0.7071);
        for (const auto& b : p.filters()) {
            EXPECT_EQ(b.b0, want.b0);
            EXPECT_EQ(b.a2, want.a2);
        }
    }
}

TEST(HighPassProcessor, ChannelsBeyondTheBuiltOnesPassUnchanged) {
    HighPassProcessor p(200.0, 1, kRate);
    constexpr int kFrames = 1024;
    const auto left = filters_test::sine(kFrames, 50.0, kRate, 0.5f);
    const auto right = filters_test::whiteNoise(kFrames, 0.3f, 5);
    std::vector<float> stereo(2 * kFrames);
    for (int f = 0; f < kFrames; ++f) {
        stereo[static_cast<size_t>(2 * f)] = left[static_cast<size_t>(f)];
        stereo[static_cast<size_t>(2 * f + 1)] = right[static_cast<size_t>(f)];
    }
    p.process(stereo.data(), kFrames, 2);
    HighPassProcessor mono(200.0, 1, kRate);
    auto expectedLeft = left;
    mono.process(expectedLeft.data(), kFrames, 1);
    for (int f = 0; f < kFrames; ++f) {
        EXPECT_EQ(stereo[static_cast<size_t>(2 * f)], expectedLeft[static_cast<size_t>(f)]);
        EXPECT_EQ(stereo[static_cast<size_t>(2 * f + 1)], right[static_cast<size_t>(f)]);
    }
}

TEST(HighPassProcessor, StereoChannelsKeepTheirOwnMemories) {
    HighPassProcessor p(100.0, 2, kRate);
    constexpr int kFrames = 2048;
    const auto noise = filters_test::whiteNoise(kFrames, 0.3f, 8);
    std::vector<float> stereo(2 * kFrames, 0.0f);
    for (int f = 0; f < kFrames; ++f) stereo[static_cast<size_t>(2 * f)] = noise[static_cast<size_t>(f)];
    for (int at = 0; at < kFrames; at += 256) p.process(stereo.data() + 2 * at, 256, 2);
    for (int f = 0; f < kFrames; ++f) EXPECT_EQ(stereo[static_cast<size_t>(2 * f + 1)], 0.0f);
}

// A live retune swaps coefficients but keeps the memories: right after the
// switch the output already follows a filter that ran at the new corner all
// along (a reset of the memories would start a transient the size of the
// signal).
TEST(HighPassProcessor, LiveRetuneKeepsTheMemories) {
    const float start[] = {80.0f};
    auto live = std::make_shared<ostrel::LiveParams>(start);
    HighPassProcessor p(80.0, 1, kRate, live);
    EXPECT_EQ(p.seen(), live->version());
    constexpr int kFrames = 9600;
    constexpr int kSwitch = kFrames / 2;
    const auto x = filters_test::sine(kFrames, 2000.0, kRate, 0.5f);
    auto y = x;
    p.process(y.data(), kSwitch, 1);
    const float next[] = {120.0f};
    live->update(next);
    p.process(y.data() + kSwitch, kFrames - kSwitch, 1);
    EXPECT_EQ(p.seen(), live->version());
    EXPECT_EQ(p.filters()[0].b0, ostrel::PreciseBiquad::highPass(120.0, kRate, 0.7071).b0);
    HighPassProcessor at80(80.0, 1, kRate), at120(120.0, 1, kRate);
    auto y80 = x, y120 = x;
    at80.process(y80.data(), kFrames, 1);
    at120.process(y120.data(), kFrames, 1);
    for (int f = kSwitch - 200; f < kSwitch; ++f) ASSERT_EQ(y[static_cast<size_t>(f)], y80[static_cast<size_t>(f)]);
    // The two corners give 2 kHz slightly different phases; the output moves
    // from one to the other without overshooting that difference.
    float responseChange = 0.0f;
    for (int f = kSwitch - 200; f < kSwitch; ++f)
        responseChange = std::max(responseChange, std::fabs(y80[static_cast<size_t>(f)] - y120[static_cast<size_t>(f)]));
    EXPECT_GT(responseChange, 0.01f);
    for (int f = kSwitch; f < kSwitch + 2000; ++f) {
        const float off = std::fabs(y[static_cast<size_t>(f)] - y120[static_cast<size_t>(f)]);
        ASSERT_LE(off, 2.0f * responseChange) << f - kSwitch;
        if (f >= kSwitch + 960) {
            ASSERT_LT(off, 0.1f * responseChange) << f - kSwitch;  // settled after 20 ms
        }
    }
    // A zero-frame call still picks up a change, and leaves every memory as it was.
    const std::vector<ostrel::PreciseBiquad> before = p.filters();
    const float third[] = {300.0f};
    live->update(third);
    p.process(nullptr, 0, 1);
    for (size_t i = 0; i < before.size(); ++i) {
        const auto& b = p.filters()[i];
        EXPECT_EQ(b.a1, ostrel::PreciseBiquad::highPass(300.0, kRate, 0.7071).a1);
        EXPECT_NE(b.a1, before[i].a1);
        EXPECT_EQ(b.x1, before[i].x1);
        EXPECT_EQ(b.x2, before[i].x2);
        EXPECT_EQ(b.y1, before[i].y1);
        EXPECT_EQ(b.y2, before[i].y2);
        EXPECT_NE(b.y1, 0.0);
    }
}

// A sample pair near the float limit overflows inside the sections; the
// infinity would stay in their memories for good. It is held instead, and
// once its response has died away the output is that of a clean run (up to
// the rounding noise of sections whose poles lie this close to 1).
TEST(HighPassProcessor, HugeSamplesDoNotPoisonTheMemories) {
    const auto clean = filters_test::sine(48000, 440.0, kRate, 0.1f);
    auto dirty = clean;
    dirty[100] = FLT_MAX;
    dirty[101] = -FLT_MAX;
    auto reference = clean;
    reference[100] = reference[101] = 0.0f;
    HighPassProcessor a(80.0, 1, kRate), b(80.0, 1, kRate);
    a.process(dirty.data(), 48000, 1);
    b.process(reference.data(), 48000, 1);
    for (float y : dirty) ASSERT_TRUE(std::isfinite(y));
    for (size_t n = 24000; n < dirty.size(); ++n) ASSERT_NEAR(dirty[n], reference[n], 1e-4f) << n;
}

}  // namespace
