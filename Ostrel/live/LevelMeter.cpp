#include "Ostrel/live/LevelMeter.hpp"

#include <cmath>

namespace ostrel {

void LevelMeter::record(const float* buffer, int frames, int channels) {
    if (frames <= 0) return;
    float left = 0.0f;
    float right = 0.0f;
    if (channels == 1) {
        for (int f = 0; f < frames; ++f) {
            const float a = std::fabs(buffer[f]);
            if (a >= left) left = a;
        }
        right = left;
    } else if (channels >= 2) {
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
