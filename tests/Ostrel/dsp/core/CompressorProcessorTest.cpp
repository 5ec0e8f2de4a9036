// The compressor's static curve, its make-up gain and its envelope.
#include "Ostrel/dsp/CompressorProcessor.hpp"
#include "Ostrel/live/LiveParamsSettings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ostrel::CompressorProcessor;
using S = ostrel::ProcessorSettings;

float dbOf(float x) { return 20.0f * std::log10(std::fabs(x)); }
float linOf(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

struct CurveCase {
    const char* name;
    double threshold, ratio, makeup;
    double inputDB;
    double outputDB;
};

class CompressorCurve : public ::testing::TestWithParam<CurveCase> {};

// With immediate attack and release the envelope is the frame peak, so each
// steady level comes out at the static curve's level.
TEST_P(CompressorCurve, SteadyLevelFollowsTheStaticCurve) {
    const auto& c = GetParam();
    CompressorProcessor comp(c.threshold, c.ratio, 0.0, 0.0, c.makeup, 48000.0);
    const float in = linOf(c.inputDB);
    std::vector<float> buf(2 * 256);
    for (size_t i = 0; i < buf.size(); i += 2) {
        buf[i] = (i / 2) % 2 ? in : -in;
        buf[i + 1] = 0.5f * buf[i];  // the louder channel sets the level
    }
    comp.process(buf.data(), 256, 2);
    for (size_t i = 0; i < buf.size(); i += 2) {
        ASSERT_NEAR(dbOf(buf[i]), c.outputDB, 2e-3) << "frame " << i / 2;
        ASSERT_NEAR(buf[i + 1], 0.5f * buf[i], 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CompressorCurve,
    ::testing::Values(CurveCase{"belowThreshold", -24, 4, 0, -30, -30},
                      CurveCase{"atThreshold", -24, 4, 0, -24, -24},
                      CurveCase{"ratio4", -24, 4, 0, -12, -21},           // 12 dB over -> 3 dB over
                      CurveCase{"ratio2WithMakeup", -20, 2, 6, 0, -4},     // 20 over -> 10 over, +6
                      CurveCase{"ratio1IsMakeupOnly", -40, 1, 6, -6, 0},
                      CurveCase{"ratioBelow1IsMakeupOnly", -40, 0.5, 3, -10, -7},
                      CurveCase{"thresholdAboveSignal", 0, 10, 6, -3, 3},
                      CurveCase{"hugeRatioIsALimit", -10, 1000, 0, 0, -9.99}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Compressor, FactoryFormulas) {
    CompressorProcessor comp(-24, 4, 10, 200, 6, 48000.0);
    EXPECT_EQ(comp.threshold(), -24.0f);
    EXPECT_FLOAT_EQ(comp.slope(), 0.75f);
    EXPECT_FLOAT_EQ(comp.attack(), static_cast<float>(std::exp(-1.0 / 480.0)));
    EXPECT_FLOAT_EQ(comp.release(), static_cast<float>(std::exp(-1.0 / 9600.0)));
    EXPECT_FLOAT_EQ(comp.makeup(), linOf(6));
    EXPECT_EQ(comp.envelopeDB(), -120.0f);
    EXPECT_FLOAT_EQ(comp.reductionFor(-12.0f), 9.0f);
    EXPECT_EQ(comp.reductionFor(-30.0f), 0.0f);
}

// The envelope starts at -120 dB, so a sudden loud signal is reduced along
// the attack curve, not at once.
TEST(Compressor, FirstLoudFramesFollowTheAttack) {
    CompressorProcessor comp(-24, 4, 10, 200, 0, 48000.0);
    const float a = comp.attack();
    std::vector<float> buf(4800, 1.0f);
    for (int at = 0; at < 4800; at += 480) comp.process(buf.data() + at, 480, 1);
    float envelope = -120.0f;
    for (int f = 0; f < 4800; ++f) {
        envelope = 0.0f + a * (envelope - 0.0f);
        const float over = envelope + 24.0f;
        const float gain = over > 0.0f ? linOf(-over * 0.75f) : 1.0f;
        ASSERT_NEAR(buf[static_cast<size_t>(f)], gain, 1e-4f) << "frame " << f;
    }
    EXPECT_EQ(buf[0], 1.0f);      // the envelope is still far below the threshold
    EXPECT_EQ(buf[479], 1.0f);    // one attack time in, still at -44 dB
    EXPECT_LT(buf[4799], 0.13f);  // after ten attack times nearly full reduction (-18 dB)
}

TEST(Compressor, ReleaseLetsTheGainRecover) {
    CompressorProcessor comp(-24, 4, 0, 50, 0, 48000.0);
    std::vector<float> loud(480, 1.0f);
    comp.process(loud.data(), 480, 1);
    EXPECT_NEAR(comp.envelopeDB(), 0.0f, 1e-5f);
    std::vector<float> quiet(4800, 0.01f);  // -40 dB
    comp.process(quiet.data(), 4800, 1);
    EXPECT_LT(quiet[0], 0.01f * 0.2f);           // still reduced right after
    EXPECT_NEAR(quiet.back(), 0.01f, 1e-5f);     // recovered after 100 ms
}

TEST(Compressor, LiveReloadRecomputesEveryField) {
    const auto live = ostrel::makeLiveParams(S::Compressor{-24, 4, 10, 200, 6});
    CompressorProcessor comp(-24, 4, 10, 200, 6, 48000.0, live);
    ostrel::updateLiveParams(*live, S::Compressor{-10, 0.5, -1, 0, 0});
    float none = 0.0f;
    comp.process(&none, 0, 1);
    EXPECT_EQ(comp.seen(), 2u);
    EXPECT_EQ(comp.threshold(), -10.0f);
    EXPECT_EQ(comp.slope(), 0.0f);
    EXPECT_EQ(comp.attack(), 0.0f);
    EXPECT_EQ(comp.release(), 0.0f);
    EXPECT_EQ(comp.makeup(), 1.0f);
}

}  // namespace
