#pragma once

// The canvas's hit tests: the cable under a point, the target of a cable
// being drawn, and the sections under a point. They run on every pointer
// move of a drag: one pass over the cards or cables, no sort and no map
// look-up per card.

#include <optional>
#include <vector>

#include "Ostrel/model/AudioGraph.hpp"
#include "app/model/geometry/CanvasGeometry.hpp"

namespace velorin::geometry {

struct CableHit {
    ostrel::Connection cable;
    double distance = 0;
};

// The cable whose sampled curve comes nearest to `point`, within
// `tolerance`; a later cable replaces an earlier one only when strictly
// nearer.
std::optional<CableHit> nearestCable(const ostrel::AudioGraph& graph, const PositionMap& positions, Point point,
                                     double tolerance);
std::optional<ostrel::Connection> cableAt(const ostrel::AudioGraph& graph, const PositionMap& positions,
                                          Point point, double tolerance = cableHitTolerance);

// Margin around a card inside which a cable being drawn targets it.
inline constexpr double pendingTargetMargin = 12;
// On dual-input cards, a pointer at or below the card's y + 38 picks port 1.
inline constexpr double secondPortThreshold = 38;

struct PendingTarget {
    std::optional<NodeID> target;
    std::int64_t port = 0;
    bool wouldFeedback = false;
};

// The target of a cable drawn from `source` to `point`: the topmost placed
// card (drawing order, the selected card on top) whose rectangle grown by 12
// points holds the point, unless that card is the source itself or the graph's
// direction rule refuses it. Port and loop preview as the card view shows them.
PendingTarget pendingTarget(const ostrel::AudioGraph& graph, const PositionMap& positions,
                            const std::optional<NodeID>& selection, const NodeID& source, Point point);

// The topmost placed card whose grown rectangle holds the point.
std::optional<NodeID> topmostCardAt(const ostrel::AudioGraph& graph, const PositionMap& positions,
                                    const std::optional<NodeID>& selection, Point point, double margin);

// The frames whose section still exists and that hold `point` (half-open).
FrameMap sectionsContaining(const ostrel::AudioGraph& graph, const FrameMap& frames, Point point);

}  // namespace velorin::geometry
