// Rumble filter: per channel two identical second-order high-pass sections
// in series (Butterworth-shaped, 24 dB per octave below the corner), with
// coefficients and memories in double precision so that an 80 Hz corner
// stays stable at any device rate. No latency. Live value 0: the corner
// frequency in Hz.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/dsp/filters/Biquad.hpp"
#include "Ostrel/live/LiveParams.hpp"

#include <vector>

namespace ostrel {

class HighPassProcessor final : public DSPProcessor {
public:
    static constexpr double kQ = 0.7071;

    // main thread; allocates. Sections for max(channels, 1) channels.
    HighPassProcessor(double frequencyHz, int channels, double sampleRate, LiveParamsRef live = nullptr);

    // audio thread; no allocation, no locks. Channels beyond the ones built
    // for pass unchanged; a non-finite sample enters the filters as 0, a huge
    // one held at 80 dB above full scale (an overflow would stay in the
    // memories for good).
    void process(float* buffer, int frames, int channels) override;

    const std::vector<PreciseBiquad>& filters() const { return filters_; }
    double sampleRate() const { return sampleRate_; }
    uint32_t seen() const { return live_.seen(); }

private:
    std::vector<PreciseBiquad> filters_;
    double sampleRate_;
    LiveReader live_;
};

}  // namespace ostrel
