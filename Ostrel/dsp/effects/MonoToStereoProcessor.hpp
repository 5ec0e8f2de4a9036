// Spreads a signal that lies on only one of the first two channels onto
// both: for a fixed side (mode 1 left, mode 2 right) or, in mode 0, for the
// side found to carry signal while the other is silent for 400 ms. Real
// stereo passes unchanged; every change glides with 15 ms. No latency.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/live/LiveParams.hpp"

namespace ostrel {

class MonoToStereoProcessor final : public DSPProcessor {
public:
    // main thread. Any mode outside 0 … 2 passes audio unchanged.
    MonoToStereoProcessor(int mode, LiveParamsRef live, double sampleRate);

    // audio thread; no allocation, no locks. Live value 0: the mode.
    void process(float* buffer, int frames, int channels) override;

    int mode() const { return mode_; }
    int state() const { return state_; }
    int pending() const { return pending_; }
    float toR() const { return toR_; }
    float toL() const { return toL_; }
    float powerL() const { return powerL_; }
    float powerR() const { return powerR_; }
    int holdSamples() const { return holdSamples_; }

private:
    int decide() const;

    int mode_;
    LiveReader live_;
    double sampleRate_;
    float powerL_ = 0.0f, powerR_ = 0.0f;
    float powerCoeff_;
    float rampCoeff_;
    int holdSamples_;
    int state_ = 0;
    int pending_ = 0;
    long long pendingCount_ = 0;
    float toR_ = 0.0f, toL_ = 0.0f;
};

}  // namespace ostrel
