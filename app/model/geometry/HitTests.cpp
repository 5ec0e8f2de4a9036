#include "app/model/geometry/HitTests.hpp"

#include <algorithm>
#include <cmath>

#include "app/model/geometry/CableShape.hpp"
#include "app/model/geometry/DrawingOrder.hpp"

namespace velorin::geometry {

namespace {

double squaredDistanceToRect(const Rect& r, Point p) noexcept {
    const double dx = std::max({r.minX() - p.x, 0.0, p.x - r.maxX()});
    const double dy = std::max({r.minY() - p.y, 0.0, p.y - r.maxY()});
    return dx * dx + dy * dy;
}

}  // namespace

std::optional<CableHit> nearestCable(const ostrel::AudioGraph& graph, const PositionMap& positions, Point point,
                                     double tolerance) {
    if (!(tolerance >= 0)) return std::nullopt;
    std::optional<CableHit> best;
    for (const auto& cable : graph.connections) {
        const CableShape shape = cableShape(graph, positions, cable);
        // Every sample lies inside the control polygon, so a cable whose
        // polygon bounds are out of reach cannot be a candidate.
        if (squaredDistanceToRect(shape.hull(), point) > tolerance * tolerance) continue;
        const double d = shape.sampledDistance(point);
        if (d > tolerance) continue;
        if (!best || d < best->distance) best = CableHit{cable, d};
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
    for (const auto& [id, node] : graph.nodes) {
        const auto it = positions.find(id);
        if (it == positions.end()) continue;
        const Rect hit = grown(cardRect(it->second), margin);
        if (!containsHalfOpen(hit, point)) continue;
        if (!top || nodeSortsBefore(*top, id, selection)) top = id;
    }
    return top;
}

PendingTarget pendingTarget(const ostrel::AudioGraph& graph, const PositionMap& positions,
                            const std::optional<NodeID>& selection, const NodeID& source, Point point) {
    PendingTarget result;
    const auto hit = topmostCardAt(graph, positions, selection, point, pendingTargetMargin);
    // The source itself hides whatever lies below it.
    if (!hit || *hit == source || !graph.canConnect(source, *hit)) return result;
    result.target = *hit;
    const ostrel::AudioNode& target = graph.nodes.at(*hit);
    const Point p = positions.at(*hit);
    if (target.inputPortCount() == 2 && point.y >= p.y + secondPortThreshold) result.port = 1;
    result.wouldFeedback = graph.wouldCreateLoop(source, *hit);
    return result;
}

FrameMap sectionsContaining(const ostrel::AudioGraph& graph, const FrameMap& frames, Point point) {
    FrameMap out;
    for (const auto& [id, frame] : frames)
        if (graph.sections.contains(id) && containsHalfOpen(frame, point)) out.emplace(id, frame);
    return out;
}

}  // namespace velorin::geometry
