// Noise gate: opens within about 2 ms when the frame peak rises above the
// threshold, holds fully open for 50 ms after the level has fallen below it,
// then closes towards -40 dB with the release time. One gain for all
// channels; no latency. Live values: threshold in dB, release in ms.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/live/LiveParams.hpp"

namespace ostrel {

class NoiseGateProcessor final : public DSPProcessor {
public:
    static constexpr float kClosedGain = 0.01f;

    // main thread.
    NoiseGateProcessor(double thresholdDB, double releaseMs, double sampleRate, LiveParamsRef live = nullptr);

    // audio thread; no allocation, no locks. A non-finite sample does not
    // count towards the level.
    void process(float* buffer, int frames, int channels) override;

    float threshold() const { return threshold_; }
    float attack() const { return attack_; }
    float release() const { return release_; }
    float detectorDecay() const { return detectorDecay_; }
    int holdSamples() const { return holdSamples_; }
    float level() const { return level_; }
    int hold() const { return hold_; }
    float gain() const { return gain_; }
    uint32_t seen() const { return live_.seen(); }

private:
    float threshold_;
    float attack_;
    float release_;
    double sampleRate_;
    LiveReader live_;
    float detectorDecay_;
    int holdSamples_;
    float level_ = 0.0f;
    int hold_ = 0;
    float gain_ = 1.0f;
};

}  // namespace ostrel
