// The factory builds the filter family's processors from the card's
// settings, with the renderer's channels and rate and the card's controls.
#include "Ostrel/dsp/ProcessorFactory.hpp"
#include "Ostrel/dsp/filters/Biquad.hpp"
#include "Ostrel/dsp/filters/EchoCanceller.hpp"
#include "Ostrel/dsp/filters/HighPassProcessor.hpp"
#include "Ostrel/dsp/filters/NoiseGateProcessor.hpp"
#include "Ostrel/dsp/filters/NoiseReducer.hpp"
#include "Ostrel/live/LiveParamsSettings.hpp"
#include "Signals.hpp"
#include "tests/Ostrel/dsp/ProcessorChecks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using S = ostrel::ProcessorSettings;

// Two channels give four filters, two for each, and index 3 is the last of them. The 44.1 kHz rate
// shows in the b1 coefficient, so a processor built for another rate would fail. The seen version
// equals the cell's from the start, so the initial settings do not count as a pending change.
TEST(FilterFactory, HighPassFromSettings) {
    const S settings = S::HighPass{120};
    auto live = ostrel::makeLiveParams(settings);
    auto p = ostrel::makeProcessor(settings, 2, 44100.0, live);
    auto* hp = dynamic_cast<ostrel::HighPassProcessor*>(p.get());
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->filters().size(), 4u);
    EXPECT_EQ(hp->filters()[3].b1, ostrel::PreciseBiquad::highPass(120, 44100.0, 0.7071).b1);
    EXPECT_EQ(hp->sampleRate(), 44100.0);
    EXPECT_EQ(hp->seen(), live->version());
    // A channel count of 0 still yields two filters, the number one channel needs.
    EXPECT_EQ(dynamic_cast<ostrel::HighPassProcessor*>(ostrel::makeProcessor(settings, 0, 48000.0).get())->filters().size(), 2u);
}

// -40 dB is 10^(-40 / 20) = 0.01 in linear terms. A release of 200 ms is 9600 frames at 48 kHz,
// giving a per-frame factor of exp(-1 / 9600), about 0.9999. With no live cell passed, the seen
// version stays 0.
TEST(FilterFactory, NoiseGateFromSettings) {
    auto p = ostrel::makeProcessor(S::NoiseGate{-40, 200}, 2, 48000.0);
    auto* gate = dynamic_cast<ostrel::NoiseGateProcessor*>(p.get());
    ASSERT_NE(gate, nullptr);
    EXPECT_FLOAT_EQ(gate->threshold(), 0.01f);
    EXPECT_FLOAT_EQ(gate->release(), static_cast<float>(std::exp(-1.0 / (0.2 * 48000.0))));
    EXPECT_EQ(gate->seen(), 0u);
}

// The strengths 0.25 and 0.75 are exact in float, so they can be compared with plain equality.
TEST(FilterFactory, NoiseReducerFromSettings) {
    const S settings = S::NoiseReduction{0.25};
    auto live = ostrel::makeLiveParams(settings);
    auto p = ostrel::makeProcessor(settings, 3, 48000.0, live);
    auto* nr = dynamic_cast<ostrel::NoiseReducer*>(p.get());
    ASSERT_NE(nr, nullptr);
    EXPECT_EQ(nr->channelCount(), 3);
    EXPECT_EQ(nr->strength(), 0.25f);
    EXPECT_EQ(p->latencyFrames(), 511);
    // The live cell drives the strength.
    ostrel::updateLiveParams(*live, S::NoiseReduction{0.75});
    // Zero frames and a null buffer process no audio, yet the call still reads the live cell,
    // which is where the new strength is picked up.
    p->process(nullptr, 0, 3);
    EXPECT_EQ(nr->strength(), 0.75f);
}

// The status is the last argument, after two null pointers, and the canceller must write to that
// same object.
TEST(FilterFactory, EchoCancellerFromSettingsReportsToTheCardStatus) {
    auto status = std::make_shared<ostrel::EchoStatus>();
    auto p = ostrel::makeProcessor(S::EchoCancellation{0.5}, 2, 16000.0, nullptr, nullptr, status);
    auto* aec = dynamic_cast<ostrel::EchoCanceller*>(p.get());
    ASSERT_NE(aec, nullptr);
    EXPECT_EQ(aec->strength(), 0.5f);
    EXPECT_EQ(aec->partitions(), 16);
    EXPECT_EQ(p->latencyFrames(), 255);
    // The far end needs a second input buffer, so the call goes through the two-input interface.
    auto* dual = dynamic_cast<ostrel::DualInputProcessor*>(p.get());
    ASSERT_NE(dual, nullptr);
    const auto far = filters_test::whiteNoise(2 * 1024, 0.1f, 3);
    // The microphone is silent, so the level reported below can only come from the far end: 0.1 /
    // sqrt(2) = 0.0707, about -23 dB, after a single call of 1024 frames.
    std::vector<float> mic(far.size(), 0.0f);
    dual->process(mic.data(), far.data(), 1024, 2);
    EXPECT_NEAR(status->reference(), -23.0f, 1.0f);  // two 0.1-rms channels averaged
}

using ostrel::testing::PoisonCase;

// One parameter is a name together with processor settings, so the same check runs on each filter
// in the list below.
class FilterNotPoisoned : public ::testing::TestWithParam<PoisonCase> {};

TEST_P(FilterNotPoisoned, ByANonFiniteSample) {
    constexpr int kChannels = 2;
    // In interleaved stereo, index 2 * 1000 + 1 = 2001 is the second channel of frame 1000, well
    // inside the 9600 frames of noise.
    ostrel::testing::expectNotPoisoned(GetParam().settings, filters_test::whiteNoise(9600 * kChannels, 0.2f, 9),
                                       kChannels, 2 * 1000 + 1);
}

// The last argument names each case after its filter instead of a number. Googletest needs these
// names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Filters, FilterNotPoisoned,
                         ::testing::Values(PoisonCase{"highPass", S::HighPass{80}}, PoisonCase{"noiseGate", S::NoiseGate{-50, 150}},
                                           PoisonCase{"noiseReduction", S::NoiseReduction{0.6}},
                                           PoisonCase{"echoCancellation", S::EchoCancellation{0.7}}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
