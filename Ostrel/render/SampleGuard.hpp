// One NaN or infinity in a recursive processor's state stays there for good,
// so the renderer scrubs every buffer that is about to feed one.
#pragma once

#include <cstdint>
#include <cstring>

namespace ostrel {

// audio thread; wait-free. Replaces NaN and infinities by 0 in place. Works
// on the bit pattern so that it vectorises and survives fast-math builds.
inline void replaceNonFinite(float* samples, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &samples[i], sizeof bits);
        const bool finite = (bits & 0x7F800000u) != 0x7F800000u;
        samples[i] = finite ? samples[i] : 0.0f;
    }
}

}  // namespace ostrel
