// Coefficient helpers shared by the processors. Coefficients are designed in
// double precision and stored as 32-bit floats.
#pragma once

#include <cfloat>
#include <cmath>

namespace ostrel {

// any thread. 10^(dB/20) as a finite float: +inf dB (or a level beyond the
// float range) gives the largest float, -inf gives 0 and NaN gives unity, so
// a nonsensical parameter can never turn a processor's state non-finite.
inline float dbToLinear(double dB) {
    if (std::isnan(dB)) return 1.0f;
    const double g = std::pow(10.0, dB / 20.0);
    if (!(g < static_cast<double>(FLT_MAX))) return FLT_MAX;
    return static_cast<float>(g);
}

// any thread. The one-pole coefficient exp(-1/(tau*sampleRate)) of a time
// constant tau in seconds; 0 (follow at once) when tau*sampleRate is not
// positive or not a number.
inline float onePoleCoefficient(double tauSeconds, double sampleRate) {
    const double t = tauSeconds * sampleRate;
    if (!(t > 0.0)) return 0.0f;
    return static_cast<float>(std::exp(-1.0 / t));
}

// any thread. A strength parameter held to [0, 1]; NaN and anything not
// above 0 give 0, the processor's lightest setting.
inline float unitStrength(double strength) {
    if (!(strength > 0.0)) return 0.0f;
    return strength < 1.0 ? static_cast<float>(strength) : 1.0f;
}

// any thread. Whole frames in `seconds` at `sampleRate` (truncated), 0 for a
// rate that is not a positive finite number, so a hold or a buffer is never
// sized from nonsense.
inline int framesIn(double seconds, double sampleRate) {
    const double n = seconds * sampleRate;
    return n >= 1.0 && n < 2e9 ? static_cast<int>(n) : 0;
}

// any thread. True for a finite sample; written without library calls so it
// stays cheap inside per-sample loops.
inline bool isFiniteSample(float x) { return std::fabs(x) <= FLT_MAX; }

namespace detail {
// The careful pass of finitePeak, for the rare frame that holds an infinity;
// out of line so that the common path stays short.
[[gnu::cold, gnu::noinline]] inline float finitePeakSkippingInfinities(const float* frame, int channels) {
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) {
        const float a = std::fabs(frame[c]);
        if (a <= FLT_MAX && a > peak) peak = a;
    }
    return peak;
}
}  // namespace detail

// audio thread; wait-free. The largest finite magnitude among one frame's
// `channels` samples, 0 when none is finite. Level detectors feed on it: an
// infinite level would hold an envelope at infinity (or NaN) for good.
inline float finitePeak(const float* frame, int channels) {
    // A select, not a branch, per sample: on noise a branch on the
    // comparison mispredicts about every other sample. NaN never wins the
    // comparison; an infinity does, and only then is the frame read again.
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) {
        const float a = std::fabs(frame[c]);
        peak = peak < a ? a : peak;
    }
    if (peak <= FLT_MAX) [[likely]]
        return peak;
    return detail::finitePeakSkippingInfinities(frame, channels);
}

}  // namespace ostrel
