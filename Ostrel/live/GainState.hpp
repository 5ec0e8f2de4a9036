// A renderer's own gain state for one cable input and one card strip.
// Touched only by the audio callback of the renderer that owns them.
#pragma once

#include "Ostrel/live/StripControl.hpp"

namespace ostrel {

struct LinkGain {
    StripControlRef strip;
    // Linear gain applied at the end of the last rendered chunk.
    float current = 1.0f;
};

struct GainRamp {
    // Linear gain applied at the end of the last rendered chunk.
    float current = 1.0f;
};

}  // namespace ostrel
