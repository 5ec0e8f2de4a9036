// What the analysing processors (noise reducer, echo canceller, the neural
// suppressor's network) take in. Their estimates and recurrent states live
// for the whole session, so one bad sample must not spoil them: a non-finite
// sample counts as 0, and magnitudes are held within 80 dB above full scale
// so that the power of a whole frame stays finite in single precision.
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
