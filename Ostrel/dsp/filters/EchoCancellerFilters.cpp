// The echo canceller's frequency-domain arithmetic: echo estimates of its
// filters, the gradient step, the constraint of one partition, and the
// filters as impulse responses.
#include "Ostrel/dsp/filters/EchoCanceller.hpp"
#include "Ostrel/dsp/filters/Lanes.hpp"
#include "Ostrel/dsp/filters/RingIndex.hpp"

#include <algorithm>
#include <cstddef>

namespace ostrel {

namespace {

using lanes::F4;
using lanes::load;
using lanes::store;

}  // namespace

// Builds the full 512-bin spectrum in re_ and im_ from the 257 stored bins by conjugate symmetry,
// so that the inverse transform gives a real signal. Bin k is mirrored to bin 512 - k with its
// imaginary part negated: bin 1 fills 511 and bin 255 fills 257. Whatever the two scratch arrays
// held is lost.
void EchoCanceller::expandSpectrum(const float* sRe, const float* sIm) {
    float* re = re_.data();
    float* im = im_.data();
    for (int k = 0; k < kBins; ++k) {
        re[k] = sRe[k];
        im[k] = sIm[k];
    }
    // Bins 0 and 256 are their own mirrors, so an imaginary part there would break the symmetry
    // and leak into the imaginary half of the result.
    im[0] = 0.0f;
    im[kBins - 1] = 0.0f;
    for (int k = 1; k < kBins - 1; ++k) {
        re[kN - k] = sRe[k];
        im[kN - k] = -sIm[k];
    }
}

// The 512-point product wraps around: with 256 taps in a partition, the first 256 output samples
// mix in the end of the window, and only samples 256 to 511 equal the linear convolution. The
// result is copied out to y because the next call reuses re_ and im_.
void EchoCanceller::echoFromSpectrum(const float* sRe, const float* sIm, float* y) {
    // Second half of the circular result (overlap-save).
    expandSpectrum(sRe, sIm);
    fft_.inverse(re_.data(), im_.data());
    std::copy_n(re_.data() + kB, kB, y);
}

// Each filter's spectrum is the sum over partitions of reference times coefficients, so three
// inverse transforms suffice whatever the number of partitions. adapt relies on the power_ and
// backPower_ left here, so it has to run after this for the same block, before head_ moves.
void EchoCanceller::estimateEchoes() {
    accRe_.fill(0.0f);
    accIm_.fill(0.0f);
    candRe_.fill(0.0f);
    candIm_.fill(0.0f);
    foreRe_.fill(0.0f);
    foreIm_.fill(0.0f);
    power_.fill(0.0f);
    // One pass over the reference ring for all three filters: each spectrum
    // row is loaded once.
    for (int j = 0; j < partitions_; ++j) {
        // Partition j meets the reference block j steps older than the newest one at head_. The
        // difference goes negative once j exceeds head_, hence the wrap into the ring.
        const int r = wrapIndex(head_ - j, partitions_);
        const float* xr = row(refRe_, r);
        const float* xi = row(refIm_, r);
        const float* wr = row(wRe_, j);
        const float* wi = row(wIm_, j);
        const float* cr = row(cRe_, j);
        const float* ci = row(cIm_, j);
        const float* fr = row(fRe_, j);
        const float* fi = row(fIm_, j);
        float* bRe = accRe_.data();
        float* bIm = accIm_.data();
        float* cRe = candRe_.data();
        float* cIm = candIm_.data();
        float* fRe = foreRe_.data();
        float* fIm = foreIm_.data();
        float* power = power_.data();
        int k = 0;
        // 257 bins are 64 groups of four and one left over, so the scalar loop below handles just
        // bin 256.
        for (; k + 4 <= kBins; k += 4) {
            const F4 a = load(xr + k), b = load(xi + k);
            const F4 w = load(wr + k), v = load(wi + k);
            const F4 c = load(cr + k), d = load(ci + k);
            const F4 g = load(fr + k), h = load(fi + k);
            store(bRe + k, load(bRe + k) + (a * w - b * v));
            store(bIm + k, load(bIm + k) + (b * w + a * v));
            store(cRe + k, load(cRe + k) + (a * c - b * d));
            store(cIm + k, load(cIm + k) + (b * c + a * d));
            store(fRe + k, load(fRe + k) + (a * g - b * h));
            store(fIm + k, load(fIm + k) + (b * g + a * h));
            store(power + k, load(power + k) + (a * a + b * b));
        }
        for (; k < kBins; ++k) {
            bRe[k] += xr[k] * wr[k] - xi[k] * wi[k];
            bIm[k] += xi[k] * wr[k] + xr[k] * wi[k];
            cRe[k] += xr[k] * cr[k] - xi[k] * ci[k];
            cIm[k] += xi[k] * cr[k] + xr[k] * ci[k];
            fRe[k] += xr[k] * fr[k] - xi[k] * fi[k];
            fIm[k] += xi[k] * fr[k] + xr[k] * fi[k];
            power[k] += xr[k] * xr[k] + xi[k] * xi[k];
        }
    }
    echoFromSpectrum(accRe_.data(), accIm_.data(), backEcho_.data());
    // Taken now because adapt later overwrites accRe_ and accIm_ with the scaled error.
    for (size_t k = 0; k < kBins; ++k) backPower_[k] = accRe_[k] * accRe_[k] + accIm_[k] * accIm_[k];
    echoFromSpectrum(candRe_.data(), candIm_.data(), candidateEcho_.data());
    echoFromSpectrum(foreRe_.data(), foreIm_.data(), echoBlock_.data());
}

// Copies into storage that already exists, so nothing is allocated; the destination vectors must
// be at least as long as the sources and distinct from them.
void EchoCanceller::copyFilter(const std::vector<float>& fromRe, const std::vector<float>& fromIm, std::vector<float>& toRe,
                               std::vector<float>& toIm) {
    std::copy(fromRe.begin(), fromRe.end(), toRe.begin());
    std::copy(fromIm.begin(), fromIm.end(), toIm.begin());
}

// Updates the background coefficients only; candidate and foreground stay as they are. Expects
// errorBlock_ to hold the current block's error, and reuses accRe_ and accIm_ for the
// step-weighted error spectrum.
void EchoCanceller::adapt(float errorEnergy, float echoEnergy, float errorEcho, float referenceEnergy, bool measure) {
    float* re = re_.data();
    float* im = im_.data();

    // Error spectrum, zero-padded in front (overlap-save).
    std::fill(re, re + kB, 0.0f);
    std::copy(errorBlock_.begin(), errorBlock_.end(), re + kB);
    // The whole imaginary part is cleared, since the scratch still holds the output of an earlier
    // transform.
    std::fill(im, im + kN, 0.0f);
    fft_.forward(re, im);

    // Step per bin, normalised by the reference power; bins with little of
    // it (a voice's gaps between harmonics) take small steps rather than
    // noisy ones.
    for (size_t k = 0; k < kBins; ++k) errorPower_[k] = re[k] * re[k] + im[k] * im[k];
    step_.update(errorPower_.data(), backPower_.data(), errorEnergy, echoEnergy, errorEcho, referenceEnergy, measure, partitions_,
                 steps_.data());
    float total = 0.0f;
    for (int k = 0; k < kBins; ++k) total += power_[static_cast<size_t>(k)];
    // With a mean bin power of 100, delta is 15: a bin at 100 is divided by 115, a bin at 1 by 16
    // instead of 1. The tiny constant keeps the divisor above zero when the reference is silent.
    const float delta = kRegularisation * total / static_cast<float>(kBins) + 1e-9f;
    for (int k = 0; k < kBins; ++k) {
        const float scale = steps_[static_cast<size_t>(k)] / (delta + power_[static_cast<size_t>(k)]);
        accRe_[static_cast<size_t>(k)] = re[k] * scale;
        accIm_[static_cast<size_t>(k)] = im[k] * scale;
    }

    // Gradient step on every partition with its own reference spectrum.
    for (int j = 0; j < partitions_; ++j) {
        const int r = wrapIndex(head_ - j, partitions_);
        const float* xr = row(refRe_, r);
        const float* xi = row(refIm_, r);
        float* wr = row(wRe_, j);
        float* wi = row(wIm_, j);
        const float* gRe = accRe_.data();
        const float* gIm = accIm_.data();
        int k = 0;
        for (; k + 4 <= kBins; k += 4) {
            const F4 a = load(xr + k), b = load(xi + k), gr = load(gRe + k), gi = load(gIm + k);
            // Adds the conjugate of the reference times the scaled error, which is their
            // correlation at this partition's delay; hence the signs differ from those in
            // estimateEchoes.
            store(wr + k, load(wr + k) + (a * gr + b * gi));
            store(wi + k, load(wi + k) + (a * gi - b * gr));
        }
        for (; k < kBins; ++k) {
            wr[k] += xr[k] * gRe[k] + xi[k] * gIm[k];
            wi[k] += xr[k] * gIm[k] - xi[k] * gRe[k];
        }
    }

    // One partition per block is pulled back to 256 real taps.
    constrainPartition(blockCounter_ % partitions_);
}

// The gradient step works on circular correlations, so it also grows taps 256 to 511 of a
// partition, and these would wrap into the half of the output that is kept. Going to the time
// domain, clearing them and coming back removes them, at the cost of two transforms; doing one
// partition per call spreads that cost over blocks.
void EchoCanceller::constrainPartition(int p) {
    float* re = re_.data();
    float* im = im_.data();
    expandSpectrum(row(wRe_, p), row(wIm_, p));
    fft_.inverse(re, im);
    std::fill(re + kB, re + kN, 0.0f);
    // For a symmetric spectrum only rounding noise is left here; clearing it keeps the taps
    // strictly real.
    std::fill(im, im + kN, 0.0f);
    fft_.forward(re, im);
    // Bins 257 to 511 are mirrors of those stored and need no copy.
    std::copy(re, re + kBins, row(wRe_, p));
    std::copy(im, im + kBins, row(wIm_, p));
}

// Works in its own buffers rather than through expandSpectrum, which would overwrite re_ and im_
// and could not be called from a const method.
std::vector<float> EchoCanceller::responseOf(const std::vector<float>& spectraRe, const std::vector<float>& spectraIm) const {
    std::vector<float> taps(static_cast<size_t>(partitions_) * kB);
    std::vector<float> re(kN), im(kN);
    for (int p = 0; p < partitions_; ++p) {
        const float* sRe = spectraRe.data() + static_cast<size_t>(p) * kBins;
        const float* sIm = spectraIm.data() + static_cast<size_t>(p) * kBins;
        for (int k = 0; k < kBins; ++k) {
            re[static_cast<size_t>(k)] = sRe[k];
            im[static_cast<size_t>(k)] = sIm[k];
        }
        im[0] = 0.0f;
        im[kBins - 1] = 0.0f;
        for (int k = 1; k < kBins - 1; ++k) {
            re[static_cast<size_t>(kN - k)] = sRe[k];
            im[static_cast<size_t>(kN - k)] = -sIm[k];
        }
        fft_.inverse(re.data(), im.data());
        // Partition p supplies taps p·256 onwards, so p = 2 fills 512 to 767. Anything a not yet
        // constrained partition holds in its second half is left out.
        std::copy_n(re.begin(), kB, taps.begin() + static_cast<std::ptrdiff_t>(p) * kB);
    }
    return taps;
}

}  // namespace ostrel
