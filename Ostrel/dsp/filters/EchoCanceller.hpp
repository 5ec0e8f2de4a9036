// Acoustic echo canceller: a partitioned-block frequency-domain adaptive
// filter (overlap-save, 256-frame blocks, 512-point transforms, about 256 ms
// of echo path) whose step follows the coherence between microphone and echo
// estimate, followed by a residual-echo gain. The output is mono on every
// channel and lags the input by 255 frames. Reports the reference level and
// the smoothed echo reduction (dB) to the card's EchoStatus once per block.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/dsp/filters/FFT.hpp"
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
    static constexpr float kMuMin = 0.12f;
    static constexpr float kMuMax = 0.7f;
    // Echo paths up to this energy gain (+6 dB) adapt at the full step.
    static constexpr float kEchoHeadroom = 4.0f;
    // An output more than this energy ratio (+9 dB) above the microphone
    // means the filter no longer matches the room: it is cleared.
    static constexpr float kDivergence = 8.0f;
    static constexpr int kRunawayBlocks = 4;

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
    float coherence() const { return coherence_; }
    float gain() const { return gain_; }
    float reduction() const { return reduction_; }
    int blockCounter() const { return blockCounter_; }
    int head() const { return head_; }
    // main thread, while nothing processes; allocates. The adapted filter as
    // an impulse response of partitions·256 taps.
    std::vector<float> impulseResponse() const;

private:
    template <bool HasReference>
    void run(float* main, const float* reference, int frames, int channels);
    void processBlock();
    void adapt(float mu);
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
    std::array<float, kN> fifo_{};
    int filled_ = 0;
    int fifoRead_ = 0;
    int fifoWrite_ = kB - 1;

    std::vector<float> refRe_, refIm_;
    std::vector<float> wRe_, wIm_;
    std::array<float, kBins> accRe_{};
    std::array<float, kBins> accIm_{};
    std::array<float, kBins> power_{};
    std::array<float, kN> re_{};
    std::array<float, kN> im_{};

    int head_ = 0;
    int blockCounter_ = 0;
    float coherence_ = 0.0f;
    float gain_ = 1.0f;
    float reduction_ = 0.0f;
    int runawayBlocks_ = 0;
};

}  // namespace ostrel
