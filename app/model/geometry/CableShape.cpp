#include "app/model/geometry/CableShape.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velorin::geometry {

CableShape CableShape::between(Point start, Point end) noexcept {
    const double d = std::max(std::abs(end.x - start.x) * 0.5, minimumControlOffset);
    return CableShape{start, {start.x + d, start.y}, {end.x - d, end.y}, end};
}

Point CableShape::at(double t) const noexcept {
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return {b0 * start.x + b1 * control1.x + b2 * control2.x + b3 * end.x,
            b0 * start.y + b1 * control1.y + b2 * control2.y + b3 * end.y};
}

std::array<Point, cableSampleSegments + 1> CableShape::samples() const noexcept {
    std::array<Point, cableSampleSegments + 1> out;
    for (int i = 0; i <= cableSampleSegments; ++i) out[i] = at(static_cast<double>(i) / cableSampleSegments);
    return out;
}

double CableShape::sampledDistance(Point p) const noexcept {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= cableSampleSegments; ++i) {
        const Point s = at(static_cast<double>(i) / cableSampleSegments);
        best = std::min(best, (s.x - p.x) * (s.x - p.x) + (s.y - p.y) * (s.y - p.y));
    }
    return std::sqrt(best);
}

Rect CableShape::hull() const noexcept {
    const double x0 = std::min({start.x, control1.x, control2.x, end.x});
    const double x1 = std::max({start.x, control1.x, control2.x, end.x});
    const double y0 = std::min(start.y, end.y);  // the control points share the ends' heights
    const double y1 = std::max(start.y, end.y);
    return Rect{{x0, y0}, {x1 - x0, y1 - y0}};
}

Point outputAnchor(const PositionMap& positions, const NodeID& card) noexcept {
    const auto it = positions.find(card);
    const Point p = it == positions.end() ? Point{} : it->second;
    return {p.x + outputAnchorOffset.x, p.y + outputAnchorOffset.y};
}

Point inputAnchor(const ostrel::AudioGraph& graph, const PositionMap& positions, const NodeID& card,
                  std::int64_t port) noexcept {
    const auto it = positions.find(card);
    const Point p = it == positions.end() ? Point{} : it->second;
    Point offset = inputAnchorOffset;
    const auto node = graph.nodes.find(card);
    if (node != graph.nodes.end() && node->second.inputPortCount() == 2)
        offset = port == 0 ? firstDualInputOffset : secondDualInputOffset;
    return {p.x + offset.x, p.y + offset.y};
}

CableShape cableShape(const ostrel::AudioGraph& graph, const PositionMap& positions,
                      const ostrel::Connection& cable) noexcept {
    return CableShape::between(outputAnchor(positions, cable.from),
                               inputAnchor(graph, positions, cable.to, cable.port));
}

}  // namespace velorin::geometry
