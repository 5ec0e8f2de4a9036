// Large patches for the cost of an apply: a chain of gain cards between a
// microphone and a speaker, and the same number of gain cards side by side.
// Cables go straight into the set: the loop check of `connect` on every
// cable would make building the patch cost more than applying it.
#pragma once

#include <cstddef>

#include "tests/Ostrel/engine/EngineRig.hpp"

namespace ostrel::testing {

struct LargePatch {
    NodeID mic;
    NodeID speaker;
};

inline LargePatch addEnds(EngineRig& rig) {
    rig.device("mic", "mic", {1}, {});
    rig.device("spk", "spk", {}, {1});
    return {rig.card(deviceCard("Mic", NodeDirection::input, "mic")),
            rig.card(deviceCard("Speaker", NodeDirection::output, "spk"))};
}

inline NodeID addGain(EngineRig& rig) {
    return add(rig.graph, processorCard("Gain", ProcessorSettings::Gain{-0.01}));
}

// mic → `cards` gain cards in a row → speaker.
inline LargePatch addChain(EngineRig& rig, std::size_t cards) {
    const LargePatch ends = addEnds(rig);
    NodeID previous = ends.mic;
    for (std::size_t i = 0; i < cards; ++i) {
        const NodeID gain = addGain(rig);
        rig.graph.connections.insert(Connection(previous, gain));
        previous = gain;
    }
    rig.graph.connections.insert(Connection(previous, ends.speaker));
    return ends;
}

// mic → each of `cards` gain cards → speaker.
inline LargePatch addWide(EngineRig& rig, std::size_t cards) {
    const LargePatch ends = addEnds(rig);
    for (std::size_t i = 0; i < cards; ++i) {
        const NodeID gain = addGain(rig);
        rig.graph.connections.insert(Connection(ends.mic, gain));
        rig.graph.connections.insert(Connection(gain, ends.speaker));
    }
    return ends;
}

}  // namespace ostrel::testing
