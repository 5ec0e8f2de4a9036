/*
 * Works out how far an import must move down, then moves its cards and section frames.
 */
#include "app/model/setup/ImportPlacement.hpp"

#include <algorithm>

#include "app/model/geometry/CanvasGeometry.hpp"
#include "app/model/geometry/Placement.hpp"

namespace velorin {

double importOffsetY(double currentContentBottom, const ostrel::GraphDocument& imported) noexcept {
    const double top = geometry::snapToGrid(currentContentBottom + geometry::importGap);
    // The 0 holds only without cards. Frames can lower m but not raise it: a lone frame at y 200
    // leaves m at 0. With m = 100 and top = 580 the offset is 480.
    double m = 0;
    if (!imported.positions.empty()) {
        m = imported.positions.begin()->second.y;
        for (const auto& [id, p] : imported.positions) m = std::min(m, p.y);
    }
    for (const auto& [id, f] : imported.sectionFrames) m = std::min(m, f.minY());
    return top - m;
}

void placeImported(ostrel::GraphDocument& imported, double dy) {
    for (auto& [id, p] : imported.positions) p = geometry::snapToGrid(ostrel::Point{p.x, p.y + dy});
    for (auto& [id, f] : imported.sectionFrames) f.origin.y += dy;
}

}  // namespace velorin
