#include "Ostrel/model/CableIndex.hpp"

namespace ostrel {

CableIndex::CableIndex(const AudioGraph& graph) {
    into_.reserve(graph.nodes.size());
    sources_.reserve(graph.nodes.size());
    // The set is ordered by (from, to, port), so each card's list comes out
    // ordered by (from, port).
    for (const Connection& cable : graph.connections) {
        into_[cable.to].push_back(&cable);
        sources_.insert(cable.from);
    }
}

const std::vector<const Connection*>& CableIndex::into(const NodeID& card) const {
    static const std::vector<const Connection*> none;
    const auto it = into_.find(card);
    return it == into_.end() ? none : it->second;
}

}  // namespace ostrel
