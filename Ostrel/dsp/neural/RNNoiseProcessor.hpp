// Neural noise suppression: each channel is resampled to 48 kHz, denoised
// frame by frame (480 samples) and resampled back, then mixed with the dry
// signal delayed by the same latency in the proportion of the strength.
// Latency: `latencyFrames()` device frames on both paths (1450 at 48 kHz).
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/dsp/neural/RNNoiseModel.hpp"
#include "Ostrel/dsp/neural/StreamResampler.hpp"
#include "Ostrel/live/LiveParams.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct DenoiseState;

namespace ostrel {

class RNNoiseProcessor final : public DSPProcessor {
public:
    static constexpr int kDryLength = 8192;  // frames of the dry delay line

    // The latency budget of one device rate.
    struct Latency {
        int rate;          // the device rate rounded to an integer
        int inLookahead;   // of the resampler rate → 48000
        int outLookahead;  // of the resampler 48000 → rate
        int prefill;       // zeros pushed into the output resampler up front
        int delay;         // device frames by which both paths lag the input
    };

    // any thread. The budget for `sampleRate`, or nothing for a rate this
    // processor refuses: outside 8000 … 192000 Hz after rounding, a delay the
    // dry line cannot hold, or a prefill that would overrun the output
    // resampler's ring (odd rates whose period against 48 kHz is long).
    static std::optional<Latency> latencyFor(double sampleRate, int frameSize = 480);

    // main thread; allocates. Null when the shared model is missing, the rate
    // is refused or a channel's denoiser state cannot be made.
    static std::unique_ptr<RNNoiseProcessor> make(int channels, LiveParamsRef live, double strength, double sampleRate);
    // main thread; allocates. As above, with the given model.
    static std::unique_ptr<RNNoiseProcessor> make(const RNNoiseModel& model, int channels, LiveParamsRef live,
                                                  double strength, double sampleRate);

    ~RNNoiseProcessor() override;

    // audio thread; no allocation, no locks. Live value 0: strength 0 … 1.
    void process(float* buffer, int frames, int channels) override;
    int latencyFrames() const override { return delay_; }

    int channelCount() const { return static_cast<int>(channels_.size()); }
    int frameSize() const { return frameSize_; }
    float target() const { return target_; }
    float smoothing() const { return smoothing_; }
    // Output frames for which no denoised sample was ready.
    int64_t underruns() const { return underruns_; }

private:
    struct Channel {
        Channel(int rate, int frameSize, float mix);
        ~Channel();
        Channel(const Channel&) = delete;
        Channel& operator=(const Channel&) = delete;

        DenoiseState* state = nullptr;
        StreamResampler inRes;
        StreamResampler outRes;
        std::unique_ptr<float[]> inFrame;
        std::unique_ptr<float[]> outFrame;
        int filled = 0;
        std::unique_ptr<float[]> dry;
        int64_t dryPos = 0;
        float mix;
    };

    RNNoiseProcessor(const Latency& latency, int frameSize, LiveParamsRef live, double strength, double sampleRate);

    std::vector<std::unique_ptr<Channel>> channels_;
    int frameSize_;
    int delay_;
    float target_;
    float smoothing_;
    LiveReader live_;
    int64_t underruns_ = 0;
};

}  // namespace ostrel
