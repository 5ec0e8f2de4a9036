// Small helpers for engine tests: cards, cables and clocks.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "Ostrel/engine/HostClock.hpp"
#include "Ostrel/model/AudioGraph.hpp"

namespace ostrel::testing {

// Builds cards for an AudioGraph, adds and connects them, and offers a clock with a fixed step. A
// test passes the IDs of added cards to cable(), so cards go in before cables.
inline AudioNode deviceCard(const std::string& name, NodeDirection direction, std::optional<std::string> uid,
                            bool inputLimiter = false) {
    AudioNode card(NodeID(), name, NodeKind::hardwareDevice, direction);
    card.deviceUID = std::move(uid);
    card.inputLimiter = inputLimiter;
    return card;
}

inline AudioNode processorCard(const std::string& name, std::optional<ProcessorSettings> settings) {
    AudioNode card(NodeID(), name, NodeKind::processor, NodeDirection::both);
    card.processor = std::move(settings);
    card.inputLimiter = false;
    return card;
}

inline const NodeID& add(AudioGraph& graph, const AudioNode& card) {
    graph.addNode(card);
    // Returns the ID stored in the graph, not the one in the parameter: callers pass temporary
    // cards, which are gone after the call.
    return graph.nodes.at(card.id).id;
}

inline void cable(AudioGraph& graph, const NodeID& from, const NodeID& to, std::int64_t port = 0) {
    graph.connect(from, to, port, false);
}

// Each reading of now() advances by `step` ticks, so one callback call
// measures exactly `step` ticks.
class StepClock final : public HostClock {
public:
    explicit StepClock(std::uint64_t step, double nsPerTick = 1.0) : step_(step), nsPerTick_(nsPerTick) {}
    // fetch_add returns the value before the addition, so two readings give 1000 and 1000 + step,
    // exactly one step apart.
    std::uint64_t now() const noexcept override { return time_.fetch_add(step_, std::memory_order_relaxed); }
    double nanosecondsPerTick() const noexcept override { return nsPerTick_; }

private:
    std::uint64_t step_;
    double nsPerTick_;
    // Mutable because now() is const yet has to advance the time.
    mutable std::atomic<std::uint64_t> time_{1000};
};

}  // namespace ostrel::testing
