#pragma once

// Canvas constants and the arithmetic of zoom, grid, padding, content
// bounds and origin shift. Everything is in unzoomed canvas points with the
// origin at the top left; only the canvas view applies the zoom.

#include <map>
#include <optional>

#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/Geometry.hpp"

namespace velorin::geometry {

using ostrel::NodeID;
using ostrel::Point;
using ostrel::Rect;
using ostrel::SectionID;
using ostrel::Size;

using PositionMap = std::map<NodeID, Point>;  // top-left corner of each card
using FrameMap = std::map<SectionID, Rect>;

inline constexpr double cardWidth = 200;
inline constexpr double cardHeight = 76;
inline constexpr Size cardSize{cardWidth, cardHeight};
inline constexpr double gridStep = 20;

inline constexpr double minZoom = 0.3;
inline constexpr double maxZoom = 2.0;
inline constexpr double zoomStepFactor = 1.2;

inline constexpr Size minimumPadding{240, 200};
inline constexpr double cableHitTolerance = 34;
inline constexpr double revealMargin = 40;

// Nearest integer, halves away from zero.
double roundHalfAway(double v) noexcept;
// Nearest multiple of the grid step, halves away from zero (30 → 40, 50 → 60).
double snapToGrid(double v) noexcept;
Point snapToGrid(Point p) noexcept;
// Clamped to x, y ≥ 0, then snapped when `snap` is on: the rule for every
// computed card position.
Point placeCard(Point p, bool snap) noexcept;

inline Rect cardRect(Point position) noexcept { return Rect{position, cardSize}; }
inline Point cardCentre(Point position) noexcept { return {position.x + cardWidth / 2, position.y + cardHeight / 2}; }

// Zoom commands. zoomIn has no lower and zoomOut no upper bound of their
// own; clampZoom is for every other path that sets the zoom.
double zoomIn(double zoom) noexcept;
double zoomOut(double zoom) noexcept;
double clampZoom(double zoom) noexcept;

// Half the visible area on the grid, at least the minimum padding.
Size canvasPadding(Size viewport) noexcept;
// The content's far corner plus the padding; an empty canvas is the padding.
Size canvasSize(const PositionMap& positions, const FrameMap& frames, Size padding) noexcept;
// Union of every card rectangle and frame; the zero rectangle when there is
// nothing (zero-sized frames still count once something is there).
Rect contentBounds(const PositionMap& positions, const FrameMap& frames) noexcept;
// Lowest card or frame edge; 0 for an empty canvas.
double contentBottom(const PositionMap& positions, const FrameMap& frames) noexcept;

// Whole grid steps that move content at least `padding` away from the top
// and left edges; none when nothing needs to move. Content is never moved
// back up or left.
std::optional<Size> originShift(const Rect& bounds, Size padding) noexcept;
// Moves every position and frame by `shift`.
void applyShift(PositionMap& positions, FrameMap& frames, Size shift);

// The same rectangle with a non-negative size.
inline Rect standardized(const Rect& r) noexcept {
    return Rect{{r.minX(), r.minY()}, {r.maxX() - r.minX(), r.maxY() - r.minY()}};
}
inline Rect grown(const Rect& r, double margin) noexcept {
    const Rect s = standardized(r);
    return Rect{{s.origin.x - margin, s.origin.y - margin}, {s.size.width + 2 * margin, s.size.height + 2 * margin}};
}
// The rectangle the canvas scrolls into view for all content; none when empty.
std::optional<Rect> revealRect(const Rect& bounds) noexcept;

// Half-open containment: minimum edges inside, maximum edges outside.
inline bool containsHalfOpen(const Rect& r, Point p) noexcept {
    return r.minX() <= p.x && p.x < r.maxX() && r.minY() <= p.y && p.y < r.maxY();
}

}  // namespace velorin::geometry
