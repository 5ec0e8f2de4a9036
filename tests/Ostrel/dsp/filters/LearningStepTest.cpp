// The learning filter's step: large while fresh, then the share of residual
// echo in the error, which double talk makes small.
#include "Ostrel/dsp/filters/LearningStep.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

constexpr int kBins = 257;
constexpr int kPartitions = 48;
using Step = ostrel::LearningStep<kBins>;

// One block: the echo estimate's power per bin fluctuates as speech does;
// the error holds `leak` of it plus `other` power that fluctuates on its own
// (a near-end talker) or not at all (0).
struct Blocks {
    std::mt19937 rng{7};
    std::array<float, kBins> echo{}, error{};
    std::array<float, kBins> steps{};

    void run(Step& step, int count, float leak, float other) {
        std::exponential_distribution<float> level(1.0f);
        for (int b = 0; b < count; ++b) {
            float echoEnergy = 0.0f, errorEnergy = 0.0f;
            const float loud = level(rng), talker = level(rng);
            for (int k = 0; k < kBins; ++k) {
                echo[static_cast<size_t>(k)] = loud * level(rng);
                error[static_cast<size_t>(k)] = leak * echo[static_cast<size_t>(k)] + other * talker * level(rng);
                echoEnergy += echo[static_cast<size_t>(k)];
                errorEnergy += error[static_cast<size_t>(k)];
            }
            step.update(error.data(), echo.data(), errorEnergy, echoEnergy, 0.0f, echoEnergy, true, kPartitions, steps.data());
        }
    }
    float mean() const {
        float sum = 0.0f;
        for (float s : steps) sum += s;
        return sum / kBins;
    }
};

TEST(LearningStep, FreshUntilSettledThenTheShareOfResidualEcho) {
    struct Case {
        const char* name;
        float leak, other;
        int settleBlocksAtLeast, settleBlocksAtMost;
        float stepAtLeast, stepAtMost;
    };
    const int early = static_cast<int>(Step::kEarlySettleBlocks * kPartitions) + 1;
    const int late = static_cast<int>(Step::kSettleBlocks * kPartitions) + 1;
    const Case cases[] = {
        // Far end alone, 2 % of the echo left: settles by time, then learns
        // at a large step.
        {"far end alone", 0.02f, 0.0f, early + 1, late, 0.6f, 1.2f},
        // A near-end talker ten times the echo: the error no longer follows
        // the estimate, which shows as a leak early; then the step is small.
        {"double talk", 0.1f, 10.0f, 1, early, 0.0f, 0.05f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Step step;
        Blocks blocks;
        int settledAfter = 0;
        while (!step.settled() && settledAfter < 2000) {
            blocks.run(step, 1, c.leak, c.other);
            ++settledAfter;
            if (!step.settled()) {
                EXPECT_FLOAT_EQ(blocks.mean(), Step::kFreshStep);
            }
        }
        EXPECT_GE(settledAfter, c.settleBlocksAtLeast);
        EXPECT_LE(settledAfter, c.settleBlocksAtMost);

        blocks.run(step, 400, c.leak, c.other);
        EXPECT_GE(blocks.mean(), c.stepAtLeast);
        EXPECT_LE(blocks.mean(), c.stepAtMost);

    }
    // A restart is fresh again.
    Step step;
    Blocks blocks;
    blocks.run(step, 600, 0.1f, 0.0f);
    ASSERT_TRUE(step.settled());
    step.restart();
    EXPECT_FALSE(step.settled());
    blocks.run(step, 1, 0.1f, 0.0f);
    EXPECT_FLOAT_EQ(blocks.mean(), Step::kFreshStep);
}

}  // namespace
