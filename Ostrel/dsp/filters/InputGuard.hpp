// What processors with long-lived state take in: the analysing ones (noise
// reducer, echo canceller, the neural suppressor's network) and the filters
// and delay lines that feed back on themselves. Their state lives for the
// whole session, so one bad sample must not spoil it: a non-finite sample
// counts as 0, and magnitudes are held within 80 dB above full scale so that
// the power of a whole frame, or a filter's sum, stays finite in single
// precision.
#pragma once

#include "Ostrel/dsp/DSPMath.hpp"

#include <cmath>

namespace ostrel {

inline constexpr float kAnalysisLimit = 1e4f;

// audio thread; wait-free.
inline float analysisSample(float x) {
    if (std::fabs(x) <= kAnalysisLimit) return x;
    if (!isFiniteSample(x)) return 0.0f;
    return x > 0.0f ? kAnalysisLimit : -kAnalysisLimit;
}

}  // namespace ostrel
