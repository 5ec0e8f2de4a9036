/*
 * Computes zoom steps, grid snapping and the canvas extent from card positions and section frames.
 * The functions keep no state, and only applyShift changes its arguments. Padding feeds both
 * canvasSize and originShift; the shift is worked out from contentBounds and then handed to
 * applyShift, which moves cards and frames together so that their relative layout survives.
 */
#include "app/model/geometry/CanvasGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace velorin::geometry {

double roundHalfAway(double v) noexcept { return std::round(v); }

double snapToGrid(double v) noexcept { return roundHalfAway(v / gridStep) * gridStep; }

Point snapToGrid(Point p) noexcept { return {snapToGrid(p.x), snapToGrid(p.y)}; }

// Clamping comes first: a non-negative value can only round to a non-negative multiple of the
// step, so snapping cannot undo it. With snap on, (-15, 30) becomes (0, 30) and then (0, 40).
Point placeCard(Point p, bool snap) noexcept {
    const Point clamped{std::max(p.x, 0.0), std::max(p.y, 0.0)};
    return snap ? snapToGrid(clamped) : clamped;
}

// The operation order is part of the result: the stepped values (1.73,
// 0.57, …) are those of exactly this double arithmetic.
double zoomIn(double zoom) noexcept { return std::min(roundHalfAway(zoom * zoomStepFactor * 100) / 100, maxZoom); }

// From 1.0 the steps are 0.83, 0.69 and 0.57. Rounding to hundredths happens before the bound is
// applied, so the result never drops below minZoom.
double zoomOut(double zoom) noexcept { return std::max(roundHalfAway(zoom / zoomStepFactor * 100) / 100, minZoom); }

double clampZoom(double zoom) noexcept {
    // NaN compares false with both bounds, so std::clamp would hand it back unchanged.
    if (std::isnan(zoom)) return 1.0;
    return std::clamp(zoom, minZoom, maxZoom);
}

Size canvasPadding(Size viewport) noexcept {
    return {std::max(roundHalfAway(viewport.width * 0.5 / gridStep) * gridStep, minimumPadding.width),
            std::max(roundHalfAway(viewport.height * 0.5 / gridStep) * gridStep, minimumPadding.height)};
}

// The maxima start at 0, so content lying wholly at negative coordinates never makes the canvas
// smaller than the padding. One card at (100, 50) with padding 240 × 200 gives 540 × 326.
Size canvasSize(const PositionMap& positions, const FrameMap& frames, Size padding) noexcept {
    double maxX = 0, maxY = 0;
    for (const auto& [id, p] : positions) {
        maxX = std::max(maxX, p.x + cardWidth);
        maxY = std::max(maxY, p.y + cardHeight);
    }
    for (const auto& [id, f] : frames) {
        maxX = std::max(maxX, f.maxX());
        maxY = std::max(maxY, f.maxY());
    }
    return {maxX + padding.width, maxY + padding.height};
}

Rect contentBounds(const PositionMap& positions, const FrameMap& frames) noexcept {
    // Starts from "nothing yet" rather than from a zero rectangle, which
    // would pull every bounds to the origin.
    std::optional<Rect> bounds;
    auto add = [&](const Rect& r) { bounds = bounds ? bounds->unionWith(r) : standardized(r); };
    for (const auto& [id, p] : positions) add(cardRect(p));
    for (const auto& [id, f] : frames) add(f);
    return bounds.value_or(Rect{});
}

// The optional keeps a negative bottom: a lone card at y = -200 gives -124, where a running
// maximum started at 0 would give 0.
double contentBottom(const PositionMap& positions, const FrameMap& frames) noexcept {
    std::optional<double> bottom;
    auto add = [&](double y) { bottom = bottom ? std::max(*bottom, y) : y; };
    for (const auto& [id, p] : positions) add(p.y + cardHeight);
    for (const auto& [id, f] : frames) add(f.maxY());
    return bottom.value_or(0.0);
}

std::optional<Size> originShift(const Rect& bounds, Size padding) noexcept {
    // The zero rectangle is contentBounds' result for an empty canvas; without this exit, the
    // padding alone would produce a shift.
    if (bounds == Rect{}) return std::nullopt;
    // Rounding up guarantees the full padding: with minX 50 and padding 240, 9.5 steps become 10,
    // so content moves by 200 to 250. Content already far enough in gives a negative quotient,
    // which the maximum turns into 0.
    const Size shift{gridStep * std::ceil(std::max(0.0, (padding.width - bounds.minX()) / gridStep)),
                     gridStep * std::ceil(std::max(0.0, (padding.height - bounds.minY()) / gridStep))};
    if (!(shift.width > 0) && !(shift.height > 0)) return std::nullopt;
    return shift;
}

// Shifts from originShift are whole grid steps, so snapped cards stay on the grid.
void applyShift(PositionMap& positions, FrameMap& frames, Size shift) {
    for (auto& [id, p] : positions) p = {p.x + shift.width, p.y + shift.height};
    for (auto& [id, f] : frames) f.origin = {f.origin.x + shift.width, f.origin.y + shift.height};
}

std::optional<Rect> revealRect(const Rect& bounds) noexcept {
    if (bounds == Rect{}) return std::nullopt;
    return grown(bounds, revealMargin);
}


}  // namespace velorin::geometry
