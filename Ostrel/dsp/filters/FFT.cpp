#include "Ostrel/dsp/filters/FFT.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace ostrel {

FFT::FFT(int n) : n_(n), cos_(static_cast<size_t>(n / 2)), sin_(static_cast<size_t>(n / 2)), reversed_(static_cast<size_t>(n)) {
    for (int k = 0; k < n / 2; ++k) {
        const double theta = 2.0 * std::numbers::pi * k / n;
        cos_[static_cast<size_t>(k)] = static_cast<float>(std::cos(theta));
        sin_[static_cast<size_t>(k)] = static_cast<float>(std::sin(theta));
    }
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    for (int j = 0; j < n; ++j) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (j & (1 << b)) r |= 1 << (bits - 1 - b);
        reversed_[static_cast<size_t>(j)] = r;
    }
}

template <bool Inverse>
void FFT::transform(float* re, float* im) const {
    const int n = n_;
    const int* rev = reversed_.data();
    for (int j = 0; j < n; ++j) {
        const int r = rev[j];
        if (j < r) {
            std::swap(re[j], re[r]);
            std::swap(im[j], im[r]);
        }
    }
    const float* cosT = cos_.data();
    const float* sinT = sin_.data();
    for (int size = 2; size <= n; size <<= 1) {
        const int half = size >> 1;
        const int stride = n / size;
        for (int g = 0; g < n; g += size) {
            for (int k = 0; k < half; ++k) {
                const float c = cosT[stride * k];
                const float s = sinT[stride * k];
                const int a = g + k;
                const int b = a + half;
                float tRe;
                float tIm;
                if constexpr (Inverse) {
                    tRe = c * re[b] - s * im[b];
                    tIm = s * re[b] + c * im[b];
                } else {
                    tRe = c * re[b] + s * im[b];
                    tIm = c * im[b] - s * re[b];
                }
                re[b] = re[a] - tRe;
                im[b] = im[a] - tIm;
                re[a] = re[a] + tRe;
                im[a] = im[a] + tIm;
            }
        }
    }
    if constexpr (Inverse) {
        const float scale = 1.0f / static_cast<float>(n);
        for (int j = 0; j < n; ++j) {
            re[j] *= scale;
            im[j] *= scale;
        }
    }
}

void FFT::forward(float* re, float* im) const { transform<false>(re, im); }
void FFT::inverse(float* re, float* im) const { transform<true>(re, im); }

}  // namespace ostrel
