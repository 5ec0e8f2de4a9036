#pragma once

// Internal to the hit tests: the cards of a graph joined with their
// positions, walked or searched without a map look-up per card. The maps'
// UUID keys compare with memcmp; here they are two big-endian words, which
// order the same way and compare in two instructions.

#include <cstdint>
#include <vector>

#include "Ostrel/model/AudioGraph.hpp"
#include "app/model/geometry/CanvasGeometry.hpp"

namespace velorin::geometry::detail {

struct CardKey {
    std::uint64_t hi = 0, lo = 0;
    explicit CardKey(const NodeID& id) noexcept;
    friend auto operator<=>(const CardKey&, const CardKey&) = default;
};

// Both maps are ordered by id, so one merge pass pairs every card with its
// position. Calls f(id, node, position) for each card that has one.
template <class F>
void forEachPlacedCard(const ostrel::AudioGraph& graph, const PositionMap& positions, F&& f) {
    auto p = positions.begin();
    for (const auto& [id, node] : graph.nodes) {
        while (p != positions.end() && p->first < id) ++p;
        if (p == positions.end()) return;
        if (p->first == id) f(id, node, p->second);
    }
}

// Everything the cable anchors need of a card (or of a position whose card
// is gone): its position, (0, 0) when it has none, and whether it has two
// inputs.
class AnchorIndex {
public:
    AnchorIndex(const ostrel::AudioGraph& graph, const PositionMap& positions);

    struct Entry {
        CardKey key;
        Point position;
        bool dualInput = false;
    };
    // The entry of a card, or nullptr when neither the card nor a position exists.
    const Entry* find(const NodeID& id) const noexcept;

private:
    std::vector<Entry> entries_;  // ordered by key
};

}  // namespace velorin::geometry::detail
