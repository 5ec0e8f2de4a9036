// Turns a processor card's settings into the processor object that one
// output's renderer runs.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/live/EchoStatus.hpp"
#include "Ostrel/live/EffectsControl.hpp"
#include "Ostrel/live/LiveParams.hpp"
#include "Ostrel/model/ProcessorSettings.hpp"

namespace ostrel {

// main thread, while a renderer is built; allocates. Never fails and never
// returns null. channels is the renderer's channel count (0 or less counts
// as 1 where a processor sizes per-channel state); live, effectsControl and
// echoStatus are the card's live controls, each of which may be absent.
DSPProcessorPtr makeProcessor(const ProcessorSettings& settings, int channels, double sampleRate,
                              LiveParamsRef live = nullptr, EffectsControlRef effectsControl = nullptr,
                              EchoStatusRef echoStatus = nullptr);

}  // namespace ostrel
