#include "Ostrel/dsp/ProcessorFactory.hpp"
#include "Ostrel/dsp/filters/NoiseReducer.hpp"
#include "Ostrel/dsp/neural/RNNoiseApi.hpp"
#include "Ostrel/dsp/neural/RNNoiseModel.hpp"
#include "Ostrel/dsp/neural/RNNoiseProcessor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace ostrel {
namespace {

// This build has no RNNoise library: no model can load, so no suppressor is
// built at any rate.
TEST(RNNoiseWithoutLibrary, NoModelAndNoProcessor) {
    if (rnnoise_api::available()) GTEST_SKIP() << "built with the RNNoise library";
    EXPECT_EQ(RNNoiseModel::shared(), nullptr);
    EXPECT_EQ(RNNoiseModel::shared(), nullptr);  // not retried, still none
    EXPECT_EQ(RNNoiseProcessor::make(2, nullptr, 1.0, 48000.0), nullptr);
}

TEST(RNNoiseFactory, CardsWithoutASuppressorGetTheSpectralReducer) {
    // Without the library at any rate; with it, at rates it refuses.
    const ProcessorSettings s{ProcessorSettings::RNNoise{0.8}};
    for (const double rate : {7999.0, 8003.0, 200000.0, 48000.0, 44100.0}) {
        if (rnnoise_api::available() && RNNoiseProcessor::latencyFor(rate)) continue;
        auto live = std::make_shared<LiveParams>(std::array<float, 1>{0.8f});
        auto p = makeProcessor(s, 2, rate, live);
        auto* reducer = dynamic_cast<NoiseReducer*>(p.get());
        ASSERT_NE(reducer, nullptr) << rate;
        EXPECT_EQ(reducer->channelCount(), 2) << rate;
        EXPECT_EQ(reducer->strength(), 0.8f) << rate;
        // A working reducer: finite output for a noisy signal.
        std::vector<float> buf(2 * 4096);
        for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<float>((i * 2654435761u) % 1000) / 2000.0f - 0.25f;
        p->process(buf.data(), 4096, 2);
        for (const float x : buf) ASSERT_TRUE(std::isfinite(x));
        // The stand-in answers to the card's own live strength.
        live->update(std::array<float, 1>{0.3f});
        p->process(buf.data(), 0, 2);
        EXPECT_EQ(reducer->strength(), 0.3f) << rate;
        EXPECT_EQ(reducer->seen(), live->version()) << rate;
    }
}

}  // namespace
}  // namespace ostrel
