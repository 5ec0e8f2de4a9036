#pragma once

// Where new and moved cards and sections go. The callers clamp and snap
// card positions with placeCard unless a rule below says otherwise.

#include <optional>

#include "app/model/geometry/CanvasGeometry.hpp"

namespace velorin::geometry {

// A dropped card is centred on the drop point.
inline constexpr Point dropOffset{-100, -38};
inline constexpr Point copyAsInputOffset{40, 116};  // below the copied card
inline constexpr Point duplicateOffset{30, 106};
inline constexpr Size newSectionSize{400, 260};
inline constexpr Size minimumSectionSize{240, 160};
inline constexpr double buttonSectionX = 260;
inline constexpr double buttonSectionGap = 170;  // below the content's bottom
inline constexpr double spliceRecentreDistance = 400;
inline constexpr double duplicateSectionGap = 40;
inline constexpr double importGap = 80;  // between the patch and an imported setup

// Top-left corner of a card added by button: a diagonal staircase of ten
// steps, k = (cards + sections) mod 10 → (60 + 32k, 90 + 32k). Not yet clamped
// or snapped.
Point autoPlacePoint(std::size_t cardCount, std::size_t sectionCount) noexcept;

// Top-left corner of a card dropped at `point`, not yet clamped or snapped.
Point dropCorner(Point point) noexcept;

// Centre of a section added by button.
Point buttonSectionCentre(double contentBottom) noexcept;
// 400 × 260 centred on the point, origin clamped at 0, never snapped.
Rect newSectionFrame(Point centre) noexcept;

// A spliced card far from its neighbours moves between them: centred
// between the source card's right edge and the target card's left edge, at
// their mean height, then clamped and snapped. None when it is within 400
// points of the ends' mean x and stays where it is.
std::optional<Point> spliceRecentre(Point source, Point target, Point card, bool snap) noexcept;

// A section dragged to `proposed`: clamped, snapped when on.
Point sectionOrigin(Point proposed, bool snap) noexcept;
// A section resized to `proposed`: at least 240 × 160, snapped when on.
Size sectionSize(Size proposed, bool snap) noexcept;

}  // namespace velorin::geometry
