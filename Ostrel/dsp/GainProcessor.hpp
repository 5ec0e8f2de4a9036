// A smoothed gain stage: every change of the target gain is approached with
// a 5 ms one-pole glide, so live edits never step.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/live/LiveParams.hpp"

namespace ostrel {

class GainProcessor final : public DSPProcessor {
public:
    // main thread. Starts at the target gain (no glide from silence).
    GainProcessor(double db, double sampleRate, LiveParamsRef live = nullptr);

    // audio thread; no allocation, no locks. Live value 0: gain in dB.
    void process(float* buffer, int frames, int channels) override;

    float target() const { return target_; }
    float current() const { return current_; }
    float smoothing() const { return smoothing_; }
    uint32_t seen() const { return live_.seen(); }

private:
    float target_;
    float current_;
    float smoothing_;
    LiveReader live_;
};

}  // namespace ostrel
