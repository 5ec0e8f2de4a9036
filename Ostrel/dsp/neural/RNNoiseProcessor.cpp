#include "Ostrel/dsp/neural/RNNoiseProcessor.hpp"

#include "Ostrel/dsp/DSPMath.hpp"
#include "Ostrel/dsp/filters/InputGuard.hpp"
#include "Ostrel/dsp/neural/RNNoiseApi.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace ostrel {

namespace {
constexpr int kNetworkRate = 48000;
constexpr float kSampleScale = 32768.0f;  // the network works in the 16-bit range
}  // namespace

std::optional<RNNoiseProcessor::Latency> RNNoiseProcessor::latencyFor(double sampleRate, int frameSize) {
    const double rounded = std::round(sampleRate);
    if (!(rounded >= 8000.0 && rounded <= 192000.0)) return std::nullopt;
    const int rate = static_cast<int>(rounded);

    Latency l{};
    l.rate = rate;
    l.inLookahead = StreamResampler::lookaheadFor(rate, kNetworkRate);
    l.outLookahead = StreamResampler::lookaheadFor(kNetworkRate, rate);
    // Everything in 48 kHz samples: the output resampler's look-ahead, one
    // frame plus a margin of 10, and the input look-ahead seen at 48 kHz.
    const int64_t h = l.outLookahead + 490 +
                      static_cast<int64_t>(std::ceil(static_cast<double>(kNetworkRate) / rate * l.inLookahead));
    // Period after which the two rates line up again on whole samples.
    const int64_t t = kNetworkRate / std::gcd(rate, kNetworkRate);
    const int64_t need = frameSize + h;
    const int64_t v = (need + t - 1) / t * t;
    const int64_t prefill = v - frameSize;
    const int64_t delay = static_cast<int64_t>(rate) * (frameSize + v) / kNetworkRate;

    // The dry line must hold `delay` frames behind the one just written.
    if (delay >= kDryLength - 1) return std::nullopt;
    // The output resampler's ring holds the prefill, one more frame of
    // network output and its own taps; beyond that pushes overwrite samples
    // not yet read.
    const int64_t outTaps = 2 * static_cast<int64_t>(l.outLookahead);
    if (prefill + frameSize + outTaps > StreamResampler::kRingSize) return std::nullopt;

    l.prefill = static_cast<int>(prefill);
    l.delay = static_cast<int>(delay);
    return l;
}

RNNoiseProcessor::Channel::Channel(int rate, int frameSize, float initialMix)
    : inRes(rate, kNetworkRate),
      outRes(kNetworkRate, rate),
      inFrame(new float[static_cast<size_t>(frameSize)]()),
      outFrame(new float[static_cast<size_t>(frameSize)]()),
      dry(new float[kDryLength]()),
      mix(initialMix) {}

RNNoiseProcessor::Channel::~Channel() {
    if (state) rnnoise_api::destroy(state);
}

RNNoiseProcessor::RNNoiseProcessor(const Latency& latency, int frameSize, LiveParamsRef live, double strength,
                                   double sampleRate)
    : frameSize_(frameSize),
      delay_(latency.delay),
      target_(unitStrength(strength)),  // NaN counts as no suppression
      smoothing_(onePoleCoefficient(0.005, sampleRate)),
      live_(std::move(live)) {}

RNNoiseProcessor::~RNNoiseProcessor() = default;

std::unique_ptr<RNNoiseProcessor> RNNoiseProcessor::make(int channels, LiveParamsRef live, double strength,
                                                         double sampleRate) {
    const double rounded = std::round(sampleRate);
    if (!(rounded >= 8000.0 && rounded <= 192000.0)) return nullptr;
    const RNNoiseModel* model = RNNoiseModel::shared();
    if (!model) return nullptr;
    return make(*model, channels, std::move(live), strength, sampleRate);
}

std::unique_ptr<RNNoiseProcessor> RNNoiseProcessor::make(const RNNoiseModel& model, int channels,
                                                         LiveParamsRef live, double strength, double sampleRate) {
    const int frameSize = rnnoise_api::frameSize();
    if (frameSize <= 0) return nullptr;
    const auto latency = latencyFor(sampleRate, frameSize);
    if (!latency) return nullptr;

    std::unique_ptr<RNNoiseProcessor> p(new RNNoiseProcessor(*latency, frameSize, std::move(live), strength, sampleRate));
    const int count = std::max(channels, 1);
    p->channels_.reserve(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        auto ch = std::make_unique<Channel>(latency->rate, frameSize, p->target_);
        ch->state = rnnoise_api::create(model.model());
        if (!ch->state) return nullptr;
        for (int i = 0; i < latency->prefill; ++i) ch->outRes.push(0.0f);
        p->channels_.push_back(std::move(ch));
    }
    return p;
}

void RNNoiseProcessor::process(float* buffer, int frames, int channels) {
    std::array<float, LiveParams::kValueCount> v;
    if (live_.poll(v)) target_ = unitStrength(v[0]);

    const int processed = std::min(static_cast<int>(channels_.size()), channels);
    const float target = target_;
    const float smoothing = smoothing_;
    const int frameSize = frameSize_;
    for (int c = 0; c < processed; ++c) {
        Channel& ch = *channels_[static_cast<size_t>(c)];
        float* inFrame = ch.inFrame.get();
        float* outFrame = ch.outFrame.get();
        float* dry = ch.dry.get();
        float mix = ch.mix;
        for (int f = 0; f < frames; ++f) {
            float& sample = buffer[static_cast<std::ptrdiff_t>(f) * channels + c];
            // A non-finite sample would stay in the network's recurrent state
            // for good (and even at full strength 0·NaN spoils the mix), so
            // both paths take silence in its place. A huge finite one would
            // overflow in the 16-bit scale, so the network gets it held.
            const float x = isFiniteSample(sample) ? sample : 0.0f;
            dry[ch.dryPos & (kDryLength - 1)] = x;
            ch.inRes.push(analysisSample(x));
            while (ch.inRes.canPull()) {
                inFrame[ch.filled++] = ch.inRes.pull() * kSampleScale;
                if (ch.filled == frameSize) {
                    ch.filled = 0;
                    rnnoise_api::processFrame(ch.state, outFrame, inFrame);
                    for (int i = 0; i < frameSize; ++i) ch.outRes.push(outFrame[i] / kSampleScale);
                }
            }

            float wet = 0.0f;
            if (ch.outRes.canPull()) {
                wet = ch.outRes.pull();
            } else {
                ++underruns_;
            }

            // Masking wraps the position behind the start onto the zeroed
            // line, so the dry path is silent for its first `delay` frames.
            const float dryValue = dry[(ch.dryPos - delay_) & (kDryLength - 1)];
            ++ch.dryPos;

            // Close below 1 the glide's step rounds away in float and the mix
            // would stall short of the target; a step that changes nothing
            // therefore also lands on it.
            const float next = target + smoothing * (mix - target);
            mix = (next == mix || std::fabs(next - target) < 1e-6f) ? target : next;
            sample = wet * mix + dryValue * (1.0f - mix);
        }
        ch.mix = mix;
    }
}

}  // namespace ostrel
