#include "Ostrel/dsp/CompressorProcessor.hpp"

#include "Ostrel/dsp/DSPMath.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ostrel {

CompressorProcessor::CompressorProcessor(double thresholdDB, double ratio, double attackMs, double releaseMs,
                                         double makeupDB, double sampleRate, LiveParamsRef live)
    : sampleRate_(sampleRate), live_(std::move(live)) {
    configure(thresholdDB, ratio, attackMs, releaseMs, makeupDB);
}

void CompressorProcessor::configure(double thresholdDB, double ratio, double attackMs, double releaseMs,
                                    double makeupDB) {
    // A NaN threshold would compare false everywhere; take it as 0 dB. An
    // infinite one would turn the reduction into inf * 0 = NaN; far beyond
    // any level the envelope can reach is just as good.
    threshold_ = std::isnan(thresholdDB) ? 0.0f : static_cast<float>(std::clamp(thresholdDB, -1.0e4, 1.0e4));
    slope_ = ratio > 1.0 ? static_cast<float>(1.0 - 1.0 / ratio) : 0.0f;
    attack_ = attackMs > 0.0 ? onePoleCoefficient(attackMs * 0.001, sampleRate_) : 0.0f;
    release_ = releaseMs > 0.0 ? onePoleCoefficient(releaseMs * 0.001, sampleRate_) : 0.0f;
    makeup_ = dbToLinear(makeupDB);
}

float CompressorProcessor::reductionFor(float levelDB) const {
    const float over = levelDB - threshold_;
    return over > 0.0f ? over * slope_ : 0.0f;
}

void CompressorProcessor::process(float* buffer, int frames, int channels) {
    std::array<float, LiveParams::kValueCount> v;
    if (live_.poll(v)) configure(v[0], v[1], v[2], v[3], v[4]);

    constexpr float kFloor = 1.0e-6f;  // -120 dB
    constexpr float kLnPerDb = 2.302585093f / 20.0f;
    float envelope = envelopeDB_;
    for (int f = 0; f < frames; ++f) {
        float* frame = buffer + static_cast<std::ptrdiff_t>(f) * channels;
        // Non-finite samples never enter: an infinite level would leave the
        // envelope NaN for good (inf - inf) and NaN compares false.
        const float peak = finitePeak(frame, channels);
        const float level = 20.0f * std::log10(peak > kFloor ? peak : kFloor);
        const float coefficient = envelope < level ? attack_ : release_;
        envelope = level + coefficient * (envelope - level);
        const float reduction = reductionFor(envelope);
        const float g = makeup_ * std::exp(-reduction * kLnPerDb);
        for (int c = 0; c < channels; ++c) frame[c] *= g;
    }
    envelopeDB_ = envelope;
}

}  // namespace ostrel
