#include "Ostrel/dsp/filters/EchoCanceller.hpp"

#include "Ostrel/dsp/DSPMath.hpp"
#include "Ostrel/dsp/filters/InputGuard.hpp"
#include "Ostrel/dsp/filters/RingIndex.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ostrel {

namespace {

int partitionsFor(double sampleRate) {
    const double p = sampleRate * 0.256 / 256.0;
    // A NaN or huge rate must not size the tables absurdly; 192 kHz needs 192.
    if (!(p >= 4.0)) return 4;
    return static_cast<int>(std::min(p, 1024.0));
}

}  // namespace

EchoCanceller::EchoCanceller(EchoStatusRef status, double strength, double sampleRate)
    : partitions_(partitionsFor(sampleRate)),
      status_(std::move(status)),
      strength_(unitStrength(strength)),
      leak_(0.3f * strength_),
      floorGain_(dbToLinear(-(24.0 * strength_ + 6.0))),
      refRe_(static_cast<size_t>(partitions_) * kBins),
      refIm_(refRe_.size()),
      wRe_(refRe_.size()),
      wIm_(refRe_.size()),
      cRe_(refRe_.size()),
      cIm_(refRe_.size()),
      fRe_(refRe_.size()),
      fIm_(refRe_.size()) {}

void EchoCanceller::process(float* buffer, int frames, int channels) {
    run<false>(buffer, nullptr, frames, channels);
}

void EchoCanceller::process(float* main, const float* reference, int frames, int channels) {
    if (reference)
        run<true>(main, reference, frames, channels);
    else
        run<false>(main, nullptr, frames, channels);
}

template <bool HasReference>
void EchoCanceller::run(float* main, const float* reference, int frames, int channels) {
    const float inverseCount = 1.0f / static_cast<float>(std::max(channels, 1));
    for (int f = 0; f < frames; ++f) {
        float* frame = main + static_cast<std::ptrdiff_t>(f) * channels;
        float mic = 0.0f;
        for (int c = 0; c < channels; ++c) mic += analysisSample(frame[c]);
        float ref = 0.0f;
        if constexpr (HasReference) {
            const float* r = reference + static_cast<std::ptrdiff_t>(f) * channels;
            for (int c = 0; c < channels; ++c) ref += analysisSample(r[c]);
        }
        micBlock_[static_cast<size_t>(filled_)] = mic * inverseCount;
        refBlock_[static_cast<size_t>(filled_)] = ref * inverseCount;
        if (++filled_ == kB) {
            filled_ = 0;
            processBlock();
        }
        const float out = fifo_[static_cast<size_t>(fifoRead_)];
        fifoRead_ = (fifoRead_ + 1) & (kN - 1);
        for (int c = 0; c < channels; ++c) frame[c] = out;
    }
}

void EchoCanceller::takeForeground(const std::vector<float>& fromRe, const std::vector<float>& fromIm) {
    copyFilter(fromRe, fromIm, fRe_, fIm_);
    ++foregroundUpdates_;
}

