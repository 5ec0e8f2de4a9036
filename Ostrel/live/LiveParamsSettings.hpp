// The bridge between a processor card's settings and its live cells.
#pragma once

#include "Ostrel/live/LiveParams.hpp"
#include "Ostrel/model/ProcessorSettings.hpp"

#include <vector>

namespace ostrel {

// any thread. The card's live values in cell order, each as a 32-bit float;
// empty for the kinds that cannot be retuned while running.
std::vector<float> liveValues(const ProcessorSettings& settings);

// any thread. True for every kind but echoCancellation and effects.
bool isLiveTunable(const ProcessorSettings& settings);

// any thread. True when both settings are of one live-tunable kind, so the
// card's existing LiveParams can take the new values.
bool isSameKind(const ProcessorSettings& a, const ProcessorSettings& b);

// main thread; allocates. Cells hold the live values (the rest 0), version 1.
LiveParamsRef makeLiveParams(const ProcessorSettings& settings);

// main thread. Publishes the new values and the next version. The settings
// must be of the kind the object was made from (check isSameKind first).
void updateLiveParams(LiveParams& live, const ProcessorSettings& settings);

}  // namespace ostrel
