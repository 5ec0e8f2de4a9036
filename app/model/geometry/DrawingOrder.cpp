/*
 * Decides which of two cards or two section frames is drawn lower. Both predicates fall back to
 * the id when their main criterion ties, so different ids always have a definite order.
 */
#include "app/model/geometry/DrawingOrder.hpp"

namespace velorin::geometry {

bool nodeSortsBefore(const NodeID& a, const NodeID& b, const std::optional<NodeID>& selection) noexcept {
    const bool aSelected = selection && *selection == a;
    const bool bSelected = selection && *selection == b;
    // Exactly one of the two is selected here, so a goes below precisely when b is the selected
    // one.
    if (aSelected != bSelected) return bSelected;
    return a.raw < b.raw;
}

namespace {

double area(const FrameMap& frames, const SectionID& id) noexcept {
    const auto it = frames.find(id);
    return it == frames.end() ? 0.0 : it->second.size.width * it->second.size.height;
}

}  // namespace

bool sectionSortsBefore(const SectionID& a, const SectionID& b, const FrameMap& frames) noexcept {
    const double areaA = area(frames, a), areaB = area(frames, b);
    if (areaA != areaB) return areaA > areaB;
    return a.raw < b.raw;
}

}  // namespace velorin::geometry
