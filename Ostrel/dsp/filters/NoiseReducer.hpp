// Spectral noise reducer: 512-point frames at a 128-frame hop with sine
// analysis and synthesis windows, a per-bin noise estimate (running mean over
// the first 150 frames, then slow tracking), over-subtraction with a gain
// floor of -(22·strength + 8) dB, and gain smoothing over frequency and time.
// Frames of digital silence leave the estimate and the gains untouched.
// Each channel has its own state. Latency: 511 frames. Live value 0: strength.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/dsp/filters/FFT.hpp"
#include "Ostrel/live/LiveParams.hpp"

#include <array>
#include <vector>

namespace ostrel {

class NoiseReducer final : public DSPProcessor {
public:
    static constexpr int kN = 512;
    static constexpr int kHop = 128;
    static constexpr int kBins = kN / 2 + 1;
    static constexpr int kLatency = kN - 1;
    static constexpr float kNoiseBias = 1.2f;
    static constexpr float kNoiseRise = 1.0005f;
    static constexpr float kPowerSmoothing = 0.85f;
    static constexpr int kWarmupFrames = 150;

    struct ChannelState {
        std::array<float, kN> inRing{};
        int writePos = 0;
        std::array<float, kN> outAccum{};
        std::array<float, 2 * kHop> fifo{};
        int fifoRead = 0;
        int fifoWrite = kHop - 1;
        std::array<float, kBins> noise{};
        std::array<float, kBins> smooth{};
        std::array<float, kBins> prevGain;
        int count = 0;
        bool primed = false;
        int frameCount = 0;
        ChannelState() { prevGain.fill(1.0f); }
    };

    // main thread; allocates. States for max(channels, 1) channels.
    NoiseReducer(int channels, LiveParamsRef live, double strength);

    // audio thread; no allocation, no locks. Channels beyond the ones built
    // for pass unchanged; a non-finite sample enters the analysis as 0, a
    // huge one held at 80 dB above full scale.
    void process(float* buffer, int frames, int channels) override;
    int latencyFrames() const override { return kLatency; }

    float strength() const { return strength_; }
    float overSubtraction() const { return overSubtraction_; }
    float floorPower() const { return floorPower_; }
    int channelCount() const { return static_cast<int>(states_.size()); }
    const ChannelState& state(int channel) const { return states_[static_cast<size_t>(channel)]; }
    const std::array<float, kBins>& gainSmooth() const { return gainSmooth_; }
    uint32_t seen() const { return live_.seen(); }

private:
    void setStrength(double strength);
    void processFrame(ChannelState& s);
    void emitHop(ChannelState& s);

    FFT fft_{kN};
    std::array<float, kN> window_;
    std::array<float, kN> re_{};
    std::array<float, kN> im_{};
    std::array<float, kBins> gainNew_{};
    std::array<float, kBins> gainSmooth_{};
    float strength_ = 0.0f;
    float overSubtraction_ = 1.0f;
    float floorPower_ = 1.0f;
    LiveReader live_;
    std::vector<ChannelState> states_;
};

}  // namespace ostrel
