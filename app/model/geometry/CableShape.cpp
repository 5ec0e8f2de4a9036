/*
 * Builds a cable's cubic from the positions of its two cards and measures how far a point lies
 * from it. cableShape() finds the two anchors and passes them to between(), which places the
 * control points. The distance functions then evaluate the curve at the same fixed steps through
 * at(), so the result is the distance to the nearest sample, not to the exact curve. Nothing is
 * cached: each call works from the shape and the maps it is given.
 */
#include "app/model/geometry/CableShape.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velorin::geometry {

namespace {

constexpr int stretchCount = 8;  // stretches of 5 sample steps each
constexpr int stepsPerStretch = cableSampleSegments / stretchCount;
// The stretches must cover all the steps: with 42 segments the division would still give 5, and
// samples 41 and 42 would never be tested.
static_assert(stepsPerStretch * stretchCount == cableSampleSegments);

double squaredDistance(Point a, Point b) noexcept { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

double squaredDistanceToBox(double x0, double y0, double x1, double y1, Point p) noexcept {
    const double dx = std::max({x0 - p.x, 0.0, p.x - x1});
    const double dy = std::max({y0 - p.y, 0.0, p.y - y1});
    return dx * dx + dy * dy;
}

}  // namespace

CableShape CableShape::between(Point start, Point end) noexcept {
    // The absolute value keeps d positive when the end lies left of the start: from x = 200 to x =
    // 0, d is 100 and the control points sit at 300 and -100.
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
        // Compares squares, so a single root at the end is enough.
        best = std::min(best, squaredDistance(at(static_cast<double>(i) / cableSampleSegments), p));
    }
    return std::sqrt(best);
}


std::optional<double> CableShape::sampledDistanceWithin(Point p, double tolerance) const noexcept {
    // Written as a negation so that a NaN tolerance is turned away as well as a negative one.
    if (!(tolerance >= 0)) return std::nullopt;
    // The curve on [a, b] is a cubic of its own whose control points are
    // B(a), B(a) + (b − a)/3 · B'(a), B(b) − (b − a)/3 · B'(b) and B(b); it
    // lies inside their bounds, and so do the samples of that stretch. A
    // small slack keeps rounding in those points from hiding a sample at
    // exactly the tolerance.
    const Point d0{3 * (control1.x - start.x), 3 * (control1.y - start.y)};
    const Point d1{3 * (control2.x - control1.x), 3 * (control2.y - control1.y)};
    const Point d2{3 * (end.x - control2.x), 3 * (end.y - control2.y)};
    // B'(t) is a quadratic whose control points are d0, d1 and d2.
    auto derivative = [&](double t) {
        const double u = 1 - t;
        return Point{u * u * d0.x + 2 * u * t * d1.x + t * t * d2.x, u * u * d0.y + 2 * u * t * d1.y + t * t * d2.y};
    };
    // Rounding errors grow with the coordinates, so the slack does too; the 1 keeps it above zero
    // when they are all zero.
    const double extent = std::abs(start.x) + std::abs(start.y) + std::abs(end.x) + std::abs(end.y) +
                          std::abs(control1.x) + std::abs(control2.x) + 1;
    const double reach = tolerance + extent * 1e-9;
    const double reach2 = reach * reach;
    constexpr double h = 1.0 / stretchCount;

    double best = std::numeric_limits<double>::infinity();
    Point b0 = start, v0 = derivative(0);
    for (int k = 0; k < stretchCount; ++k) {
        const int lastStep = (k + 1) * stepsPerStretch;
        // Stretch k = 2 covers samples 10 to 15, t = 0.25 to 0.375. Its end point and derivative
        // carry over as the start of the next stretch.
        const Point b1 = k + 1 == stretchCount ? end : at(static_cast<double>(lastStep) / cableSampleSegments);
        const Point v1 = derivative(static_cast<double>(k + 1) * h);
        const Point q1{b0.x + v0.x * h / 3, b0.y + v0.y * h / 3};
        const Point q2{b1.x - v1.x * h / 3, b1.y - v1.y * h / 3};
        const double x0 = std::min({b0.x, q1.x, q2.x, b1.x}), x1 = std::max({b0.x, q1.x, q2.x, b1.x});
        const double y0 = std::min({b0.y, q1.y, q2.y, b1.y}), y1 = std::max({b0.y, q1.y, q2.y, b1.y});
        if (squaredDistanceToBox(x0, y0, x1, y1, p) <= reach2) {
            // Neighbouring stretches both test the sample they share, which leaves the minimum
            // unchanged.
            for (int i = k * stepsPerStretch; i <= lastStep; ++i)
                best = std::min(best, squaredDistance(at(static_cast<double>(i) / cableSampleSegments), p));
        }
        b0 = b1;
        v0 = v1;
    }
    const double d = std::sqrt(best);
    // The exact tolerance decides here, dropping samples that only the slack let through. If every
    // stretch was skipped, best is still infinite and the result is none.
    return d <= tolerance ? std::optional(d) : std::nullopt;
}

Rect CableShape::hull() const noexcept {
    // The control points can reach beyond both ends, so x needs all four. A cable between equal
    // heights gives a rectangle of height 0.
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
    // A card that is not in the graph is treated as having a single input, and then the port is
    // ignored. A dual-input card at (100, 50) takes port 1 at (100, 100).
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
