// The step of the echo canceller's learning filter, per bin. A fixed step
// that suits a fresh start (large: nothing learnt yet, so nothing to lose)
// wrecks the filter in double talk, where the error is mostly the near-end
// talker; one small enough for double talk learns a fresh path for seconds.
// So the step follows how much of the error is residual echo:
//
// - The leak, the share of the echo estimate's power still left in the error,
//   is the regression of the error's power fluctuations on those of the echo
//   estimate, over bins and blocks. Near-end speech fluctuates on its own and
//   does not correlate with the estimate, and blocks whose error is large
//   against the estimate (double talk) count little in the average.
// - The residual echo in a bin is leak · estimate power; its share of the
//   error power, kept within 0.5 and mixed with the block's share, is the
//   bin's step (times kStepScale). During double talk the share is small and
//   the filter keeps what it learnt while it still learns slowly.
//
// Until the leak has been measured for long enough (or earlier, when it
// shows more than kSettleLeak: the near end has started to talk), the filter
// learns at kFreshStep.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel {

template <int Bins>
class LearningStep {
public:
    static constexpr float kFreshStep = 1.2f;
    static constexpr float kStepScale = 2.0f;
    // Settled after kSettleBlocks·partitions blocks with a reference (about
    // 2.2 s), or after kEarlySettleBlocks·partitions (about 0.7 s) once the
    // leak exceeds kSettleLeak.
    static constexpr float kSettleBlocks = 8.6f;
    static constexpr float kEarlySettleBlocks = 2.8f;
    static constexpr float kSettleLeak = 0.04f;
    static constexpr float kMinLeak = 0.005f;

    // audio thread; wait-free. When the filter starts afresh.
    void restart() {
        errorMean_.fill(0.0f);
        echoMean_.fill(0.0f);
        covariance_ = variance_ = 0.0f;
        blocks_ = 0;
        settled_ = false;
    }

    bool settled() const { return settled_; }
    // The measured share of the echo estimate's power left in the error, or
    // 1 while nothing has been measured.
    float leak() const { return variance_ > 1e-20f ? std::clamp(covariance_ / variance_, kMinLeak, 1.0f) : 1.0f; }

    // audio thread; wait-free. One block with a reference: the error's and
    // the echo estimate's power per bin, the block's error, echo estimate,
    // error·estimate and reference energies, and whether the estimate belongs
    // to the filter that learns (not when it was just put back). Writes the
    // step of every bin.
    void update(const float* errorPower, const float* echoPower, float errorEnergy, float echoEnergy, float errorEcho,
                float referenceEnergy, bool measure, int partitions, float* step) {
        const float see = errorEnergy + 1e-9f;
        float cov = 0.0f, var = 0.0f;
        for (int k = 0; k < Bins; ++k) {
            const float e = errorPower[k] - errorMean_[static_cast<size_t>(k)];
            const float y = echoPower[k] - echoMean_[static_cast<size_t>(k)];
            cov += e * y;
            var += y * y;
            errorMean_[static_cast<size_t>(k)] += kSpectrumAverage * (errorPower[k] - errorMean_[static_cast<size_t>(k)]);
            echoMean_[static_cast<size_t>(k)] += kSpectrumAverage * (echoPower[k] - echoMean_[static_cast<size_t>(k)]);
        }
        if (measure) {
            // Normalised so that the average below weighs blocks, not levels.
            var = std::sqrt(var);
            cov = var > 0.0f ? cov / var : 0.0f;
            const float weight = std::min(kWeight * echoEnergy, kMaxWeight * see) / see;
            covariance_ += weight * (cov - covariance_);
            variance_ += weight * (var - variance_);
        }
        const float leakNow = leak();
        ++blocks_;
        if (!settled_ && (static_cast<float>(blocks_) >= kSettleBlocks * static_cast<float>(partitions) ||
                          (static_cast<float>(blocks_) >= kEarlySettleBlocks * static_cast<float>(partitions) && leakNow > kSettleLeak)))
            settled_ = true;
        if (!settled_) {
            std::fill(step, step + Bins, kFreshStep);
            return;
        }
        // The block's share of residual echo; at least what the error still
        // correlates with the estimate (a filter off the room).
        float share = (1e-4f * referenceEnergy + 3.0f * leakNow * echoEnergy) / see;
        share = std::max(share, errorEcho * errorEcho / (see * echoEnergy + 1e-12f));
        share = std::min(share, 0.5f);
        for (int k = 0; k < Bins; ++k) {
            const float e = errorPower[k] + 1e-12f;
            const float residual = std::min(leakNow * echoPower[k], 0.5f * e);
            step[k] = kStepScale * (0.7f * residual / e + 0.3f * share);
        }
    }

private:
    static constexpr float kSpectrumAverage = 0.35f;
    // Per block, the weight of a block in the leak's average grows with its
    // echo estimate against its error, up to kMaxWeight.
    static constexpr float kWeight = 0.0107f;
    static constexpr float kMaxWeight = 0.005f;

    std::array<float, Bins> errorMean_{};
    std::array<float, Bins> echoMean_{};
    float covariance_ = 0.0f, variance_ = 0.0f;
    int blocks_ = 0;
    bool settled_ = false;
};

}  // namespace ostrel
