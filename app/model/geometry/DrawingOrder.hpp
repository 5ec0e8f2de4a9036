#pragma once

// Drawing orders of cards and section frames, as "a is drawn below b"
// predicates for an ascending sort.

#include <optional>

#include "app/model/geometry/CanvasGeometry.hpp"

namespace velorin::geometry {

// The selected card comes last (on top); otherwise the ids' canonical
// upper-case texts decide, compared character by character. Hex digits and
// the fixed hyphens order as the bytes do, so the bytes are compared instead
// of building two texts per comparison.
bool nodeSortsBefore(const NodeID& a, const NodeID& b, const std::optional<NodeID>& selection) noexcept;

// Larger frames first, so smaller sections lie on top; a section without a
// frame has area 0; equal areas go by id text.
bool sectionSortsBefore(const SectionID& a, const SectionID& b, const FrameMap& frames) noexcept;

}  // namespace velorin::geometry
