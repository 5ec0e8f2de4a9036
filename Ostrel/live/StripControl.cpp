#include "Ostrel/live/StripControl.hpp"

#include <cfloat>
#include <cmath>

namespace ostrel {

StripControl::StripControl(double gainDB, bool muted)
    : gain_(static_cast<float>(gainDB)), mute_(muted ? 1u : 0u) {}

void StripControl::set(double gainDB, bool muted) {
    gain_.storeFloat(static_cast<float>(gainDB));
    mute_.store(muted ? 1u : 0u);
}

float StripControl::linearGain() const {
    if (mute_.load() != 0) return 0.0f;
    const float g = gain_.loadFloat();
    // Also silent for a NaN gain, and never infinite: the renderer ramps
    // towards this value, and a non-finite target would poison the ramp.
    if (!(g > -60.0f)) return 0.0f;
    const float linear = std::pow(10.0f, g / 20.0f);
    return linear < FLT_MAX ? linear : FLT_MAX;
}

}  // namespace ostrel
