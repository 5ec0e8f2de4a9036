/*
 * Each frame's reference peak drives an envelope, the envelope starts or runs down a hold, the
 * hold picks a target gain, and the gain glides there before it scales every channel of the main
 * input alike. Envelope, hold and gain carry over between calls, so a duck can span many buffers.
 * The one-input overload leaves both its buffer and this state untouched.
 */
#include "Ostrel/dsp/effects/DuckingProcessor.hpp"

#include "Ostrel/dsp/DSPMath.hpp"
#include "Ostrel/dsp/effects/EffectParts.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ostrel {

DuckingProcessor::DuckingProcessor(double thresholdDB, double reductionDB, double attackMs, double releaseMs,
                                   bool includePriority, double sampleRate, LiveParamsRef live)
    : threshold_(dbToLinear(thresholdDB)),
      reductionDB_(reductionDB),
      attackMs_(attackMs),
      releaseMs_(releaseMs),
      includePriority_(includePriority),
      sampleRate_(sampleRate),
      live_(std::move(live)),
      detectCoeff_(onePoleCoefficient(0.04, sampleRate)),
      holdSamples_(framesIn(0.25, sampleRate)) {
    updateCoefficients();
}

void DuckingProcessor::updateCoefficients() {
    attackCoeff_ = onePoleCoefficient(attackMs_ * 0.001, sampleRate_);
    releaseCoeff_ = onePoleCoefficient(releaseMs_ * 0.001, sampleRate_);
    // The sign of the reduction does not matter: ducking only lowers.
    targetGain_ = std::isnan(reductionDB_) ? 1.0f : dbToLinear(-std::fabs(reductionDB_));
}

void DuckingProcessor::process(float*, int, int) {}

void DuckingProcessor::process(float* main, const float* reference, int frames, int channels) {
    std::array<float, LiveParams::kValueCount> v;
    if (live_.poll(v)) {
        threshold_ = dbToLinear(v[0]);
        reductionDB_ = v[1];
        attackMs_ = v[2];
        releaseMs_ = v[3];
        includePriority_ = v[4] >= 0.5f;
        updateCoefficients();
    }

    // A hold shorter than one frame turns ducking off altogether: the target is then 1 even above
    // the threshold.
    const float ducked = holdSamples_ < 1 ? 1.0f : targetGain_;
    for (int f = 0; f < frames; ++f) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(f) * channels;
        envelope_ = std::max(detectCoeff_ * envelope_, finitePeak(reference + at, channels));

        float target = 1.0f;
        if (envelope_ > threshold_) {
            holdLeft_ = holdSamples_;
            target = ducked;
        } else if (holdLeft_ >= 1) {
            // Counting down before the test makes the loud frame part of the hold: with
            // holdSamples_ 3, two quiet frames stay ducked and the third heads back to 1.
            holdLeft_ -= 1;
            target = holdLeft_ >= 1 ? ducked : 1.0f;
        }

        const float c = target < gain_ ? attackCoeff_ : releaseCoeff_;
        // A glide step that rounds away in float (a slow release close to
        // 1) would leave the gain short of its target for good.
        const float next = target + c * (gain_ - target);
        gain_ = (next == gain_ || std::fabs(next - target) < 1e-6f) ? target : next;

        for (int ch = 0; ch < channels; ++ch) {
            float y = main[at + ch] * gain_;
            // Added after the gain, so the priority signal itself is never ducked.
            if (includePriority_) y += reference[at + ch];
            main[at + ch] = isFiniteSample(y) ? y : 0.0f;
        }
    }
}

}  // namespace ostrel
