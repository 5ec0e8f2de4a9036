#include "Ostrel/dsp/neural/RNNoiseApi.hpp"
#include "Ostrel/dsp/neural/RNNoiseModel.hpp"
#include "Ostrel/dsp/neural/RNNoiseProcessor.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ostrel
