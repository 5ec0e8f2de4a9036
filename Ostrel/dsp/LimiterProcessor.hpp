// A look-ahead peak limiter. The output is the input delayed by `look`
// frames; the gain applied to a delayed sample already knows the peaks of
// the frames that follow it, falls along the moving average of the window
// minimum and recovers with the release step.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/live/LiveParams.hpp"

#include <vector>

namespace ostrel {

class LimiterProcessor final : public DSPProcessor {
public:
    // main thread; sizes every buffer. The delay line holds max(channels, 1)
    // channels.
    LimiterProcessor(double ceilingDB, double releaseMs, int channels, double sampleRate,
                     LiveParamsRef live = nullptr);

    // Look-ahead in frames for a sample rate: max(8, 1.5 ms), 72 at 48 kHz.
    static int lookAheadFrames(double sampleRate);
    // 1 - exp(-1/(sampleRate * releaseMs / 1000)); a release of 1 ms or less
    // is taken as 1 ms. Step 1 (recover at once) only for a rate that is not
    // positive.
    static float releaseStepFor(double releaseMs, double sampleRate);

    // audio thread; no allocation, no locks. Live values: ceiling dB,
    // release ms. Channels beyond the delay line's come out silent.
    void process(float* buffer, int frames, int channels) override;
    int latencyFrames() const override { return look_; }

    // main thread, before the first process call (the renderer's input
    // limiters set these directly).
    void setCeiling(float linear) { ceiling_ = linear; }
    void setReleaseStep(float step) { releaseStep_ = step; }

    float ceiling() const { return ceiling_; }
    float releaseStep() const { return releaseStep_; }
    float gain() const { return gain_; }
    int look() const { return look_; }
    int window() const { return window_; }
    int delayChannels() const { return look_ > 0 ? static_cast<int>(delay_.size()) / look_ : 0; }
    uint32_t seen() const { return live_.seen(); }

private:
    float ceiling_;
    float releaseStep_;
    double sampleRate_;
    LiveReader live_;
    int look_;
    int window_;
    std::vector<float> delay_;
    // The window's minimum target, kept as a ring of ascending candidates
    // (value and the frame it came in): each frame adds one and drops those
    // it makes useless or that left the window, so finding the minimum
    // costs the same whether the signal limits or not.
    std::vector<float> minValues_;
    std::vector<uint32_t> minFrames_;
    int minHead_ = 0;
    int minCount_ = 0;
    uint32_t frame_ = 0;
    std::vector<float> smoothed_;
    float sum_;
    // Entries of smoothed_ below 1. When none is left the sum is exactly the
    // window again, so rounding drift of the running sum cannot leave the
    // limiter reducing a signal that no longer needs it.
    int reduced_ = 0;
    float gain_ = 1.0f;
    float deficit_ = 0.0f;  // 1 - gain_, without the rounding of gain_
    int delayPos_ = 0;
    int windowPos_ = 0;
};

}  // namespace ostrel
