// A streaming sample-rate converter: a windowed-sinc (Blackman) polyphase
// filter with 512 phases, linearly interpolated between neighbouring phases.
// Output n stands for input position n·inRate/outRate with no added phase
// delay; the price is `lookahead` input samples that must be pushed before an
// output can be pulled.
#pragma once

#include <cstdint>
#include <memory>

namespace ostrel {

class StreamResampler final {
public:
    static constexpr int kRingSize = 16384;  // input history, a power of two
    static constexpr int kPhases = 512;

    // main thread; allocates the ring and the filter table. Rates must be > 0.
    StreamResampler(int inRate, int outRate);

    // Input samples needed beyond an output's position: 0 when passthrough,
    // else ceil(max(inRate/outRate, 1)·24).
    static int lookaheadFor(int inRate, int outRate);

    // audio thread; wait-free.
    void push(float x) {
        // Each sample is stored twice, a ring apart, so that every window of
        // taps can be read as one contiguous run.
        const auto i = static_cast<size_t>(inCount_ & (kRingSize - 1));
        ring_[i] = x;
        ring_[i + kRingSize] = x;
        ++inCount_;
    }
    // audio thread; wait-free.
    bool canPull() const { return index_ + lookahead_ < inCount_; }
    // audio thread; wait-free. Only when canPull().
    float pull();

    int inRate() const { return inRate_; }
    int outRate() const { return outRate_; }
    int lookahead() const { return lookahead_; }
    int taps() const { return taps_; }
    bool passthrough() const { return passthrough_; }
    // Row `phase` (0 … 512) of the filter table, `taps` coefficients.
    const float* tableRow(int phase) const { return table_.get() + static_cast<size_t>(phase) * static_cast<size_t>(taps_); }

private:
    int inRate_;
    int outRate_;
    int lookahead_ = 0;
    int taps_ = 0;
    bool passthrough_;
    int q_;
    int r_;
    std::unique_ptr<float[]> table_;
    std::unique_ptr<float[]> ring_;  // 2·kRingSize: the ring and its mirror
    int64_t inCount_ = 0;
    int64_t index_ = 0;
    int64_t rem_ = 0;
};

}  // namespace ostrel
