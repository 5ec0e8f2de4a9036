// Acoustic echo canceller: a partitioned-block frequency-domain adaptive
// filter (overlap-save, 256-frame blocks, 512-point transforms, about 256 ms
// of echo path) whose step follows the share of residual echo in its error
// (LearningStep), followed by a residual-echo gain. The adaptive filter
// learns in the background; the output comes from a foreground filter that
// takes a snapshot of the background only after the snapshot, held still for
// a short trial, has clearly left less residual (ForegroundChoice), or, while
// the learning is fresh or the foreground has shown little reduction, the
// background itself as soon as that does; and the background is put back to
// the foreground when it drifts off (double talk), so that learning cannot
// make the output worse than what worked. An output louder than the
// microphone starts all filters afresh. The output is mono on every
// channel and lags the input by 255 frames. Reports the reference level and
// the smoothed echo reduction (dB) to the card's EchoStatus once per block.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/dsp/filters/FFT.hpp"
#include "Ostrel/dsp/filters/ForegroundChoice.hpp"
#include "Ostrel/dsp/filters/LearningStep.hpp"
#include "Ostrel/live/EchoStatus.hpp"

#include <array>
#include <vector>

namespace ostrel {

class EchoCanceller final : public DualInputProcessor {
public:
    static constexpr int kB = 256;
    static constexpr int kN = 512;
    static constexpr int kBins = 257;
    static constexpr int kLatency = kB - 1;
    // An output above the microphone by this energy ratio (+1.1 dB),
    // smoothed over about 20 blocks (0.1 s at 48 kHz), means the filters no
    // longer match the room: all are cleared.
    // Double talk makes the output jump above the microphone for a block or
    // two; a fresh start then would cost what was learnt, and learning
    // afresh under double talk is slow.
    static constexpr float kMismatch = 1.3f;
    static constexpr float kMismatchKeep = 0.95f;
    // An output far above the microphone (+20 dB over a few blocks) is
    // not double talk: the echo path has gone, and the estimate must not
    // reach the output a moment longer.
    static constexpr float kGrossMismatch = 100.0f;
    static constexpr float kGrossKeep = 0.3f;
    // The residual-echo gain presses with the card's weight while the
    // learning is fresh; afterwards with at most kLeakWeight times the leak
    // the learning filter measures (full weight from a leak of 0.1 on).
    static constexpr float kLeakWeight = 10.0f;
    // The step's regularisation: this share of the mean reference power per
    // bin is added to every bin's power.
    static constexpr float kRegularisation = 0.15f;

    // main thread; allocates every buffer.
    EchoCanceller(EchoStatusRef status, double strength, double sampleRate);

    // audio thread; no allocation, no locks. Runs with a silent reference.
    void process(float* buffer, int frames, int channels) override;
    // audio thread; no allocation, no locks. main: microphone, processed in
    // place; reference: the far-end signal with the same layout. A non-finite
    // sample counts as 0, a huge one as 80 dB above full scale.
    void process(float* main, const float* reference, int frames, int channels) override;
    int latencyFrames() const override { return kLatency; }

    int partitions() const { return partitions_; }
    float strength() const { return strength_; }
    float leak() const { return leak_; }
    float floorGain() const { return floorGain_; }
    // The learning filter's measured leak and whether its step has settled.
    float leakEstimate() const { return step_.leak(); }
    bool stepSettled() const { return step_.settled(); }
    float gain() const { return gain_; }
    float reduction() const { return reduction_; }
    int blockCounter() const { return blockCounter_; }
    int head() const { return head_; }
    // Blocks in which the foreground took the background's coefficients, and
    // in which the background was reset from the foreground.
    int foregroundUpdates() const { return foregroundUpdates_; }
    int backgroundResets() const { return backgroundResets_; }
    // main thread, while nothing processes; allocates. The foreground filter
    // (the one the output comes from) and the background filter as impulse
    // responses of partitions·256 taps.
    std::vector<float> impulseResponse() const { return responseOf(fRe_, fIm_); }
    std::vector<float> backgroundResponse() const { return responseOf(wRe_, wIm_); }

private:
    template <bool HasReference>
    void run(float* main, const float* reference, int frames, int channels);
    void processBlock();
    // Echo estimates of the background (into backEcho_, with the reference
    // power per bin into power_), the candidate (candidateEcho_) and the
    // foreground (echoBlock_) for the newest reference block.
    void estimateEchoes();
    void echoFromSpectrum(const float* sRe, const float* sIm, float* y);

    void copyFilter(const std::vector<float>& fromRe, const std::vector<float>& fromIm, std::vector<float>& toRe,
                    std::vector<float>& toIm);
    // The foreground takes the given filter's coefficients.
    void takeForeground(const std::vector<float>& fromRe, const std::vector<float>& fromIm);
    std::vector<float> responseOf(const std::vector<float>& sRe, const std::vector<float>& sIm) const;
    // The learning filter's step: the error of the block against the echo
    // estimate whose power per bin is in backPower_; `measure` is false when
    // that estimate is not the learning filter's (it was just put back).
    void adapt(float errorEnergy, float echoEnergy, float errorEcho, float referenceEnergy, bool measure);
    void constrainPartition(int p);
    void expandSpectrum(const float* sRe, const float* sIm);

    float* row(std::vector<float>& table, int r) { return table.data() + static_cast<size_t>(r) * kBins; }

    int partitions_;
    FFT fft_{kN};
    EchoStatusRef status_;
    float strength_;
    float leak_;
    float floorGain_;

    std::array<float, kB> micBlock_{};
    std::array<float, kB> refBlock_{};
    std::array<float, kB> refPrevious_{};
    std::array<float, kB> errorBlock_{};
    std::array<float, kB> echoBlock_{};
    std::array<float, kB> backEcho_{};
    std::array<float, kB> candidateEcho_{};
    std::array<float, kB> residualBlock_{};
    std::array<float, kN> fifo_{};
    int filled_ = 0;
    int fifoRead_ = 0;
    int fifoWrite_ = kB - 1;

    std::vector<float> refRe_, refIm_;
    std::vector<float> wRe_, wIm_;  // background, learning
    std::vector<float> cRe_, cIm_;  // candidate, on trial
    std::vector<float> fRe_, fIm_;  // foreground, making the output
    std::array<float, kBins> accRe_{};
    std::array<float, kBins> accIm_{};
    std::array<float, kBins> candRe_{};
    std::array<float, kBins> candIm_{};
    std::array<float, kBins> foreRe_{};
    std::array<float, kBins> foreIm_{};
    std::array<float, kBins> power_{};
    std::array<float, kBins> backPower_{};   // the learning filter's echo power per bin
    std::array<float, kBins> errorPower_{};  // its error's power per bin
    std::array<float, kBins> steps_{};
    std::array<float, kN> re_{};
    std::array<float, kN> im_{};

    int head_ = 0;
    int blockCounter_ = 0;
    float gain_ = 1.0f;
    float reduction_ = 0.0f;
    float outputSmooth_ = 0.0f;
    float micSmooth_ = 0.0f;
    float outputQuick_ = 0.0f;
    float micQuick_ = 0.0f;
    ForegroundChoice choice_;
    LearningStep<kBins> step_;
    int foregroundUpdates_ = 0;
    int backgroundResets_ = 0;

};

}  // namespace ostrel
