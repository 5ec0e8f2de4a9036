// Lowers the main input while the priority input (the reference) is above a
// threshold: a peak detector falling with 40 ms, a 250 ms hold, then attack
// and release glides of the gain. Can add the priority signal to the output.
// No latency.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/live/LiveParams.hpp"

namespace ostrel {

class DuckingProcessor final : public DualInputProcessor {
public:
    // main thread.
    DuckingProcessor(double thresholdDB, double reductionDB, double attackMs, double releaseMs, bool includePriority,
                     double sampleRate, LiveParamsRef live = nullptr);

    // audio thread; does nothing: without a priority signal there is nothing to duck for.
    void process(float* buffer, int frames, int channels) override;
    // audio thread; no allocation, no locks. Live values: thresholdDB,
    // reductionDB, attackMs, releaseMs, includePriority (≥ 0.5 on).
    void process(float* main, const float* reference, int frames, int channels) override;

    // Derives the attack and release coefficients and the ducked gain.
    void updateCoefficients();

    float threshold() const { return threshold_; }
    float attackCoeff() const { return attackCoeff_; }
    float releaseCoeff() const { return releaseCoeff_; }
    float targetGain() const { return targetGain_; }
    float gain() const { return gain_; }
    float envelope() const { return envelope_; }
    bool includePriority() const { return includePriority_; }
    int holdSamples() const { return holdSamples_; }

private:
    float threshold_;
    double reductionDB_, attackMs_, releaseMs_;
    bool includePriority_;
    double sampleRate_;
    LiveReader live_;
    float attackCoeff_ = 0.0f, releaseCoeff_ = 0.0f;
    float targetGain_ = 1.0f;
    float detectCoeff_;
    int holdSamples_;
    int holdLeft_ = 0;
    float envelope_ = 0.0f;
    float gain_ = 1.0f;
};

}  // namespace ostrel
