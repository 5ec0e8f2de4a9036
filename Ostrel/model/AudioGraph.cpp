#include "Ostrel/model/AudioGraph.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace ostrel {

namespace {

bool hasSecondInput(const AudioNode& node) noexcept { return node.inputPortCount() == 2; }

}  // namespace

// ---- Cards ----------------------------------------------------------------

void AudioGraph::addNode(const AudioNode& node) { nodes.insert_or_assign(node.id, node); }

void AudioGraph::updateNode(const NodeID& id, const std::function<void(AudioNode&)>& edit) {
    auto it = nodes.find(id);
    if (it == nodes.end()) return;
    AudioNode copy = it->second;
    edit(copy);
    copy.id = id;  // the map key and the card's own id stay one
    it->second = std::move(copy);
}

void AudioGraph::removeNode(const NodeID& id) {
    nodes.erase(id);
    std::erase_if(connections, [&](const Connection& c) { return c.from == id || c.to == id; });
    for (auto& sw : muteSwitches) std::erase(sw.nodes, id);
}

void AudioGraph::dropInvalidConnections() {
    std::erase_if(connections, [&](const Connection& c) {
        return !(canConnect(c.from, c.to) && isValidPort(c.to, c.port));
    });
}

std::map<NodeID, NodeID> AudioGraph::duplicateNodes(const std::vector<NodeID>& ids, std::string_view suffix) {
    const std::set<Connection> before = connections;
    std::map<NodeID, NodeID> copies;
    for (const auto& old : ids) {
        auto it = nodes.find(old);
        if (it == nodes.end()) continue;
        AudioNode copy = it->second;
        copy.id = NodeID();
        copy.name += suffix;
        copy.sectionID.reset();
        copies.insert_or_assign(old, copy.id);
        nodes.insert_or_assign(copy.id, std::move(copy));
    }
    for (const auto& c : before) {
        auto from = copies.find(c.from);
        auto to = copies.find(c.to);
        if (from == copies.end() || to == copies.end()) continue;
        connections.insert(Connection(from->second, to->second, c.port));
    }
    return copies;
}

// ---- Sections -------------------------------------------------------------

void AudioGraph::addSection(const GraphSection& section) { sections.insert_or_assign(section.id, section); }

void AudioGraph::updateSection(const SectionID& id, const std::function<void(GraphSection&)>& edit) {
    auto it = sections.find(id);
    if (it == sections.end()) return;
    GraphSection copy = it->second;
    edit(copy);
    copy.id = id;
    it->second = std::move(copy);
}

void AudioGraph::removeSection(const SectionID& id) {
    sections.erase(id);
    for (auto& [nid, node] : nodes)
        if (node.sectionID == id) node.sectionID.reset();
}

void AudioGraph::assignSection(const NodeID& node, const std::optional<SectionID>& section) {
    auto it = nodes.find(node);
    if (it == nodes.end()) return;
    if (it->second.sectionID != section) it->second.sectionID = section;
}

// ---- Cables ---------------------------------------------------------------

bool AudioGraph::canConnect(const NodeID& from, const NodeID& to) const {
    auto f = nodes.find(from);
    auto t = nodes.find(to);
    if (f == nodes.end() || t == nodes.end()) return false;
    return f->second.direction != NodeDirection::output && t->second.direction != NodeDirection::input;
}

bool AudioGraph::isValidPort(const NodeID& to, std::int64_t port) const {
    auto t = nodes.find(to);
    if (t == nodes.end() || port < 0) return false;
    return port == 0 || (port == 1 && hasSecondInput(t->second));
}

void AudioGraph::connect(const NodeID& from, const NodeID& to, std::int64_t port, bool allowFeedback) {
    if (!nodes.contains(from)) throw GraphError::unknownNode(from);
    if (!nodes.contains(to)) throw GraphError::unknownNode(to);
    if (!canConnect(from, to)) throw GraphError::invalidDirection();
    if (!isValidPort(to, port)) throw GraphError::invalidPort();
    Connection cable(from, to, port);
    if (connections.contains(cable)) throw GraphError::duplicateConnection();
    if (!allowFeedback) {
        if (auto path = findPath(to, from)) {
            path->push_back(to);
            throw GraphError::feedbackLoop(std::move(*path));
        }
    }
    connections.insert(cable);
}

void AudioGraph::removeConnection(const Connection& cable) { connections.erase(cable); }

std::optional<Connection> AudioGraph::findConnection(const Connection& cable) const {
    auto it = connections.find(cable);
    if (it == connections.end()) return std::nullopt;
    return *it;
}

void AudioGraph::updateConnection(const Connection& cable, const std::function<void(Connection&)>& edit) {
    auto handle = connections.extract(cable);
    if (handle.empty()) return;
    const Connection key = handle.value();
    edit(handle.value());
    // The identity stays; only the attributes may change.
    Connection& edited = handle.value();
    edited.from = key.from;
    edited.to = key.to;
    edited.port = key.port;
    connections.insert(std::move(handle));
}

