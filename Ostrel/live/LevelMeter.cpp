#include "Ostrel/live/LevelMeter.hpp"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace ostrel {

// Largest magnitude per channel over interleaved mono or stereo samples.
// NaN never wins a comparison, so it never becomes a peak.
static void recordInterleaved(const float* buffer, int count, int channels, float& left, float& right) {
    int i = 0;
#if defined(__x86_64__) || defined(_M_X64)
    const __m128 sign = _mm_set1_ps(-0.0f);
    __m128 peak = _mm_setzero_ps();
    for (; i + 4 <= count; i += 4) {
        const __m128 a = _mm_andnot_ps(sign, _mm_loadu_ps(buffer + i));
        peak = _mm_max_ps(a, peak);  // a NaN in the first operand yields the second
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, peak);
    if (channels == 1) {
        left = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    } else {
        left = std::max(lanes[0], lanes[2]);
        right = std::max(lanes[1], lanes[3]);
    }
#endif
    for (; i < count; ++i) {
        const float a = std::fabs(buffer[i]);
        float& peak1 = (channels == 2 && (i & 1)) ? right : left;
        if (a >= peak1) peak1 = a;
    }
}

void LevelMeter::record(const float* buffer, int frames, int channels) {
    if (frames <= 0) return;
    float left = 0.0f;
    float right = 0.0f;
    if (channels == 1 || channels == 2) {
        // Mono and stereo are the common cases: scan the interleaved samples
        // four at a time and fold the lanes into left and right after.
        recordInterleaved(buffer, frames * channels, channels, left, right);
        if (channels == 1) right = left;
    } else if (channels > 2) {
        for (int f = 0; f < frames; ++f) {
            const float* frame = buffer + static_cast<ptrdiff_t>(f) * channels;
            const float a = std::fabs(frame[0]);
            const float b = std::fabs(frame[1]);
            if (a >= left) left = a;
            if (b >= right) right = b;
        }
    }
    raise(left, right);
}

// The cells compare bit patterns as unsigned integers, which orders only
// non-negative floats: a negative value (even -0) or a NaN would look larger
// than every peak and jam the meter until the next poll, so they count as 0.
static uint32_t peakBits(float v) { return v > 0.0f ? rt_float_bits(v) : 0u; }

void LevelMeter::raise(float left, float right) {
    left_.max(peakBits(left));
    right_.max(peakBits(right));
}

std::pair<float, float> LevelMeter::take() {
    return {rt_bits_float(left_.exchange(0u)), rt_bits_float(right_.exchange(0u))};
}

}  // namespace ostrel
