// The delay-line parts of the effects processor: pitch shifter, echo line and
// reverb tail. Value types whose buffers are sized when built; their process
// and read functions run on the audio thread and allocate nothing.
#pragma once

#include "Ostrel/dsp/DSPMath.hpp"
#include "Ostrel/dsp/filters/RingIndex.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ostrel {

// A device rate fit to size buffers by: a rate that is not a positive
// finite number (never given by a working device) is taken as 48 kHz.
inline double usableRate(double sampleRate) { return sampleRate > 0.0 && sampleRate < 1e7 ? sampleRate : 48000.0; }


// floor-based fractional part, in [0, 1) also for negative x (a pitch moving
// up runs its phase backwards).
inline float fracPart(float x) {
    const float f = x - std::floor(x);
    return f < 1.0f ? f : 0.0f;  // -tiny - floor(-tiny) rounds to 1
}

struct PitchShifter {
    std::vector<float> buffer;
    int position = 0;
    float phase = 0.0f;
    float windowSize;

    // main thread; allocates. 64 ms of history, a 32 ms window.
    explicit PitchShifter(double sampleRate)
        : buffer(static_cast<size_t>(std::max(1, static_cast<int>(0.064 * sampleRate)))),
          windowSize(static_cast<float>(0.032 * sampleRate)) {}

    // audio thread; wait-free.
    void write(float x) {
        buffer[static_cast<size_t>(position)] = x;
        if (++position == static_cast<int>(buffer.size())) position = 0;
    }

    // audio thread; wait-free. The sample `delay` behind the write position
    // (delay 1 is the newest), linearly interpolated.
    float read(float delay) const {
        const int count = static_cast<int>(buffer.size());
        float p = static_cast<float>(position) - delay;
        while (p < 0.0f) p += static_cast<float>(count);
        const int whole = static_cast<int>(p);
        const float f = p - static_cast<float>(whole);
        const int i = wrapIndex(whole, count);
        return (1.0f - f) * buffer[static_cast<size_t>(i)] + f * buffer[static_cast<size_t>(wrapIndex(i + 1, count))];
    }
};

struct EchoLine {
    std::vector<float> buffer;
    int position = 0;
    int delay;
    float feedback = 0.45f;

    // main thread; allocates. One second of line, repeats every 320 ms.
    explicit EchoLine(double sampleRate)
        : buffer(static_cast<size_t>(std::max(0, static_cast<int>(sampleRate))) + 1),
          delay(static_cast<int>(0.32 * sampleRate)) {}

    // audio thread; wait-free. Returns the repeat due now.
    float process(float x) {
        const int count = static_cast<int>(buffer.size());
        const float d = buffer[static_cast<size_t>(wrapIndex(static_cast<long long>(position) - delay, count))];
        buffer[static_cast<size_t>(position)] = x + d * feedback;
        if (++position == count) position = 0;
        return d;
    }
};

struct ReverbTail {
    struct Comb {
        std::vector<float> buffer;
        int index = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> buffer;
        int index = 0;
    };

    static constexpr int kCombBases[4] = {1116, 1188, 1277, 1356};
    static constexpr int kAllPassBases[2] = {556, 441};
    static constexpr int kChannelSpread = 23;

    Comb combs[4];
    AllPass allPasses[2];

    // Buffer length for a base length at 44.1 kHz, spread per channel.
    static int lengthFor(int base, int channel, double sampleRate) {
        const double n = sampleRate / 44100.0 * (base + kChannelSpread * channel);
        return std::max(1, static_cast<int>(n));
    }

    // main thread; allocates.
    ReverbTail(int channel, double sampleRate) {
        for (int i = 0; i < 4; ++i) combs[i].buffer.assign(static_cast<size_t>(lengthFor(kCombBases[i], channel, sampleRate)), 0.0f);
        for (int i = 0; i < 2; ++i)
            allPasses[i].buffer.assign(static_cast<size_t>(lengthFor(kAllPassBases[i], channel, sampleRate)), 0.0f);
    }

    // audio thread; wait-free.
    float process(float x) {
        float s = 0.0f;
        for (Comb& c : combs) {
            const float a = c.buffer[static_cast<size_t>(c.index)];
            c.store = 0.75f * a + 0.25f * c.store;
            c.buffer[static_cast<size_t>(c.index)] = 0.03f * x + 0.88f * c.store;
            if (++c.index == static_cast<int>(c.buffer.size())) c.index = 0;
            s += a;
        }
        for (AllPass& p : allPasses) {
            const float a = p.buffer[static_cast<size_t>(p.index)];
            p.buffer[static_cast<size_t>(p.index)] = s + 0.5f * a;
            if (++p.index == static_cast<int>(p.buffer.size())) p.index = 0;
            s = a - s;
        }
        return 3.0f * s;
    }
};

}  // namespace ostrel
