#include "Ostrel/dsp/neural/RNNoiseProcessor.hpp"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(RNNoiseLatency, TableOfDeviceRates) {
    struct Case {
        double rate;
        int inLookahead, outLookahead, prefill, delay;
    };
    const Case cases[] = {
        {48000, 0, 0, 490, 1450},   {44100, 24, 27, 640, 1470}, {96000, 48, 24, 538, 2996},
        {16000, 24, 72, 636, 532},  {8000, 24, 144, 780, 290},  {192000, 96, 24, 538, 5992},
        {47999.6, 0, 0, 490, 1450},  // rounds to 48000
    };
    for (const Case& c : cases) {
        const auto l = RNNoiseProcessor::latencyFor(c.rate);
        ASSERT_TRUE(l.has_value()) << c.rate;
        EXPECT_EQ(l->inLookahead, c.inLookahead) << c.rate;
        EXPECT_EQ(l->outLookahead, c.outLookahead) << c.rate;
        EXPECT_EQ(l->prefill, c.prefill) << c.rate;
        EXPECT_EQ(l->delay, c.delay) << c.rate;
    }
}

TEST(RNNoiseLatency, RefusedRates) {
    // Outside the range after rounding; a dry delay longer than its line
    // (44101 Hz); a prefill that would overrun the output ring although the
    // delay itself would fit the dry line (8003 Hz).
    for (const double rate : {7999.0, 7999.4, 192001.0, 200000.0, 0.0, -48000.0, 44101.0, 8003.0}) {
        EXPECT_FALSE(RNNoiseProcessor::latencyFor(rate).has_value()) << rate;
    }
    EXPECT_TRUE(RNNoiseProcessor::latencyFor(7999.5).has_value());  // halves round away from zero
}

TEST(RNNoiseLatency, EveryAcceptedRateFitsTheDryLineAndTheOutputRing) {
    int accepted = 0;
    for (int rate = 8000; rate <= 192000; ++rate) {
        const auto l = RNNoiseProcessor::latencyFor(rate);
        if (!l) continue;
        ++accepted;
        ASSERT_LT(l->delay, RNNoiseProcessor::kDryLength - 1) << rate;
        ASSERT_LE(l->prefill + 480 + 2 * l->outLookahead, StreamResampler::kRingSize) << rate;
        // The prefill covers one frame, its margin and both look-aheads.
        ASSERT_GE(l->prefill, 490 + l->outLookahead) << rate;
    }
    EXPECT_GT(accepted, 1000);
    for (const int common : {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000, 176400, 192000}) {
        EXPECT_TRUE(RNNoiseProcessor::latencyFor(common).has_value()) << common;
    }
}

}  // namespace
}  // namespace ostrel