// ---- Feedback search ------------------------------------------------------

std::string AudioGraph::loopKey(const NodeID& id) const {
    auto it = nodes.find(id);
    if (it != nodes.end() && it->second.kind == NodeKind::virtualChannel)
        return "dev:" + *it->second.effectiveDeviceUID();
    return "node:" + id.raw.text();
}

std::optional<std::vector<NodeID>> AudioGraph::findPath(const NodeID& start, const NodeID& goal) const {
    const std::string goalKey = loopKey(goal);
    const std::string startKey = loopKey(start);
    if (startKey == goalKey) return std::vector<NodeID>{start};

    // Successors by the loop key of each cable's source, in the set's order.
    // Built once per search so each step costs its out-degree, not all cables.
    std::unordered_map<NodeID, std::string> keys;
    auto keyOf = [&](const NodeID& id) -> const std::string& {
        auto it = keys.find(id);
        if (it == keys.end()) it = keys.emplace(id, loopKey(id)).first;
        return it->second;
    };
    std::unordered_map<std::string, std::vector<NodeID>> successors;
    for (const auto& c : connections) successors[keyOf(c.from)].push_back(c.to);

    std::unordered_set<std::string> visited{startKey};
    std::unordered_map<NodeID, NodeID> parent;
    std::vector<NodeID> queue{start};
    for (std::size_t read = 0; read < queue.size(); ++read) {
        const NodeID current = queue[read];
        auto next = successors.find(keyOf(current));
        if (next == successors.end()) continue;
        for (const auto& n : next->second) {
            const std::string& k = keyOf(n);
            if (!visited.insert(k).second) continue;
            parent.insert_or_assign(n, current);
            if (k == goalKey) {
                std::vector<NodeID> path{n};
                for (auto p = parent.find(n); p != parent.end(); p = parent.find(p->second))
                    path.push_back(p->second);
                std::reverse(path.begin(), path.end());
                return path;
            }
            queue.push_back(n);
        }
    }
    return std::nullopt;
}

bool AudioGraph::wouldCreateLoop(const NodeID& from, const NodeID& to) const {
    return findPath(to, from).has_value();
}

// ---- Activity -------------------------------------------------------------

bool AudioGraph::isActive(const NodeID& id, const BundleIDSet& running) const {
    auto it = nodes.find(id);
    if (it == nodes.end()) return false;
    const AudioNode& node = it->second;
    if (node.boundAppBundleID && !running.contains(*node.boundAppBundleID)) return false;
    if (node.sectionID) {
        auto s = sections.find(*node.sectionID);
        if (s != sections.end() && s->second.boundAppBundleID && !running.contains(*s->second.boundAppBundleID))
            return false;
    }
    return true;
}

AudioGraph AudioGraph::activeGraph(const BundleIDSet& running) const {
    AudioGraph copy = *this;
    for (const auto& [id, node] : nodes)
        if (!isActive(id, running)) copy.removeNode(id);
    return copy;
}

// ---- Mute switches --------------------------------------------------------

UUID AudioGraph::addMuteSwitch(const std::string& name) {
    MuteSwitch sw{UUID::random(), name, {}};
    muteSwitches.push_back(sw);
    return sw.id;
}

void AudioGraph::removeMuteSwitch(const UUID& id) {
    std::erase_if(muteSwitches, [&](const MuteSwitch& sw) { return sw.id == id; });
}

void AudioGraph::renameMuteSwitch(const UUID& id, const std::string& name) {
    auto it = std::find_if(muteSwitches.begin(), muteSwitches.end(), [&](const MuteSwitch& sw) { return sw.id == id; });
    if (it != muteSwitches.end()) it->name = name;
}

void AudioGraph::setMuteSwitchMember(const NodeID& node, const UUID& switchID, bool included) {
    if (!nodes.contains(node)) return;
    auto it = std::find_if(muteSwitches.begin(), muteSwitches.end(),
                           [&](const MuteSwitch& sw) { return sw.id == switchID; });
    if (it == muteSwitches.end()) return;
    std::erase(it->nodes, node);
    if (included) it->nodes.push_back(node);
}

std::vector<NodeID> AudioGraph::muteSwitchMembers(const UUID& switchID) const {
    auto it = std::find_if(muteSwitches.begin(), muteSwitches.end(),
                           [&](const MuteSwitch& sw) { return sw.id == switchID; });
    std::vector<NodeID> members;
    if (it == muteSwitches.end()) return members;
    for (const auto& n : it->nodes)
        if (nodes.contains(n)) members.push_back(n);
    return members;
}

bool AudioGraph::isMuteSwitchOn(const UUID& switchID) const {
    const auto members = muteSwitchMembers(switchID);
    if (members.empty()) return false;
    return std::all_of(members.begin(), members.end(), [&](const NodeID& n) { return nodes.at(n).muted; });
}

}  // namespace ostrel
