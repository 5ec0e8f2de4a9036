#include "Ostrel/dsp/effects/EffectsProcessor.hpp"

#include "Ostrel/dsp/filters/InputGuard.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace ostrel {

namespace {
constexpr double kButterworthQ = 0.7071;
constexpr float kAudible = 0.001f;  // below this level an effect is skipped
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
}  // namespace

EffectsProcessor::EffectsProcessor(EffectsControlRef control, int channels, double deviceRate)
    : EffectsProcessor(std::move(control), channels, usableRate(deviceRate), 0) {}

EffectsProcessor::EffectsProcessor(EffectsControlRef control, int channels, double sampleRate, int)
    : control_(control ? std::move(control) : std::make_shared<EffectsControl>(0u)),
      channels_(std::max(channels, 1)),
      robotIncrement_(static_cast<float>(100.0 * std::numbers::pi / sampleRate)),  // 50 Hz carrier
      fade_(static_cast<float>(1.0 - std::exp(-1.0 / (0.015 * sampleRate)))) {
    const auto n = static_cast<size_t>(channels_);
    pitch_.assign(n, PitchShifter(sampleRate));
    phoneHP_.assign(n, Biquad::highPass(400, sampleRate, kButterworthQ));
    phoneLP_.assign(n, Biquad::lowPass(3400, sampleRate, kButterworthQ));
    megaHP_.assign(n, Biquad::highPass(600, sampleRate, kButterworthQ));
    megaLP_.assign(n, Biquad::lowPass(3800, sampleRate, kButterworthQ));
    echo_.assign(n, EchoLine(sampleRate));
    reverb_.reserve(n);
    for (int c = 0; c < channels_; ++c) reverb_.emplace_back(c, sampleRate);
}

void EffectsProcessor::process(float* buffer, int frames, int channels) {
    const uint32_t bits = control_->effectBits();
    const int processed = std::min(channels, channels_);
    std::array<float, kEffectCount> on;
    for (int i = 0; i < kEffectCount; ++i) on[static_cast<size_t>(i)] = (bits >> i) & 1u ? 1.0f : 0.0f;

    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < kEffectCount; ++i) wet_[static_cast<size_t>(i)] += fade_ * (on[static_cast<size_t>(i)] - wet_[static_cast<size_t>(i)]);
        const float echoWet = wet_[0], reverbWet = wet_[1], robotWet = wet_[2], phoneWet = wet_[3],
                    megaWet = wet_[4], chipmunkWet = wet_[5], monsterWet = wet_[6];

        const float ring = std::sin(robotPhase_);
        robotPhase_ += robotIncrement_;
        if (robotPhase_ > kTwoPi) robotPhase_ -= kTwoPi;

        const float pitchWet = std::max(chipmunkWet, monsterWet);
        // Read heads faster than the writer raise the pitch (ratio 1.5),
        // slower ones lower it (ratio 0.7).
        const float rate = chipmunkWet >= monsterWet ? -0.5f : 0.3f;

        float* frame = buffer + static_cast<std::ptrdiff_t>(f) * channels;
        for (int c = 0; c < processed; ++c) {
            const auto ci = static_cast<size_t>(c);
            // Echo, reverb and filters feed back on themselves: a single
            // non-finite sample would ring in them for good, so it enters as
            // 0, and one near the float limit, which would overflow in the
            // filters, enters held at 80 dB above full scale.
            const float x = analysisSample(frame[c]);
            float m = x;

            PitchShifter& ps = pitch_[ci];
            ps.write(x);
            if (pitchWet > kAudible) {
                ps.phase = fracPart(ps.phase + rate / ps.windowSize);
                const float p2 = fracPart(ps.phase + 0.5f);
                const float a = ps.read(ps.windowSize * ps.phase + 1.0f);
                const float b = ps.read(ps.windowSize * p2 + 1.0f);
                const float wa = 0.5f - 0.5f * std::cos(kTwoPi * ps.phase);
                const float wb = 0.5f - 0.5f * std::cos(kTwoPi * p2);
                m = (1.0f - pitchWet) * x + pitchWet * (wa * a + wb * b);
            }

            if (phoneWet > kAudible) {
                const float y = phoneLP_[ci].process(phoneHP_[ci].process(m));
                m = 1.6f * y * phoneWet + m * (1.0f - phoneWet);
            }
            if (megaWet > kAudible) {
                const float y = megaLP_[ci].process(megaHP_[ci].process(m));
                m = 0.75f * std::tanh(3.0f * y) * megaWet + m * (1.0f - megaWet);
            }
            if (robotWet > kAudible) m = ring * m * 1.4f * robotWet + m * (1.0f - robotWet);

            // Echo and reverb always run so that switching them on later
            // starts with the tail of what was played meanwhile.
            const float d = echo_[ci].process(m);
            m = m + d * echoWet * 0.7f;
            const float r = reverb_[ci].process(m);
            frame[c] = m + r * reverbWet * 0.35f;
        }
    }
}

}  // namespace ostrel
