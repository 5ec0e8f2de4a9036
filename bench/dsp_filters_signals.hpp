// What the filter benchmarks share: noise, rooms, fast convolution and the
// power measures in dB.
#pragma once

#include "Ostrel/dsp/filters/FFT.hpp"
#include "bench/BenchSupport.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace bench {

inline std::vector<float> noise(std::size_t frames, float rms, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> d(0.0f, rms);
    std::vector<float> out(frames);
    for (float& x : out) x = d(rng);
    return out;
}

// A dense room response at 48 kHz: direct sound after `bulkDelay` seconds,
// then a diffuse tail decaying by 60 dB in `decay60` seconds, cut at
// `length` seconds; scaled to the energy gain `energyGain`.
inline std::vector<float> roomResponse(double bulkDelay, double decay60, double length, double energyGain, unsigned seed) {
    const std::size_t frames = static_cast<std::size_t>(length * kRate);
    std::mt19937 rng(seed);
    std::normal_distribution<float> d(0.0f, 1.0f);
    std::vector<float> h(frames, 0.0f);
    const std::size_t direct = static_cast<std::size_t>(bulkDelay * kRate);
    h[direct] = 1.0f;
    for (std::size_t i = direct + 1; i < frames; ++i) {
        const double t = static_cast<double>(i - direct) / kRate;
        h[i] = 0.15f * d(rng) * static_cast<float>(std::exp(-6.9 * t / decay60));
    }
    double energy = 0.0;
    for (float x : h) energy += static_cast<double>(x) * x;
    const float scale = static_cast<float>(std::sqrt(energyGain / energy));
    for (float& x : h) x *= scale;
    return h;
}

// Fast convolution, overlap-add with one large transform per segment; the
// result has the length of x.
inline std::vector<float> convolve(const std::vector<float>& x, const std::vector<float>& h) {
    int n = 1;
    while (static_cast<std::size_t>(n) < 2 * h.size()) n <<= 1;
    const std::size_t segment = static_cast<std::size_t>(n) - h.size() + 1;
    ostrel::FFT fft(n);
    std::vector<float> hRe(static_cast<std::size_t>(n), 0.0f), hIm(static_cast<std::size_t>(n), 0.0f);
    std::copy(h.begin(), h.end(), hRe.begin());
    fft.forward(hRe.data(), hIm.data());
    std::vector<float> y(x.size() + h.size(), 0.0f);
    std::vector<float> re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n));
    for (std::size_t at = 0; at < x.size(); at += segment) {
        std::fill(re.begin(), re.end(), 0.0f);
        std::fill(im.begin(), im.end(), 0.0f);
        const std::size_t count = std::min(segment, x.size() - at);
        std::copy_n(x.begin() + static_cast<std::ptrdiff_t>(at), count, re.begin());
        fft.forward(re.data(), im.data());
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
            const float r = re[k] * hRe[k] - im[k] * hIm[k];
            const float i = re[k] * hIm[k] + im[k] * hRe[k];
            re[k] = r;
            im[k] = i;
        }
        fft.inverse(re.data(), im.data());
        for (std::size_t k = 0; k < static_cast<std::size_t>(n) && at + k < y.size(); ++k) y[at + k] += re[k];
    }
    y.resize(x.size());
    return y;
}

// Mean square of `count` samples.
inline double power(const float* x, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) sum += static_cast<double>(x[i]) * x[i];
    return count ? sum / static_cast<double>(count) : 0.0;
}

inline double dB(double ratio) { return 10.0 * std::log10(std::max(ratio, 1e-30)); }

}  // namespace bench