void EchoCanceller::processBlock() {
    float* re = re_.data();
    float* im = im_.data();

    // Spectrum of the last two reference blocks into the newest row.
    std::copy(refPrevious_.begin(), refPrevious_.end(), re);
    std::copy(refBlock_.begin(), refBlock_.end(), re + kB);
    std::fill(im, im + kN, 0.0f);
    refPrevious_ = refBlock_;
    fft_.forward(re, im);
    head_ = wrapIndex(head_ + 1, partitions_);
    std::copy(re, re + kBins, row(refRe_, head_));
    std::copy(im, im + kBins, row(refIm_, head_));

    // Echo estimates of the three filters, their errors, and the energies.
    estimateEchoes();
    float refEnergy = 0.0f, micEnergy = 0.0f;
    float backMicEcho = 0.0f, backEchoEnergy = 0.0f, backError = 0.0f, backDifference = 0.0f;
    float candidateError = 0.0f, candidateDifference = 0.0f, candidateEchoEnergy = 0.0f;
    float echoEnergy = 0.0f, errorEnergy = 0.0f;
    for (size_t i = 0; i < kB; ++i) {
        const float mic = micBlock_[i];
        const float ref = refBlock_[i];
        const float yb = backEcho_[i];
        const float yc = candidateEcho_[i];
        const float yf = echoBlock_[i];
        const float eb = mic - yb;
        const float ec = mic - yc;
        const float ef = mic - yf;
        errorBlock_[i] = eb;
        residualBlock_[i] = ef;
        refEnergy += ref * ref;
        micEnergy += mic * mic;
        backMicEcho += mic * yb;
        backEchoEnergy += yb * yb;
        backError += eb * eb;
        backDifference += (yb - yf) * (yb - yf);
        candidateError += ec * ec;
        candidateDifference += (yc - yf) * (yc - yf);
        candidateEchoEnergy += yc * yc;
        echoEnergy += yf * yf;
        errorEnergy += ef * ef;
    }

    const float refPower = refEnergy / static_cast<float>(kB);
    const bool referencePresent = refPower > 1e-7f;

    // While the learning is fresh, or the foreground has shown little, the
    // foreground follows the background itself while that leaves clearly
    // less residual. Not while fresh on a block where the foreground's
    // residual jumped far above what it has shown: the near end has started
    // to talk before the step settled, and the background at the fresh step
    // chases it; one such block handed over leaves the output no cleaner
    // than the microphone for seconds. Otherwise the foreground follows a
    // candidate only when that has clearly done better on its trial. Either
    // way the output crosses over to the new foreground's error across the
    // block. A background driven off is put back where the foreground is.
    const float* crossEcho = nullptr;  // the new foreground's echo estimate
    choice_.noteResidual(errorEnergy);
    if (referencePresent) choice_.noteReduction(errorEnergy, micEnergy);
    bool putBack = false;
    const bool freshFollow = !step_.settled() && !choice_.residualJumped(errorEnergy, micEnergy, echoEnergy);
    if (referencePresent && choice_.followsBackground(errorEnergy, backError, backDifference, freshFollow)) {
        takeForeground(wRe_, wIm_);
        copyFilter(wRe_, wIm_, cRe_, cIm_);
        choice_.resume();
        crossEcho = backEcho_.data();
        echoEnergy = backEchoEnergy;
        errorEnergy = backError;
    } else if (referencePresent) {
        const auto outcome = choice_.trial(errorEnergy, candidateError, candidateDifference, micEnergy);
        if (outcome == ForegroundChoice::Trial::Take) {
            takeForeground(cRe_, cIm_);
            crossEcho = candidateEcho_.data();
            echoEnergy = candidateEchoEnergy;
            errorEnergy = candidateError;
        }
        if (choice_.backgroundDiverged(errorEnergy, backError, backDifference)) {
            copyFilter(fRe_, fIm_, wRe_, wIm_);
            ++backgroundResets_;
            putBack = true;
            const float* foregroundEcho = crossEcho ? crossEcho : echoBlock_.data();
            backMicEcho = 0.0f;
            backEchoEnergy = 0.0f;
            backError = errorEnergy;
            for (size_t i = 0; i < kB; ++i) {
                const float y = foregroundEcho[i];
                errorBlock_[i] = micBlock_[i] - y;
                backMicEcho += micBlock_[i] * y;
                backEchoEnergy += y * y;
            }
        }
        if (outcome != ForegroundChoice::Trial::Running) copyFilter(wRe_, wIm_, cRe_, cIm_);
    }

    // A working canceller does not leave the output louder than the
    // microphone while the far end plays. When it does, the echo path it
    // learnt is gone (headphones plugged in, microphone muted) or has changed
    // (the laptop was moved): its estimate is far-end audio that must not
    // reach the output, and the filters cannot unlearn it in time (the
    // background forgets a path only at about step/partitions per block, and
    // at the small step a mismatched estimate's small share of echo gives),
    // so all start afresh.
    // Smoothing over a tenth of a second rules out the end of a phrase,
    // where the microphone falls silent while the filter still models the
    // tail, and the odd block of double talk.
    if (referencePresent) {
        outputSmooth_ = kMismatchKeep * outputSmooth_ + (1.0f - kMismatchKeep) * errorEnergy;
        micSmooth_ = kMismatchKeep * micSmooth_ + (1.0f - kMismatchKeep) * micEnergy;
        outputQuick_ = kGrossKeep * outputQuick_ + (1.0f - kGrossKeep) * errorEnergy;
        micQuick_ = kGrossKeep * micQuick_ + (1.0f - kGrossKeep) * micEnergy;
    }
    const bool mismatched = referencePresent && (outputSmooth_ > kMismatch * micSmooth_ + 1e-9f ||
                                                 outputQuick_ > kGrossMismatch * micQuick_ + 1e-9f);
    if (mismatched) {
        outputSmooth_ = micSmooth_;
        outputQuick_ = micQuick_;
        // As from a fresh start, the filters learn from the newest reference
        // block on: older ones would only dilute the first steps.
        for (int r = 0; r < partitions_; ++r) {
            if (r == head_) continue;
            std::fill_n(row(refRe_, r), kBins, 0.0f);
            std::fill_n(row(refIm_, r), kBins, 0.0f);
        }
        const float* xr = row(refRe_, head_);
        const float* xi = row(refIm_, head_);
        for (size_t k = 0; k < kBins; ++k) power_[k] = xr[k] * xr[k] + xi[k] * xi[k];
        std::fill(wRe_.begin(), wRe_.end(), 0.0f);
        std::fill(wIm_.begin(), wIm_.end(), 0.0f);
        std::fill(fRe_.begin(), fRe_.end(), 0.0f);
        std::fill(fIm_.begin(), fIm_.end(), 0.0f);
        std::fill(cRe_.begin(), cRe_.end(), 0.0f);
        std::fill(cIm_.begin(), cIm_.end(), 0.0f);
        choice_.restart();
        step_.restart();
        echoBlock_.fill(0.0f);
        errorBlock_ = micBlock_;
        residualBlock_ = micBlock_;
        crossEcho = nullptr;
        backMicEcho = 0.0f;
        backEchoEnergy = echoEnergy = 0.0f;
        errorEnergy = micEnergy;
        backPower_.fill(0.0f);
    }

    // The background adapts while a reference plays.
    if (referencePresent) {
        float backErrorEnergy = 0.0f;
        for (float e : errorBlock_) backErrorEnergy += e * e;
        adapt(backErrorEnergy, backEchoEnergy, backMicEcho - backEchoEnergy, refEnergy, !putBack);
    }
    ++blockCounter_;

    // Residual-echo gain: falls fast, rises slowly. Once the learning filter
    // has measured how much echo it leaves, the suppressor presses only as
    // hard as that: a filter that leaves little would otherwise cut into the
    // near-end talker for echo that is no longer there.
    float g = 1.0f;
    if (leak_ > 0.0f && echoEnergy > 1e-9f) {
        const float weight = step_.settled() ? std::min(1.0f, kLeakWeight * step_.leak()) : 1.0f;
        g = std::sqrt(std::max(1.0f - weight * leak_ * echoEnergy / (errorEnergy + 1e-12f), floorGain_ * floorGain_));
    }
    const float g0 = gain_;
    gain_ = g < g0 ? 0.6f * g + 0.4f * g0 : 0.15f * g + 0.85f * g0;

    // Output, with the gain ramped across the block.
    float outputEnergy = 0.0f;
    const float step = gain_ - g0;
    for (int i = 0; i < kB; ++i) {
        const auto n = static_cast<size_t>(i);
        float e = residualBlock_[n];
        if (crossEcho) e += static_cast<float>(i + 1) / static_cast<float>(kB) * (micBlock_[n] - crossEcho[n] - e);
        const float out = e * (g0 + step * static_cast<float>(i + 1) / static_cast<float>(kB));
        fifo_[static_cast<size_t>(fifoWrite_)] = out;
        fifoWrite_ = (fifoWrite_ + 1) & (kN - 1);
        outputEnergy += out * out;
    }

    // Reports: reference level every block, reduction only while there is echo to measure.
    if (status_) status_->setReference(10.0f * std::log10(std::max(refPower, 1e-9f)));
    if (referencePresent && echoEnergy > 1e-9f && micEnergy > 1e-12f) {
        float r = 10.0f * std::log10(std::max(micEnergy, 1e-12f) / std::max(outputEnergy, 1e-12f));
        if (!(r > 0.0f)) r = 0.0f;
        if (r > 60.0f) r = 60.0f;
        reduction_ = 0.95f * reduction_ + 0.05f * r;
        if (status_) status_->setReduction(reduction_);
    }
}

}  // namespace ostrel
