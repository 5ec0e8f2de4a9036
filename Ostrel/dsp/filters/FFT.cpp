/*
 * Transforms split real and imaginary arrays in place: the input is first permuted into
 * bit-reversed order, then butterfly stages of doubling size combine it. The constructor prepares
 * the permutation and the twiddles, and the transforms only read them. One template serves both
 * directions, which differ in the sign of the twiddle's sine and in the final scaling, so a
 * forward followed by an inverse transform returns the input up to rounding.
 */
#include "Ostrel/dsp/filters/FFT.hpp"

#include "Ostrel/dsp/filters/Lanes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace ostrel {

// The base tables cover half a turn, n / 2 angles, which is as far as the largest stage reaches.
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
        // For n = 8, index 1 (001) maps to 4 (100) and 3 (011) to 6 (110).
        reversed_[static_cast<size_t>(j)] = r;
    }
    // The stages hold 1 + 2 + ... + n / 2 = n - 1 twiddles. For n = 8 they start at offsets 0, 1
    // and 3.
    stageCos_.resize(static_cast<size_t>(std::max(n - 1, 1)));
    stageSin_.resize(stageCos_.size());
    for (int half = 1; half < n; half <<= 1) {
        // A stage of half-size h needs angles πk/h, which are every stride-th entry of the base
        // table: for n = 8 and half = 2 the stride is 2, giving entries 0 and 2.
        const int stride = n / (2 * half);
        for (int k = 0; k < half; ++k) {
            stageCos_[static_cast<size_t>(half - 1 + k)] = cos_[static_cast<size_t>(stride * k)];
            stageSin_[static_cast<size_t>(half - 1 + k)] = sin_[static_cast<size_t>(stride * k)];
        }
    }
}

using lanes::F4;
using lanes::load;
using lanes::store;

// The arrays are declared not to alias, so re and im must not overlap.
template <bool Inverse>
void FFT::transform(float* __restrict re, float* __restrict im) const {
    const int n = n_;
    const int* rev = reversed_.data();
    for (int j = 0; j < n; ++j) {
        const int r = rev[j];
        // Reversal is its own inverse, so swapping at both j and r would undo the exchange.
        if (j < r) {
            std::swap(re[j], re[r]);
            std::swap(im[j], im[r]);
        }
    }
    // Size 2: the only twiddle is 1.
    for (int a = 0; a < n; a += 2) {
        const float tRe = re[a + 1];
        const float tIm = im[a + 1];
        re[a + 1] = re[a] - tRe;
        im[a + 1] = im[a] - tIm;
        re[a] = re[a] + tRe;
        im[a] = im[a] + tIm;
    }
    for (int half = 2; half < n; half <<= 1) {
        const int size = half << 1;
        const float* cosT = stageCos_.data() + (half - 1);
        const float* sinT = stageSin_.data() + (half - 1);
        // At half = 2 a load of four would run from the upper half of a butterfly into the lower
        // one, so this stage stays scalar.
        if (half < 4) {
            for (int g = 0; g < n; g += size) {
                for (int k = 0; k < half; ++k) {
                    const float c = cosT[k];
                    const float s = sinT[k];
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
            continue;
        }
        for (int g = 0; g < n; g += size) {
            float* reA = re + g;
            float* imA = im + g;
            float* reB = reA + half;
            float* imB = imA + half;
            // From here half is a multiple of 4, so no remainder loop is needed.
            for (int k = 0; k < half; k += 4) {
                const F4 c = load(cosT + k);
                const F4 s = load(sinT + k);
                const F4 xr = load(reB + k);
                const F4 xi = load(imB + k);
                F4 tRe;
                F4 tIm;
                if constexpr (Inverse) {
                    tRe = c * xr - s * xi;
                    tIm = s * xr + c * xi;
                } else {
                    tRe = c * xr + s * xi;
                    tIm = c * xi - s * xr;
                }
                // Both upper values are read before any store, because the sum overwrites them in
                // place.
                const F4 ar = load(reA + k);
                const F4 ai = load(imA + k);
                store(reB + k, ar - tRe);
                store(imB + k, ai - tIm);
                store(reA + k, ar + tRe);
                store(imA + k, ai + tIm);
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
