/*
 * Scales interleaved samples by a gain that moves towards a target frame by frame. Each call first
 * polls for a new target, then scales the block evenly or runs the glide and stores its end point
 * for the next call.
 */
#include "Ostrel/dsp/GainProcessor.hpp"

#include "Ostrel/dsp/DSPMath.hpp"

#include <cstddef>

namespace ostrel {

GainProcessor::GainProcessor(double db, double sampleRate, LiveParamsRef live)
    : target_(dbToLinear(db)),
      current_(target_),
      smoothing_(onePoleCoefficient(0.005, sampleRate)),
      live_(std::move(live)) {}

void GainProcessor::process(float* buffer, int frames, int channels) {
    std::array<float, LiveParams::kValueCount> v;
    if (live_.poll(v)) target_ = dbToLinear(v[0]);

    const float target = target_;
    const float smoothing = smoothing_;
    float current = current_;
    if (current == target) {
        // Settled (the glide decays to exactly the target): a plain scale,
        // without the frame-by-frame recursion.
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(frames) * channels;
        for (std::ptrdiff_t i = 0; i < n; ++i) buffer[i] *= target;
        return;
    }
    for (int f = 0; f < frames; ++f) {
        // Keeps the share `smoothing` of the remaining distance: from 1 towards 0.5 with 0.9, the
        // first frame gets 0.95.
        current = target + smoothing * (current - target);
        float* frame = buffer + static_cast<std::ptrdiff_t>(f) * channels;
        for (int c = 0; c < channels; ++c) frame[c] *= current;
    }
    current_ = current;
}

}  // namespace ostrel
