#pragma once
// The cables of one graph grouped by the card they end at, built once so
// that a walk over the graph costs cards plus cables instead of a scan of
// every cable per card. It points into the graph: build it again after the
// graph changes. Main thread; allocates.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Ostrel/model/AudioGraph.hpp"

namespace ostrel {

class CableIndex {
public:
    explicit CableIndex(const AudioGraph& graph);

    // The cables into `card`, ordered by source and port, as the graph's
    // set orders them.
    const std::vector<const Connection*>& into(const NodeID& card) const;
    bool hasIncoming(const NodeID& card) const { return into_.count(card) != 0; }
    bool hasOutgoing(const NodeID& card) const { return sources_.count(card) != 0; }

private:
    std::unordered_map<NodeID, std::vector<const Connection*>> into_;
    std::unordered_set<NodeID> sources_;
};

}  // namespace ostrel
