/*
 * Computes where new, dropped, spliced and resized cards and sections go. Each function works from
 * its arguments alone; the section and splice rules finish their own clamping, while
 * autoPlacePoint and dropCorner return raw corners.
 */
#include "app/model/geometry/Placement.hpp"

#include <algorithm>
#include <cmath>

namespace velorin::geometry {

// Three cards and nine sections make 12, so k = 2 and the corner is (124, 154). An eleventh item
// starts again at the first step.
Point autoPlacePoint(std::size_t cardCount, std::size_t sectionCount) noexcept {
    const double k = static_cast<double>((cardCount + sectionCount) % 10);
    return {60 + 32 * k, 90 + 32 * k};
}

Point dropCorner(Point point) noexcept { return {point.x + dropOffset.x, point.y + dropOffset.y}; }

Point buttonSectionCentre(double contentBottom) noexcept { return {buttonSectionX, contentBottom + buttonSectionGap}; }

// Near the top or left edge the clamp wins over centring: a centre of (100, 100) gives a frame at
// (0, 0).
Rect newSectionFrame(Point centre) noexcept {
    return Rect{{std::max(centre.x - newSectionSize.width / 2, 0.0), std::max(centre.y - newSectionSize.height / 2, 0.0)},
                newSectionSize};
}

std::optional<Point> spliceRecentre(Point source, Point target, Point card, bool snap) noexcept {
    const double meanX = (source.x + target.x) / 2;
    // Only the horizontal distance counts. With ends at x = 0 and 1000 the mean is 500, so a card
    // at 950 is 450 away and moves to x = 500.
    if (!(std::abs(card.x - meanX) > spliceRecentreDistance)) return std::nullopt;
    const Point between{((source.x + cardWidth) + target.x) / 2 - cardWidth / 2, (source.y + target.y) / 2};
    return placeCard(between, snap);
}

Point sectionOrigin(Point proposed, bool snap) noexcept { return placeCard(proposed, snap); }

Size sectionSize(Size proposed, bool snap) noexcept {
    // The minimum is applied before snapping; both of its sides are multiples of the grid step, so
    // rounding cannot fall below it.
    Size s{std::max(proposed.width, minimumSectionSize.width), std::max(proposed.height, minimumSectionSize.height)};
    if (snap) s = {snapToGrid(s.width), snapToGrid(s.height)};
    return s;
}

}  // namespace velorin::geometry
