#pragma once

// The cable curve: a cubic from the output anchor to the input anchor whose
// control points lie horizontally beside the ends, so a cable always leaves
// to the right and enters from the left. The cable layer draws it and the
// hit test samples it; both take it from here.

#include <array>
#include <optional>

#include "Ostrel/model/AudioGraph.hpp"
#include "app/model/geometry/CanvasGeometry.hpp"

namespace velorin::geometry {

inline constexpr Point outputAnchorOffset{200, 30};
inline constexpr Point inputAnchorOffset{0, 30};
// The two inputs of echo-cancellation and ducking cards.
inline constexpr Point firstDualInputOffset{0, 24};
inline constexpr Point secondDualInputOffset{0, 50};
inline constexpr double minimumControlOffset = 60;
inline constexpr int cableSampleSegments = 40;  // 41 samples, both ends included

struct CableShape {
    Point start;     // output anchor
    Point control1;  // start + (d, 0)
    Point control2;  // end − (d, 0)
    Point end;       // input anchor

    // d = max(|Δx| · 0.5, 60).
    static CableShape between(Point start, Point end) noexcept;

    Point at(double t) const noexcept;
    // The hit test's samples at t = i / 40.
    std::array<Point, cableSampleSegments + 1> samples() const noexcept;
    // Smallest distance from p to a sample.
    double sampledDistance(Point p) const noexcept;
    // The same distance when it is at most `tolerance`, else none. Skips the
    // stretches of the curve that cannot come that near, so most cables cost
    // a few bounds checks instead of 41 samples.
    std::optional<double> sampledDistanceWithin(Point p, double tolerance) const noexcept;
    // A rectangle that holds the whole curve (the control polygon's bounds).
    Rect hull() const noexcept;
};

// Where a cable leaves a card: its position + (200, 30); (200, 30) when the
// card has no position.
Point outputAnchor(const PositionMap& positions, const NodeID& card) noexcept;
// Where a cable enters port `port` of a card: + (0, 30), or on dual-input
// cards + (0, 24) for port 0 and + (0, 50) for any other. A missing position
// counts as (0, 0).
Point inputAnchor(const ostrel::AudioGraph& graph, const PositionMap& positions, const NodeID& card,
                  std::int64_t port) noexcept;

CableShape cableShape(const ostrel::AudioGraph& graph, const PositionMap& positions,
                      const ostrel::Connection& cable) noexcept;

}  // namespace velorin::geometry
