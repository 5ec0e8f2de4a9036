#include "Ostrel/dsp/neural/StreamResampler.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace ostrel {
namespace {

struct RatePair {
    int in;
    int out;
};

std::ostream& operator<<(std::ostream& os, const RatePair& p) { return os << p.in << "->" << p.out; }

// Runs `count` input samples of `signal` through a resampler and collects
// every output as soon as it can be pulled.
template <class Signal>
std::vector<float> run(StreamResampler& r, int count, Signal signal) {
    std::vector<float> out;
    for (int n = 0; n < count; ++n) {
        r.push(signal(n));
        while (r.canPull()) out.push_back(r.pull());
    }
    return out;
}

// SNR in dB of `out` against the ideal sine at the output positions
// n·in/out, skipping the start-up and the last look-ahead.
double sineSnrDB(const RatePair& p, double hz, int inputCount) {
    StreamResampler r(p.in, p.out);
    const double w = 2.0 * std::numbers::pi * hz;
    const auto out = run(r, inputCount, [&](int n) { return static_cast<float>(0.5 * std::sin(w * n / p.in)); });
    double sig = 0, err = 0;
    const size_t skip = static_cast<size_t>(p.out) / 10;  // 100 ms
    for (size_t n = skip; n < out.size(); ++n) {
        const double ideal = 0.5 * std::sin(w * static_cast<double>(n) / p.out);
        sig += ideal * ideal;
        err += (out[n] - ideal) * (out[n] - ideal);
    }
    return 10.0 * std::log10(sig / err);
}

class StreamResamplerPairs : public ::testing::TestWithParam<RatePair> {};

TEST_P(StreamResamplerPairs, ConstantInputComesOutAtUnityOnceTheTapsAreFilled) {
    const RatePair p = GetParam();
    StreamResampler r(p.in, p.out);
    const auto out = run(r, p.in / 2, [](int) { return 1.0f; });
    ASSERT_GT(out.size(), 100u);
    // The first outputs still see the zeros before the stream; once every
    // tap reads a pushed sample, each row's unit sum gives exactly 1.
    const double firstFull = static_cast<double>(r.lookahead()) * p.out / p.in + 1;
    for (size_t n = static_cast<size_t>(firstFull) + 1; n < out.size(); ++n) ASSERT_NEAR(out[n], 1.0f, 2e-6f) << n;
    EXPECT_LT(out[0], 0.99f);
}

TEST_P(StreamResamplerPairs, SineComesOutAtTheSamePositionWithHighSnr) {
    // A sine well inside the pass band (below 0.45 of the lower rate); the
    // comparison is against the undelayed ideal, so any added delay or a
    // slipped phase shows as noise. Several seconds wrap the ring many times.
    const RatePair p = GetParam();
    const double hz = 0.1 * std::min(p.in, p.out) + 17.0;
    EXPECT_GT(sineSnrDB(p, hz, 3 * p.in), 70.0) << hz << " Hz";
}

TEST_P(StreamResamplerPairs, OutputCountFollowsTheRateRatioBehindTheLookahead) {
    const RatePair p = GetParam();
    StreamResampler r(p.in, p.out);
    const int pushed = 5 * p.in + 7;
    const auto out = run(r, pushed, [](int) { return 0.0f; });
    // Output n can be pulled once input floor(n·in/out) + lookahead exists,
    // so ceil((pushed - lookahead)·out/in) outputs are out.
    const long long ahead = (static_cast<long long>(pushed) - r.lookahead()) * p.out;
    EXPECT_EQ(static_cast<long long>(out.size()), (ahead + p.in - 1) / p.in);
}

INSTANTIATE_TEST_SUITE_P(RatePairs, StreamResamplerPairs,
                         ::testing::Values(RatePair{44100, 48000}, RatePair{48000, 44100}, RatePair{16000, 48000},
                                           RatePair{48000, 16000}, RatePair{8000, 48000}, RatePair{48000, 8000},
                                           RatePair{96000, 48000}, RatePair{48000, 192000},
                                           RatePair{22050, 48000}, RatePair{48000, 11025}));

TEST(StreamResampler, LookaheadAndTapsFollowTheDownsamplingRatio) {
    struct Case {
        int in, out, lookahead;
    };
    for (const Case c : {Case{44100, 48000, 24}, Case{16000, 48000, 24}, Case{48000, 44100, 27},
                         Case{48000, 8000, 144}, Case{192000, 48000, 96}, Case{48000, 48000, 0}}) {
        StreamResampler r(c.in, c.out);
        EXPECT_EQ(r.lookahead(), c.lookahead) << c.in << "->" << c.out;
        EXPECT_EQ(StreamResampler::lookaheadFor(c.in, c.out), c.lookahead);
        EXPECT_EQ(r.taps(), 2 * c.lookahead);
        EXPECT_EQ(r.passthrough(), c.in == c.out);
    }
}

TEST(StreamResampler, EveryTableRowSumsToOne) {
    StreamResampler r(44100, 48000);
    for (int phase = 0; phase <= StreamResampler::kPhases; ++phase) {
        double sum = 0;
        for (int k = 0; k < r.taps(); ++k) sum += r.tableRow(phase)[k];
        ASSERT_NEAR(sum, 1.0, 1e-5) << phase;
    }
}

TEST(StreamResampler, PassthroughReturnsEachSampleUnchangedAtOnce) {
    StreamResampler r(48000, 48000);
    EXPECT_FALSE(r.canPull());
    for (int n = 0; n < 40000; ++n) {  // past the ring's wrap
        const float x = static_cast<float>(n % 977) * 0.001f - 0.3f;
        r.push(x);
        ASSERT_TRUE(r.canPull());
        ASSERT_EQ(r.pull(), x) << n;
        ASSERT_FALSE(r.canPull());
    }
}

TEST(StreamResampler, DownsamplingRemovesContentAboveTheNewBand) {
    // 20 kHz at 48 kHz has no place at 16 kHz; it must be attenuated, not
    // folded down to 4 kHz.
    StreamResampler r(48000, 16000);
    const double w = 2.0 * std::numbers::pi * 20000.0 / 48000.0;
    const auto out = run(r, 48000, [&](int n) { return static_cast<float>(std::sin(w * n)); });
    double power = 0;
    for (size_t n = 1000; n < out.size(); ++n) power += out[n] * out[n];
    power /= static_cast<double>(out.size() - 1000);
    EXPECT_LT(10.0 * std::log10(power / 0.5), -50.0);
}

}  // namespace
}  // namespace ostrel
