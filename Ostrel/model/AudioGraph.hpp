#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/Connection.hpp"
#include "Ostrel/model/GraphError.hpp"
#include "Ostrel/model/GraphSection.hpp"
#include "Ostrel/model/MuteSwitch.hpp"

namespace ostrel {

// Bundle identifiers of the programs that are running.
using BundleIDSet = std::set<std::string, std::less<>>;

// The patch as one value. All mutation goes through the operations below; of
// these only connect can fail. Every other operation does nothing when its
// target is absent. Main thread; allocates.
struct AudioGraph {
    std::map<NodeID, AudioNode> nodes;           // every card under its own id
    std::set<Connection> connections;            // at most one cable per (from, to, port)
    std::map<SectionID, GraphSection> sections;  // every section under its own id
    std::vector<MuteSwitch> muteSwitches;        // in creation order

    // Cards
    void addNode(const AudioNode& node);
    void updateNode(const NodeID& id, const std::function<void(AudioNode&)>& edit);
    void removeNode(const NodeID& id);
    void dropInvalidConnections();
    // Copies the listed cards (name + suffix, fresh id, no section) and the
    // cables among them; returns old id → new id.
    std::map<NodeID, NodeID> duplicateNodes(const std::vector<NodeID>& ids, std::string_view suffix);

    // Sections
    void addSection(const GraphSection& section);
    void updateSection(const SectionID& id, const std::function<void(GraphSection&)>& edit);
    void removeSection(const SectionID& id);
    void assignSection(const NodeID& node, const std::optional<SectionID>& section);

    // Cables
    bool canConnect(const NodeID& from, const NodeID& to) const;
    // Throws GraphError; checks, in order: both cards exist, direction, port,
    // duplicate, and (unless allowFeedback) a path back from `to` to `from`.
    void connect(const NodeID& from, const NodeID& to, std::int64_t port, bool allowFeedback);
    void removeConnection(const Connection& cable);
    std::optional<Connection> findConnection(const Connection& cable) const;
    void updateConnection(const Connection& cable, const std::function<void(Connection&)>& edit);
    bool isValidPort(const NodeID& to, std::int64_t port) const;

    // Feedback search
    std::string loopKey(const NodeID& id) const;
    // Breadth-first over loop keys; a shortest path in cables from start to
    // the first card with the goal's loop key.
    std::optional<std::vector<NodeID>> findPath(const NodeID& start, const NodeID& goal) const;
    bool wouldCreateLoop(const NodeID& from, const NodeID& to) const;

    // Activity
    bool isActive(const NodeID& id, const BundleIDSet& running) const;
    AudioGraph activeGraph(const BundleIDSet& running) const;

    // Mute switches
    UUID addMuteSwitch(const std::string& name);
    void removeMuteSwitch(const UUID& id);
    void renameMuteSwitch(const UUID& id, const std::string& name);
    void setMuteSwitchMember(const NodeID& node, const UUID& switchID, bool included);
    std::vector<NodeID> muteSwitchMembers(const UUID& switchID) const;
    bool isMuteSwitchOn(const UUID& switchID) const;

    // Cables compare by identity here, as everywhere.
    friend bool operator==(const AudioGraph&, const AudioGraph&) = default;
};

}  // namespace ostrel
