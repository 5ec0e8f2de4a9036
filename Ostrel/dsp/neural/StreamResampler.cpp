#include "Ostrel/dsp/neural/StreamResampler.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace ostrel {

int StreamResampler::lookaheadFor(int inRate, int outRate) {
    if (inRate == outRate) return 0;
    const double ratio = std::max(static_cast<double>(inRate) / static_cast<double>(outRate), 1.0);
    return static_cast<int>(std::ceil(ratio * 24.0));
}

StreamResampler::StreamResampler(int inRate, int outRate)
    : inRate_(inRate),
      outRate_(outRate),
      passthrough_(inRate == outRate),
      q_(inRate / outRate),
      r_(inRate % outRate),
      ring_(new float[2 * kRingSize]()) {
    if (passthrough_) return;

    const int L = lookaheadFor(inRate, outRate);
    lookahead_ = L;
    taps_ = 2 * L;
    // Cutoff at 0.45 of the lower rate.
    const double f = 0.9 * std::min(static_cast<double>(outRate) / static_cast<double>(inRate), 1.0);
    const double pi = std::numbers::pi;
    table_.reset(new float[static_cast<size_t>(kPhases + 1) * static_cast<size_t>(taps_)]);
    std::vector<double> row(static_cast<size_t>(taps_));
    for (int i = 0; i <= kPhases; ++i) {
        double sum = 0.0;
        for (int j = 0; j < taps_; ++j) {
            // Distance in input samples from tap j to the output position.
            const double h = static_cast<double>(j - L) + 1.0 - static_cast<double>(i) / kPhases;
            const double x = pi * f * h;
            const double s = std::fabs(f * h) < 1e-12 ? 1.0 : std::sin(x) / x;
            const double u = h / L;
            const double window = std::fabs(u) < 1.0 ? 0.42 + 0.5 * std::cos(pi * u) + 0.08 * std::cos(2.0 * pi * u) : 0.0;
            row[static_cast<size_t>(j)] = f * s * window;
            sum += row[static_cast<size_t>(j)];
        }
        float* out = table_.get() + static_cast<size_t>(i) * static_cast<size_t>(taps_);
        for (int j = 0; j < taps_; ++j) out[j] = static_cast<float>(row[static_cast<size_t>(j)] / sum);
    }
}

float StreamResampler::pull() {
    constexpr int64_t mask = kRingSize - 1;
    float y;
    if (passthrough_) {
        y = ring_[static_cast<size_t>(index_ & mask)];
    } else {
        // rem·512 stays below 2^31 for every rate up to 4 MHz, so 32-bit
        // division (far cheaper than 64-bit) is exact here.
        const int scaled = static_cast<int>(rem_) * kPhases;
        const int phase = scaled / outRate_;
        const float frac = static_cast<float>(scaled - phase * outRate_) / static_cast<float>(outRate_);
        const float* t0 = tableRow(phase);
        const float* t1 = tableRow(phase + 1);
        // The first taps lie before the first pushed sample while the stream
        // starts; masking wraps those negative positions onto the zeroed ring.
        const float* x = ring_.get() + ((index_ - lookahead_ + 1) & mask);
        // Σ x·(t0 + frac·(t1 − t0)) as two dot products in independent
        // partial sums, which the compiler can keep in vector registers.
        constexpr int kLanes = 8;
        float s0[kLanes] = {}, s1[kLanes] = {};
        int k = 0;
        for (; k + kLanes <= taps_; k += kLanes) {
            for (int j = 0; j < kLanes; ++j) {
                s0[j] += x[k + j] * t0[k + j];
                s1[j] += x[k + j] * t1[k + j];
            }
        }
        float a0 = 0.0f, a1 = 0.0f;
        for (; k < taps_; ++k) {
            a0 += x[k] * t0[k];
            a1 += x[k] * t1[k];
        }
        for (int j = 0; j < kLanes; ++j) {
            a0 += s0[j];
            a1 += s1[j];
        }
        y = a0 + frac * (a1 - a0);
    }
    index_ += q_;
    rem_ += r_;
    if (rem_ >= outRate_) {
        rem_ -= outRate_;
        index_ += 1;
    }
    return y;
}

}  // namespace ostrel
