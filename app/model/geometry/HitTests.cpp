/*
 * Finds the cable, card or sections under a canvas point. Cable tests build an AnchorIndex once
 * per call and measure each curve that survives a cheap bounds check. Card tests walk the placed
 * cards and keep the highest in drawing order, which pendingTarget then checks against the graph's
 * connection rules. Nothing is cached between calls, so results follow the graph and positions
 * passed in.
 */
#include "app/model/geometry/HitTests.hpp"

#include <algorithm>
#include <cmath>

#include "app/model/geometry/CableShape.hpp"
#include "app/model/geometry/CardIndex.hpp"
#include "app/model/geometry/DrawingOrder.hpp"

namespace velorin::geometry {

namespace {

// Each axis contributes 0 while the point is within the rectangle's span, so a point inside yields
// 0. The value stays squared to spare a root; callers must compare it with a squared tolerance.
double squaredDistanceToRect(const Rect& r, Point p) noexcept {
    const double dx = std::max({r.minX() - p.x, 0.0, p.x - r.maxX()});
    const double dy = std::max({r.minY() - p.y, 0.0, p.y - r.maxY()});
    return dx * dx + dy * dy;
}

}  // namespace

std::optional<CableHit> nearestCable(const ostrel::AudioGraph& graph, const PositionMap& positions, Point point,
                                     double tolerance) {
    // Written as a negation so that a NaN tolerance is refused along with negative ones. The index
    // is not built when there are no cables.
    if (!(tolerance >= 0) || graph.connections.empty()) return std::nullopt;
    const detail::AnchorIndex index(graph, positions);
    // An end with neither card nor position is treated as a single-input card at (0, 0), so its
    // cable still has a shape to test.
    auto placed = [&](const NodeID& id) {
        const auto* e = index.find(id);
        return e ? *e : detail::AnchorIndex::Entry{detail::CardKey(id), {}, false};
    };
    std::optional<CableHit> best;
    // Cables are ordered by their source, so one source serves a run of them.
    std::optional<NodeID> lastFrom;
    Point start;
    for (const auto& cable : graph.connections) {
        // lastFrom starts empty, so the first cable always computes start. The order of the cables
        // affects only how often this is repeated, not the result.
        if (lastFrom != cable.from) {
            const Point p = placed(cable.from).position;
            start = {p.x + outputAnchorOffset.x, p.y + outputAnchorOffset.y};
            lastFrom = cable.from;
        }
        const auto target = placed(cable.to);
        // On a dual-input card, port 0 uses the first anchor and any other port the second; on
        // other cards the port is ignored.
        const Point offset = !target.dualInput ? inputAnchorOffset
                                               : (cable.port == 0 ? firstDualInputOffset : secondDualInputOffset);
        const CableShape shape =
            CableShape::between(start, {target.position.x + offset.x, target.position.y + offset.y});
        // Every sample lies inside the control polygon, so a cable whose
        // polygon bounds are out of reach cannot be a candidate.
        if (squaredDistanceToRect(shape.hull(), point) > tolerance * tolerance) continue;
        const auto d = shape.sampledDistanceWithin(point, tolerance);
        // The strict comparison keeps the earlier cable when two are equally near.
        if (d && (!best || *d < best->distance)) best = CableHit{cable, *d};
    }
    return best;
}

std::optional<ostrel::Connection> cableAt(const ostrel::AudioGraph& graph, const PositionMap& positions, Point point,
                                          double tolerance) {
    if (auto hit = nearestCable(graph, positions, point, tolerance)) return hit->cable;
    return std::nullopt;
}

std::optional<NodeID> topmostCardAt(const ostrel::AudioGraph& graph, const PositionMap& positions,
                                    const std::optional<NodeID>& selection, Point point, double margin) {
    // The topmost card is the greatest hit in drawing order: one pass, no sort.
    std::optional<NodeID> top;
    detail::forEachPlacedCard(graph, positions, [&](const NodeID& id, const ostrel::AudioNode&, Point p) {
        // A card at (100, 100) with margin 12 is hit for x from 88 up to but not including 312,
        // and y from 88 up to but not including 188.
        if (!containsHalfOpen(grown(cardRect(p), margin), point)) return;
        if (!top || nodeSortsBefore(*top, id, selection)) top = id;
    });
    return top;
}

PendingTarget pendingTarget(const ostrel::AudioGraph& graph, const PositionMap& positions,
                            const std::optional<NodeID>& selection, const NodeID& source, Point point) {
    PendingTarget result;
    // Only the topmost card is considered: if it is refused, no card beneath it is tried and the
    // result stays without a target.
    const auto hit = topmostCardAt(graph, positions, selection, point, pendingTargetMargin);
    // The source itself hides whatever lies below it.
    if (!hit || *hit == source || !graph.canConnect(source, *hit)) return result;
    result.target = *hit;
    // Neither at() can throw: topmostCardAt returns only ids found in both the graph and the
    // positions.
    const ostrel::AudioNode& target = graph.nodes.at(*hit);
    const Point p = positions.at(*hit);
    // For a card at y = 100, port 1 starts at y = 138. The margin above the card therefore counts
    // as port 0, and the margin below it as port 1.
    if (target.inputPortCount() == 2 && point.y >= p.y + secondPortThreshold) result.port = 1;
    result.wouldFeedback = graph.wouldCreateLoop(source, *hit);
    return result;
}

// Overlapping frames are all returned, ordered by id and not by drawing order. With half-open
// edges, a point on the border shared by two adjacent frames belongs to just one of them.
FrameMap sectionsContaining(const ostrel::AudioGraph& graph, const FrameMap& frames, Point point) {
    FrameMap out;
    for (const auto& [id, frame] : frames)
        if (graph.sections.contains(id) && containsHalfOpen(frame, point)) out.emplace(id, frame);
    return out;
}

}  // namespace velorin::geometry
