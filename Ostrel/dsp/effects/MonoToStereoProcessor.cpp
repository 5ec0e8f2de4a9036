/*
 * Picks a routing state once per call, then applies it by crossfading or plain copying between the
 * first two channels. In mode 0 the smoothed power of each side yields a candidate state, which
 * must persist for the hold time before it is adopted; modes 1 and 2 set the state directly.
 * Detection has to read the buffer before the routing writes to it, or a filled side would look as
 * if it carried its own signal.
 */
#include "Ostrel/dsp/effects/MonoToStereoProcessor.hpp"

#include "Ostrel/dsp/DSPMath.hpp"
#include "Ostrel/dsp/effects/EffectParts.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ostrel {

namespace {
constexpr float kSilent = 1e-6f;  // mean square below which a side is silent
constexpr float kActive = 4e-6f;  // mean square above which a side carries signal
constexpr float kRampDone = 1e-4f;
constexpr float kPowerCap = 1e30f;  // keeps the smoothed power finite for huge samples

int roundedMode(float value) {
    if (!std::isfinite(value)) return -1;  // nonsense passes through
    const float r = std::round(value);
    // Converting a float beyond the range of int is undefined, so large values are turned away
    // before the cast.
    if (r < -1e6f || r > 1e6f) return -1;
    return static_cast<int>(r);
}
}  // namespace

MonoToStereoProcessor::MonoToStereoProcessor(int mode, LiveParamsRef live, double sampleRate)
    : mode_(mode),
      live_(std::move(live)),
      sampleRate_(sampleRate),
      powerCoeff_(onePoleCoefficient(0.05, sampleRate)),
      rampCoeff_(onePoleCoefficient(0.015, sampleRate)),
      holdSamples_(framesIn(0.4, sampleRate)) {
    // A side fixed from the start begins fully routed, with no glide at the first buffer.
    if (mode == 1) toR_ = 1.0f;
    if (mode == 2) toL_ = 1.0f;
}

void MonoToStereoProcessor::process(float* buffer, int frames, int channels) {
    if (channels < 2) return;

    std::array<float, LiveParams::kValueCount> v;
    if (live_.poll(v)) mode_ = roundedMode(v[0]);

    if (mode_ == 1 || mode_ == 2) {
        state_ = mode_;
    } else if (mode_ != 0) {
        state_ = 0;
    } else {
        const float k = powerCoeff_;
        float pl = powerL_, pr = powerR_;
        for (int f = 0; f < frames; ++f) {
            const float* frame = buffer + static_cast<std::ptrdiff_t>(f) * channels;
            // A non-finite sample counts as silence: once in the smoothed
            // power it would freeze the detection for good (as would an overflow).
            const float l = isFiniteSample(frame[0]) ? frame[0] : 0.0f;
            const float r = isFiniteSample(frame[1]) ? frame[1] : 0.0f;
            const float l2 = std::min(l * l, kPowerCap), r2 = std::min(r * r, kPowerCap);
            pl = l2 + k * (pl - l2);
            pr = r2 + k * (pr - r2);
        }
        powerL_ = pl;
        powerR_ = pr;

        // The hold advances by whole calls: with holdSamples_ 19200 and 512 frames per call, 37
        // calls give 18944 and the 38th, at 19456, switches. A single call that agrees with the
        // current state starts the count again.
        const int candidate = decide();
        if (candidate == state_) {
            pendingCount_ = 0;
        } else {
            if (candidate == pending_) {
                pendingCount_ += frames;
            } else {
                pending_ = candidate;
                pendingCount_ = frames;
            }
            if (pendingCount_ >= holdSamples_) {
                state_ = candidate;
                pendingCount_ = 0;
            }
        }
    }

    const float tR = state_ == 1 ? 1.0f : 0.0f;
    const float tL = state_ == 2 ? 1.0f : 0.0f;
    if (toR_ != tR || toL_ != tL) {
        const float k = rampCoeff_;
        for (int f = 0; f < frames; ++f) {
            toR_ = tR + k * (toR_ - tR);
            // Snapping to the target ends the glide, so later calls can take the plain copy below
            // or leave the buffer alone.
            if (std::fabs(toR_ - tR) < kRampDone) toR_ = tR;
            toL_ = tL + k * (toL_ - tL);
            if (std::fabs(toL_ - tL) < kRampDone) toL_ = tL;
            float* frame = buffer + static_cast<std::ptrdiff_t>(f) * channels;
            const float l = frame[0], r = frame[1];
            // Both outputs mix the samples saved in l and r, not each other's result: with l 0, r
            // 0.8 and toL_ 0.25, the left becomes 0.2.
            frame[0] = l + toL_ * (r - l);
            frame[1] = r + toR_ * (l - r);
        }
    } else if (state_ == 1) {
        for (int f = 0; f < frames; ++f) buffer[static_cast<std::ptrdiff_t>(f) * channels + 1] = buffer[static_cast<std::ptrdiff_t>(f) * channels];
    } else if (state_ == 2) {
        for (int f = 0; f < frames; ++f) buffer[static_cast<std::ptrdiff_t>(f) * channels] = buffer[static_cast<std::ptrdiff_t>(f) * channels + 1];
    }
}

// Powers between kSilent and kActive count as neither, which keeps the current state: left 5e-6
// with right 2e-6 changes nothing. Two silent sides keep it too, so a pause does not undo the
// routing.
int MonoToStereoProcessor::decide() const {
    const bool leftActive = powerL_ > kActive, rightActive = powerR_ > kActive;
    const bool leftSilent = powerL_ < kSilent, rightSilent = powerR_ < kSilent;
    if (rightSilent && leftActive) return 1;
    if (rightActive && leftSilent) return 2;
    if (leftActive) return rightActive ? 0 : state_;
    return state_;
}

}  // namespace ostrel
