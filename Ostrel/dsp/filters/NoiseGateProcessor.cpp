/*
 * Tracks the peak of each interleaved frame with a decaying detector and derives one smoothed gain
 * for the whole frame; level, hold count and gain carry over between blocks.
 */
#include "Ostrel/dsp/filters/NoiseGateProcessor.hpp"

#include "Ostrel/dsp/DSPMath.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ostrel {

NoiseGateProcessor::NoiseGateProcessor(double thresholdDB, double releaseMs, double sampleRate, LiveParamsRef live)
    : threshold_(dbToLinear(thresholdDB)),
      attack_(onePoleCoefficient(0.002, sampleRate)),
      release_(onePoleCoefficient(0.001 * releaseMs, sampleRate)),
      sampleRate_(sampleRate),
      live_(std::move(live)),
      detectorDecay_(onePoleCoefficient(0.01, sampleRate)),
      holdSamples_(framesIn(0.05, sampleRate)) {}

void NoiseGateProcessor::process(float* buffer, int frames, int channels) {
    std::array<float, LiveParams::kValueCount> v;
    if (live_.poll(v)) {
        threshold_ = dbToLinear(v[0]);
        release_ = onePoleCoefficient(0.001 * v[1], sampleRate_);
    }

    float level = level_;
    int hold = hold_;
    float gain = gain_;
    for (int f = 0; f < frames; ++f) {
        float* frame = buffer + static_cast<std::ptrdiff_t>(f) * channels;
        const float peak = finitePeak(frame, channels);
        const float decayed = detectorDecay_ * level;
        // A louder peak takes over at once; otherwise the level decays over 10 ms, bridging the
        // dips between wave crests.
        level = peak > decayed ? peak : decayed;
        float target;
        if (level > threshold_) {
            // Every frame above the threshold restarts the full hold, about 2400 frames at 48 kHz.
            hold = holdSamples_;
            target = 1.0f;
        } else if (hold > 0) {
            --hold;
            target = 1.0f;
        } else {
            target = kClosedGain;
        }
        const float coefficient = gain < target ? attack_ : release_;
        // The coefficient is the share of the distance kept: at 0.99, a gain of 0.01 heading for 1
        // becomes 0.0199.
        gain = target + coefficient * (gain - target);
        for (int c = 0; c < channels; ++c) frame[c] *= gain;
    }
    level_ = level;
    hold_ = hold;
    gain_ = gain;
}

}  // namespace ostrel
