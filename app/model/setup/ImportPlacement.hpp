#pragma once

// Where an imported setup goes on the canvas.

#include "Ostrel/model/GraphDocument.hpp"

namespace velorin {

// How far an import added to a patch moves down: its top edge (the least
// card y, 0 without cards, or a higher frame's top) lands on the grid line
// nearest to 80 points below the current content.
double importOffsetY(double currentContentBottom, const ostrel::GraphDocument& imported) noexcept;

// Moves the import down by dy: card positions are then snapped to the grid
// whatever the grid setting says, section frames keep their exact place
// relative to each other. A replace import passes dy = 0.
void placeImported(ostrel::GraphDocument& imported, double dy);

}  // namespace velorin
