/*
 * Builds the processor that matches a settings value and hands it to the caller as sole owner.
 * Each case reads the payload of its own kind and passes on the live parameters where the
 * processor takes them; the echo canceller gets a status object and the effects stage a control
 * instead. Construction allocates, so it has to happen before audio processing starts.
 */
#include "Ostrel/dsp/ProcessorFactory.hpp"

#include "Ostrel/dsp/CompressorProcessor.hpp"
#include "Ostrel/dsp/GainProcessor.hpp"
#include "Ostrel/dsp/LimiterProcessor.hpp"
#include "Ostrel/dsp/PassThroughProcessor.hpp"
#include "Ostrel/dsp/effects/DuckingProcessor.hpp"
#include "Ostrel/dsp/effects/EffectsProcessor.hpp"
#include "Ostrel/dsp/effects/MonoToStereoProcessor.hpp"
#include "Ostrel/dsp/filters/EchoCanceller.hpp"
#include "Ostrel/dsp/filters/HighPassProcessor.hpp"
#include "Ostrel/dsp/filters/NoiseGateProcessor.hpp"
#include "Ostrel/dsp/filters/NoiseReducer.hpp"
#include "Ostrel/dsp/neural/RNNoiseProcessor.hpp"

#include <memory>

namespace ostrel {

// Never returns null: the rnnoise case tests its pointer before returning it, the other cases
// return a new object, and an unknown kind reaches the pass-through at the end.
DSPProcessorPtr makeProcessor(const ProcessorSettings& settings, int channels, double sampleRate,
                              LiveParamsRef live, EffectsControlRef effectsControl, EchoStatusRef echoStatus) {
    // One case per kind; only the effects and echo cards take their controls.
    using K = ProcessorSettings::Kind;
    // There is no default label, so a compiler with switch warnings enabled can point out a kind
    // that lacks a case.
    switch (settings.kind()) {
        // --- dynamics -------------------------------------------------------
        case K::gain: return std::make_unique<GainProcessor>(settings.get<ProcessorSettings::Gain>()->db, sampleRate, live);
        // Needs the channel count to size its delay line: at 48 kHz, 72 frames of 2 channels make
        // 144 floats. The gain and the compressor hold no state per channel and so do not take it.
        case K::limiter: {
            const auto& p = *settings.get<ProcessorSettings::Limiter>();
            return std::make_unique<LimiterProcessor>(p.ceilingDB, p.releaseMs, channels, sampleRate, live);
        }
        case K::compressor: {
            // Relies on get<> being asked for the type of the kind just matched; the label and the
            // type must change together.
            const auto& p = *settings.get<ProcessorSettings::Compressor>();
            // These are all doubles, so a swapped pair would still compile; keep them in the
            // constructor's order.
            return std::make_unique<CompressorProcessor>(p.thresholdDB, p.ratio, p.attackMs, p.releaseMs,
                                                         p.makeupDB, sampleRate, live);
        }
        // --- filters --------------------------------------------------------
        case K::highPass:
            return std::make_unique<HighPassProcessor>(settings.get<ProcessorSettings::HighPass>()->frequencyHz, channels,
                                                       sampleRate, live);
        case K::noiseGate: {
            const auto& p = *settings.get<ProcessorSettings::NoiseGate>();
            return std::make_unique<NoiseGateProcessor>(p.thresholdDB, p.releaseMs, sampleRate, live);
        }
        case K::noiseReduction:
            return std::make_unique<NoiseReducer>(channels, live, settings.get<ProcessorSettings::NoiseReduction>()->strength);
        case K::echoCancellation:
            return std::make_unique<EchoCanceller>(echoStatus, settings.get<ProcessorSettings::EchoCancellation>()->strength,
                                                   sampleRate);
        // --- neural ---------------------------------------------------------
        case K::rnnoise: {
            // Without the network (or at a rate it cannot serve) the card
            // runs the spectral reducer, silently.
            const double strength = settings.get<ProcessorSettings::RNNoise>()->strength;
            // The fallback below takes the same strength and live parameters, but not the sample
            // rate.
            if (auto p = RNNoiseProcessor::make(channels, live, strength, sampleRate)) return p;
            return std::make_unique<NoiseReducer>(channels, live, strength);
        }
        // --- effects --------------------------------------------------------
        case K::effects:
            // A control passed in is used as it is and the stored set is not read. Without one, a
            // new control is made from that set, so the processor gets a control either way.
            return std::make_unique<EffectsProcessor>(
                effectsControl ? effectsControl
                               : std::make_shared<EffectsControl>(settings.get<ProcessorSettings::Effects>()->set),
                channels, sampleRate);
        case K::monoToStereo: {
            const auto mode = settings.get<ProcessorSettings::MonoToStereo>()->mode;
            // The range is tested before the cast, so a mode outside it cannot be narrowed into a
            // valid one: 2 stays 2, 3 becomes -1.
            const int m = mode >= 0 && mode <= 2 ? static_cast<int>(mode) : -1;  // others pass through
            return std::make_unique<MonoToStereoProcessor>(m, live, sampleRate);
        }
        case K::ducking: {
            const auto& p = *settings.get<ProcessorSettings::Ducking>();
            return std::make_unique<DuckingProcessor>(p.thresholdDB, p.reductionDB, p.attackMs, p.releaseMs,
                                                      p.includePriority, sampleRate, live);
        }
    }
    // A kind outside the enumeration (every listed one returns above).
    return std::make_unique<PassThroughProcessor>();
}

}  // namespace ostrel
