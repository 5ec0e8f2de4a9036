#include "Ostrel/dsp/ProcessorFactory.hpp"

#include "Ostrel/dsp/CompressorProcessor.hpp"
#include "Ostrel/dsp/GainProcessor.hpp"
#include "Ostrel/dsp/LimiterProcessor.hpp"
#include "Ostrel/dsp/PassThroughProcessor.hpp"
#include "Ostrel/dsp/filters/EchoCanceller.hpp"
#include "Ostrel/dsp/filters/HighPassProcessor.hpp"
#include "Ostrel/dsp/filters/NoiseGateProcessor.hpp"
#include "Ostrel/dsp/filters/NoiseReducer.hpp"

#include <memory>

namespace ostrel {

DSPProcessorPtr makeProcessor(const ProcessorSettings& settings, int channels, double sampleRate,
                              LiveParamsRef live, EffectsControlRef effectsControl, EchoStatusRef echoStatus) {
    // Only some kinds take the effects or echo controls.
    (void)effectsControl;
    (void)echoStatus;
    using K = ProcessorSettings::Kind;
    // One case per kind. Each processor family replaces its own case lines.
    switch (settings.kind()) {
        // --- dynamics -------------------------------------------------------
        case K::gain: return std::make_unique<GainProcessor>(settings.get<ProcessorSettings::Gain>()->db, sampleRate, live);
        case K::limiter: {
            const auto& p = *settings.get<ProcessorSettings::Limiter>();
            return std::make_unique<LimiterProcessor>(p.ceilingDB, p.releaseMs, channels, sampleRate, live);
        }
        case K::compressor: {
            const auto& p = *settings.get<ProcessorSettings::Compressor>();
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
        case K::rnnoise: return std::make_unique<PassThroughProcessor>();
        // --- effects --------------------------------------------------------
        case K::effects: return std::make_unique<PassThroughProcessor>();
        case K::monoToStereo: return std::make_unique<PassThroughProcessor>();
        case K::ducking: return std::make_unique<PassThroughProcessor>();
    }
    return std::make_unique<PassThroughProcessor>();
}

}  // namespace ostrel
