/*
 * Filters interleaved audio in place, each channel through its own pair of biquads kept side by
 * side in one vector; the live corner frequency is polled once per block, before the first sample.
 */
#include "Ostrel/dsp/filters/HighPassProcessor.hpp"

#include "Ostrel/dsp/filters/InputGuard.hpp"

#include <algorithm>
#include <cstddef>

namespace ostrel {

HighPassProcessor::HighPassProcessor(double frequencyHz, int channels, double sampleRate, LiveParamsRef live)
    : filters_(static_cast<size_t>(2 * std::max(channels, 1)), PreciseBiquad::highPass(frequencyHz, sampleRate, kQ)),
      sampleRate_(sampleRate),
      live_(std::move(live)) {}

void HighPassProcessor::process(float* buffer, int frames, int channels) {
    std::array<float, LiveParams::kValueCount> v;
    if (live_.poll(v)) {
        const PreciseBiquad design = PreciseBiquad::highPass(v[0], sampleRate_, kQ);
        for (PreciseBiquad& b : filters_) b.setCoefficients(design);
    }

    // Built for 2 channels, filters_ holds 4 sections; a 6-channel block then filters channels 0
    // and 1 only.
    const int processed = std::min(static_cast<int>(filters_.size() / 2), channels);
    for (int c = 0; c < processed; ++c) {
        // Channel by channel: the two sections stay in registers for the block.
        PreciseBiquad first = filters_[static_cast<size_t>(2 * c)];
        PreciseBiquad second = filters_[static_cast<size_t>(2 * c + 1)];
        float* s = buffer + c;
        for (int f = 0; f < frames; ++f, s += channels) {
            *s = second.process(first.process(analysisSample(*s)));
        }
        // The loop advanced copies, so without this the next block would resume from stale
        // memories.
        filters_[static_cast<size_t>(2 * c)] = first;
        filters_[static_cast<size_t>(2 * c + 1)] = second;
    }
}

}  // namespace ostrel
