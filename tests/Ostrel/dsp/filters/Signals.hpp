// Test signals and measurements shared by the filter tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

namespace filters_test {

inline std::vector<float> whiteNoise(size_t count, float rms, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> d(0.0f, rms);
    std::vector<float> out(count);
    for (float& x : out) x = d(rng);
    return out;
}

// Noise in syllables of 0.25 s, in phrases of 1.5 s with 0.5 s pauses, as a
// talker's level swings; silent before frame `from`.
inline std::vector<float> syllables(size_t frames, float rms, unsigned seed, double sampleRate, size_t from = 0) {
    auto x = whiteNoise(frames, rms, seed);
    for (size_t i = 0; i < frames; ++i) {
        const double t = (static_cast<double>(i) - static_cast<double>(from)) / sampleRate;
        const double envelope = t < 0.0 || std::fmod(t, 2.0) >= 1.5 ? 0.0 : std::sin(std::numbers::pi * std::fmod(t, 0.25) / 0.25);
        x[i] *= static_cast<float>(envelope);
    }
    return x;
}

// A voiced talker: harmonics of the pitch up to 4 kHz (falling as 1/k, seeded
// phases, a period of `periodFrames`), in the syllables and phrases of
// syllables(); silent before frame `from`. Two of them at pitches 3:2 share
// every third harmonic of the lower, as voices often overlap.
inline std::vector<float> voiced(size_t frames, size_t periodFrames, unsigned seed, double sampleRate, size_t from = 0) {
    const auto phases = whiteNoise(64, 1.0f, seed);
    const double f0 = sampleRate / static_cast<double>(periodFrames);
    std::vector<double> period(periodFrames, 0.0);
    for (size_t k = 1; k < phases.size() && static_cast<double>(k) * f0 < 4000.0; ++k)
        for (size_t i = 0; i < periodFrames; ++i)
            period[i] += std::sin(2.0 * std::numbers::pi * static_cast<double>(k * i) / static_cast<double>(periodFrames) + 3.0 * phases[k]) /
                         static_cast<double>(k);
    std::vector<float> x(frames, 0.0f);
    for (size_t i = 0; i < frames; ++i) {
        const double t = (static_cast<double>(i) - static_cast<double>(from)) / sampleRate;
        const double envelope = t < 0.0 || std::fmod(t, 2.0) >= 1.5 ? 0.0 : std::sin(std::numbers::pi * std::fmod(t, 0.25) / 0.25);
        x[i] = static_cast<float>(envelope * period[i % periodFrames]);
    }
    return x;
}

inline std::vector<float> sine(size_t frames, double frequencyHz, double sampleRate, float amplitude) {
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequencyHz * static_cast<double>(i) / sampleRate));
    return out;
}

// Mean square of x[from, to).
inline double power(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

inline double dB(double powerRatio) { return 10.0 * std::log10(powerRatio); }

// How far a filter is from the room: the energy of its difference from the
// true path against the path's energy, in dB.
inline double misalignmentDB(const std::vector<float>& taps, const std::vector<float>& truth) {
    double err = 0.0, ref = 0.0;
    for (size_t i = 0; i < taps.size(); ++i) {
        const double t = i < truth.size() ? truth[i] : 0.0;
        err += (taps[i] - t) * (taps[i] - t);
        ref += t * t;
    }
    return dB(err / ref);
}

}  // namespace filters_test

namespace filters_test {

// A sparse room-like echo path: a direct sound after `delayFrames`, then
// reflections with exponentially decaying amplitude up to `lengthFrames`.
struct EchoPath {
    std::vector<int> delays;
    std::vector<float> gains;

    int length() const { return delays.empty() ? 0 : delays.back() + 1; }

    // y[i] = sum of gains[t] * x[i - delays[t]].
    std::vector<float> apply(const std::vector<float>& x) const {
        std::vector<float> y(x.size(), 0.0f);
        for (size_t t = 0; t < delays.size(); ++t) {
            const size_t d = static_cast<size_t>(delays[t]);
            for (size_t i = d; i < x.size(); ++i) y[i] += gains[t] * x[i - d];
        }
        return y;
    }

    std::vector<float> taps() const {
        std::vector<float> h(static_cast<size_t>(length()), 0.0f);
        for (size_t t = 0; t < delays.size(); ++t) h[static_cast<size_t>(delays[t])] += gains[t];
        return h;
    }
};

inline EchoPath roomPath(int delayFrames, int lengthFrames, int reflections, float directGain, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> at(delayFrames + 1, lengthFrames - 1);
    std::uniform_real_distribution<float> sign(-1.0f, 1.0f);
    std::vector<int> d{delayFrames};
    for (int r = 0; r < reflections; ++r) d.push_back(at(rng));
    std::sort(d.begin(), d.end());
    d.erase(std::unique(d.begin(), d.end()), d.end());
    EchoPath p;
    for (int delay : d) {
        const float decay = std::exp(-4.0f * static_cast<float>(delay - delayFrames) / static_cast<float>(lengthFrames));
        p.delays.push_back(delay);
        p.gains.push_back(delay == delayFrames ? directGain : 0.5f * directGain * decay * sign(rng));
    }
    return p;
}

}  // namespace filters_test
