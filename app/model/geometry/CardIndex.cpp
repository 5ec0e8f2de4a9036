/*
 * Joins a graph's cards with their positions in one sorted vector, so that cable ends can be found
 * by binary search. The constructor merges the two ordered maps, and find relies on the order this
 * leaves behind.
 */
#include "app/model/geometry/CardIndex.hpp"

#include <algorithm>

namespace velorin::geometry::detail {

// Shifting in from the first byte makes it the most significant, so comparing hi and then lo gives
// the same order as comparing the bytes.
CardKey::CardKey(const NodeID& id) noexcept {
    const auto& b = id.raw.bytes();
    for (int i = 0; i < 8; ++i) hi = (hi << 8) | b[i];
    for (int i = 8; i < 16; ++i) lo = (lo << 8) | b[i];
}

AnchorIndex::AnchorIndex(const ostrel::AudioGraph& graph, const PositionMap& positions) {
    // Only a lower bound: ids present in just one map can push the count higher.
    entries_.reserve(std::max(graph.nodes.size(), positions.size()));
    auto n = graph.nodes.begin();
    auto p = positions.begin();
    while (n != graph.nodes.end() || p != positions.end()) {
        // On equal ids neither is less, so both flags are set and one entry takes both halves.
        // Otherwise only the smaller id is taken, and at least one iterator advances each round.
        const bool takeNode = p == positions.end() || (n != graph.nodes.end() && !(p->first < n->first));
        const bool takePosition = n == graph.nodes.end() || (p != positions.end() && !(n->first < p->first));
        const NodeID& id = takeNode ? n->first : p->first;
        Entry e{CardKey(id), takePosition ? p->second : Point{}, takeNode && n->second.inputPortCount() == 2};
        entries_.push_back(e);
        if (takeNode) ++n;
        if (takePosition) ++p;
    }
}

const AnchorIndex::Entry* AnchorIndex::find(const NodeID& id) const noexcept {
    const CardKey key(id);
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const Entry& e, const CardKey& k) { return e.key < k; });
    return it != entries_.end() && it->key == key ? &*it : nullptr;
}

}  // namespace velorin::geometry::detail
