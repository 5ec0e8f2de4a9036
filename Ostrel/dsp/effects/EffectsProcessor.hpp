// Seven playful voice effects switched live through an EffectsControl: echo,
// reverb, robot, telephone, megaphone, chipmunk and monster. Each fades in
// and out over 15 ms; they run in the order pitch shift, telephone band,
// megaphone, robot, echo, reverb. No latency.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/dsp/effects/EffectParts.hpp"
#include "Ostrel/dsp/filters/Biquad.hpp"
#include "Ostrel/live/EffectsControl.hpp"

#include <array>
#include <vector>

namespace ostrel {

class EffectsProcessor final : public DSPProcessor {
public:
    static constexpr int kEffectCount = 7;  // in bit order, echo (1) … monster (64)

    // main thread; allocates. channels below 1 count as 1; a null control
    // counts as one with every effect off.
    EffectsProcessor(EffectsControlRef control, int channels, double sampleRate);

    // audio thread; no allocation, no locks. The effect bits are read once per call.
    void process(float* buffer, int frames, int channels) override;

    int channelCount() const { return channels_; }
    const std::array<float, kEffectCount>& wet() const { return wet_; }
    float fade() const { return fade_; }
    float robotPhase() const { return robotPhase_; }
    const PitchShifter& pitch(int c) const { return pitch_[static_cast<size_t>(c)]; }
    const EchoLine& echo(int c) const { return echo_[static_cast<size_t>(c)]; }
    const ReverbTail& reverb(int c) const { return reverb_[static_cast<size_t>(c)]; }
    const Biquad& phoneHighPass(int c) const { return phoneHP_[static_cast<size_t>(c)]; }

private:
    EffectsProcessor(EffectsControlRef control, int channels, double sampleRate, int);  // rate already usable

    EffectsControlRef control_;
    int channels_;
    std::vector<PitchShifter> pitch_;
    std::vector<Biquad> phoneHP_, phoneLP_, megaHP_, megaLP_;
    std::vector<EchoLine> echo_;
    std::vector<ReverbTail> reverb_;
    float robotPhase_ = 0.0f;
    float robotIncrement_;
    float fade_;
    std::array<float, kEffectCount> wet_{};
};

}  // namespace ostrel
