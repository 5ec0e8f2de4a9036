// Four float lanes for the transform and filter loops; GCC and Clang lower
// them to SSE or NEON. Each lane does exactly the scalar arithmetic, so a
// result never depends on whether it came from a lane or a scalar tail.
#pragma once

#include <cstring>

namespace ostrel::lanes {

using F4 = float __attribute__((vector_size(16)));

// audio thread; wait-free. Unaligned loads and stores.
inline F4 load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }

}  // namespace ostrel::lanes
