/*
 * Holds the edits and queries on the graph of cards, cables, sections and mute switches. Cables,
 * section membership and switch members refer to cards or sections by id, so a removal also clears
 * the ids that point at what is gone. New cables pass through the checks of connect, which uses
 * the path search to refuse loops, and activeGraph derives a reduced copy without touching the
 * original.
 */
#include "Ostrel/model/AudioGraph.hpp"

#include <algorithm>
#include <unordered_map>

namespace ostrel {

namespace {

bool hasSecondInput(const AudioNode& node) noexcept { return node.inputPortCount() == 2; }

// A UUID as two big-endian words: ordered like the UUID, compared without
// memcmp calls, which the feedback search would otherwise spend its time in.
struct IdKey {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
    explicit IdKey(const NodeID& id) noexcept {
        const auto& b = id.raw.bytes();
        // Shifting in from byte 0 leaves the first byte in the top bits, so the earliest differing
        // byte decides the comparison, as it would byte by byte.
        for (std::size_t i = 0; i < 8; ++i) {
            hi = (hi << 8) | b[i];
            lo = (lo << 8) | b[8 + i];
        }
    }
    friend bool operator<(const IdKey& a, const IdKey& b) noexcept {
        return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
    }
    friend bool operator==(const IdKey& a, const IdKey& b) noexcept = default;
};

}  // namespace

// ---- Cards ----------------------------------------------------------------

void AudioGraph::addNode(const AudioNode& node) { nodes.insert_or_assign(node.id, node); }

// The edit works on a copy, so one that throws leaves the stored card as it was. It must not
// remove this card from the graph, because the iterator is used again afterwards.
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
    // Cables at either end and switch memberships go with the card, so no id without a card stays
    // behind here.
    std::erase_if(connections, [&](const Connection& c) { return c.from == id || c.to == id; });
    for (auto& sw : muteSwitches) std::erase(sw.nodes, id);
}

// connect checks a cable only when it is added, but a later edit can change a card's direction or
// input count. This applies the same two tests to the cables already there; it does not look for
// loops.
void AudioGraph::dropInvalidConnections() {
    std::erase_if(connections, [&](const Connection& c) {
        return !(canConnect(c.from, c.to) && isValidPort(c.to, c.port));
    });
}

// Copies the cards first, then the cables with both ends among them. With A to B to C and ids {A,
// B}, the copies get a cable A' to B', while B to C has no counterpart. Unknown ids are skipped,
// and the copies belong to no section.
std::map<NodeID, NodeID> AudioGraph::duplicateNodes(const std::vector<NodeID>& ids, std::string_view suffix) {
    // The cable loop below inserts into `connections`, so it walks this snapshot instead of the
    // set it is changing.
    const std::set<Connection> before = connections;
    std::map<NodeID, NodeID> copies;
    for (const auto& old : ids) {
        auto it = nodes.find(old);
        if (it == nodes.end()) continue;
        AudioNode copy = it->second;
        copy.id = NodeID();
        copy.name += suffix;
        copy.sectionID.reset();
        // Recorded before the next line moves `copy` into the map.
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

// The cards of the section stay in the graph and only lose their membership.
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
    // A card that is neither pure input nor pure output can be at both ends. A cable from a card
    // to itself can therefore pass here; the loop search in connect is what refuses it.
    return f->second.direction != NodeDirection::output && t->second.direction != NodeDirection::input;
}

bool AudioGraph::isValidPort(const NodeID& to, std::int64_t port) const {
    auto t = nodes.find(to);
    if (t == nodes.end() || port < 0) return false;
    return port == 0 || (port == 1 && hasSecondInput(t->second));
}

// Each check throws before the insert, so a refused cable leaves the graph unchanged. The
// existence checks come first to report an unknown card as such, since canConnect would only
// return false for it.
void AudioGraph::connect(const NodeID& from, const NodeID& to, std::int64_t port, bool allowFeedback) {
    if (!nodes.contains(from)) throw GraphError::unknownNode(from);
    if (!nodes.contains(to)) throw GraphError::unknownNode(to);
    if (!canConnect(from, to)) throw GraphError::invalidDirection();
    if (!isValidPort(to, port)) throw GraphError::invalidPort();
    Connection cable(from, to, port);
    if (connections.contains(cable)) throw GraphError::duplicateConnection();
    if (!allowFeedback) {
        // The new cable closes a loop when its target already reaches its source. With A to B to C
        // present, connecting C to A finds [A, B, C], and appending A makes the reported path a
        // closed round.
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
    // Elements of a set are const, so the cable is taken out to be edited. It is absent from
    // `connections` while `edit` runs and goes back only if `edit` returns.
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
    // Cards of one virtual device share a key, so a loop can close through the device without a
    // cable between them. The UID is dereferenced unchecked: a virtualChannel card must have one.
    if (it != nodes.end() && it->second.kind == NodeKind::virtualChannel)
        return "dev:" + *it->second.effectiveDeviceUID();
    return "node:" + id.raw.text();
}

// Breadth-first, so the path found uses the fewest cables. Neighbours in it need not share a
// cable: if D1 and D2 are cards of one virtual device, with cables A to D1 and D2 to B, the path
// from A to B is [A, D1, B].
std::optional<std::vector<NodeID>> AudioGraph::findPath(const NodeID& start, const NodeID& goal) const {
    // The search runs on every move of a cable being drawn, so it works on
    // flat arrays: each id gets an index (cards in map order, then ids that
    // only cables or the arguments name), each index a vertex number (the
    // cards of one virtual device share one, as their loop keys do).
    std::vector<NodeID> ids;
    std::vector<IdKey> keys;  // of the cards, sorted since the map is
    std::vector<std::uint32_t> vertexOf;
    ids.reserve(nodes.size() + 2);
    keys.reserve(nodes.size());
    vertexOf.reserve(nodes.size() + 2);
    std::unordered_map<std::string, std::uint32_t> deviceVertex;
    std::uint32_t vertexCount = 0;
    for (const auto& [id, node] : nodes) {
        ids.push_back(id);
        keys.emplace_back(id);
        if (node.kind == NodeKind::virtualChannel) {
            auto [it, added] = deviceVertex.try_emplace(*node.effectiveDeviceUID(), vertexCount);
            if (added) ++vertexCount;
            vertexOf.push_back(it->second);
        } else {
            vertexOf.push_back(vertexCount++);
        }
    }
    std::unordered_map<NodeID, std::uint32_t> foreign;  // ids that are not in `nodes`
    // A card's position in `keys` equals its index in `ids`, because both were filled in the same
    // pass. Foreign ids are appended behind the cards and may add a vertex, so all lookups must be
    // done before the arrays below are sized by vertexCount.
    auto indexOf = [&](const NodeID& id) -> std::uint32_t {
        const IdKey key(id);
        auto it = std::lower_bound(keys.begin(), keys.end(), key);
        if (it != keys.end() && *it == key) return static_cast<std::uint32_t>(it - keys.begin());
        auto [f, added] = foreign.try_emplace(id, static_cast<std::uint32_t>(ids.size()));
        if (added) {
            ids.push_back(id);
            vertexOf.push_back(vertexCount++);
        }
        return f->second;
    };

    const std::uint32_t goalIndex = indexOf(goal);
    const std::uint32_t startIndex = indexOf(start);
    const std::uint32_t goalVertex = vertexOf[goalIndex];
    // Covers a card cabled to itself and two cards of one virtual device, where no cable needs to
    // be followed.
    if (vertexOf[startIndex] == goalVertex) return std::vector<NodeID>{start};

    // Cables as (source vertex, target index), grouped by source vertex in
    // the set's order: a counting sort keeps that order within each group.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cables;
    cables.reserve(connections.size());
    for (const auto& c : connections) {
        const std::uint32_t from = indexOf(c.from);
        const std::uint32_t to = indexOf(c.to);
        cables.emplace_back(vertexOf[from], to);
    }
    // Counts sit one slot higher so that the running sum turns them into start offsets. Three
    // cables from vertices 0, 2, 0 give counts [0, 2, 0, 1] and then [0, 2, 2, 3]: vertex 0 owns
    // targets 0 and 1, vertex 1 none, vertex 2 target 2.
    std::vector<std::uint32_t> first(vertexCount + 1, 0);
    for (const auto& [v, to] : cables) ++first[v + 1];
    for (std::size_t v = 0; v < vertexCount; ++v) first[v + 1] += first[v];
    std::vector<std::uint32_t> targets(cables.size());
    {
        // The write positions advance in a copy, since `first` is still needed as the group bounds
        // in the search.
        std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
        for (const auto& [v, to] : cables) targets[fill[v]++] = to;
    }

    constexpr std::uint32_t none = UINT32_MAX;
    std::vector<bool> visited(vertexCount, false);
    // Visits are marked per vertex but parents per id, so that the path names the card through
    // which a shared device was entered. The start keeps `none`, which ends the walk back.
    std::vector<std::uint32_t> parent(ids.size(), none);
    visited[vertexOf[startIndex]] = true;
    std::vector<std::uint32_t> queue{startIndex};
    // Entries stay in the queue and `read` moves on; an index survives the reallocation that
    // push_back may cause.
    for (std::size_t read = 0; read < queue.size(); ++read) {
        const std::uint32_t current = queue[read];
        const std::uint32_t v = vertexOf[current];
        for (std::uint32_t e = first[v]; e < first[v + 1]; ++e) {
            const std::uint32_t n = targets[e];
            const std::uint32_t k = vertexOf[n];
            if (visited[k]) continue;
            visited[k] = true;
            parent[n] = current;
            if (k == goalVertex) {
                std::vector<NodeID> path;
                // The walk runs from the end to the start, hence the reverse. The last entry may
                // be another card of the goal's device rather than the goal itself.
                for (std::uint32_t p = n; p != none; p = parent[p]) path.push_back(ids[p]);
                std::reverse(path.begin(), path.end());
                return path;
            }
            queue.push_back(n);
        }
    }
    return std::nullopt;
}

bool AudioGraph::wouldCreateLoop(const NodeID& from, const NodeID& to) const {
    // The arguments are swapped because the path must run from the cable's target back to its
    // source.
    return findPath(to, from).has_value();
}

// ---- Activity -------------------------------------------------------------

bool AudioGraph::isActive(const NodeID& id, const BundleIDSet& running) const {
    auto it = nodes.find(id);
    if (it == nodes.end()) return false;
    const AudioNode& node = it->second;
    if (node.boundAppBundleID && !running.contains(*node.boundAppBundleID)) return false;
    // The card's own binding and its section's must both be met. A section id not found in
    // `sections` puts no condition on the card.
    if (node.sectionID) {
        auto s = sections.find(*node.sectionID);
        if (s != sections.end() && s->second.boundAppBundleID && !running.contains(*s->second.boundAppBundleID))
            return false;
    }
    return true;
}

AudioGraph AudioGraph::activeGraph(const BundleIDSet& running) const {
    // One pass over the cables and switches for all removed cards together,
    // not one per card.
    std::set<NodeID> inactive;
    for (const auto& [id, node] : nodes)
        if (!isActive(id, running)) inactive.insert(id);
    AudioGraph copy = *this;
    if (inactive.empty()) return copy;
    for (const NodeID& id : inactive) copy.nodes.erase(id);
    std::erase_if(copy.connections,
                  [&](const Connection& c) { return inactive.count(c.from) != 0 || inactive.count(c.to) != 0; });
    // A switch that loses its last member stays in the copy and then reads as off.
    for (auto& sw : copy.muteSwitches)
        std::erase_if(sw.nodes, [&](const NodeID& n) { return inactive.count(n) != 0; });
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
    // Erasing first keeps a card from being listed twice. Including a member again moves it to the
    // end: [A, B] with A becomes [B, A].
    std::erase(it->nodes, node);
    if (included) it->nodes.push_back(node);
}

std::vector<NodeID> AudioGraph::muteSwitchMembers(const UUID& switchID) const {
    auto it = std::find_if(muteSwitches.begin(), muteSwitches.end(),
                           [&](const MuteSwitch& sw) { return sw.id == switchID; });
    std::vector<NodeID> members;
    if (it == muteSwitches.end()) return members;
    // Ids without a card are left out, which lets isMuteSwitchOn use nodes.at on the result
    // without it throwing.
    for (const auto& n : it->nodes)
        if (nodes.contains(n)) members.push_back(n);
    return members;
}

bool AudioGraph::isMuteSwitchOn(const UUID& switchID) const {
    const auto members = muteSwitchMembers(switchID);
    // all_of is true for an empty range, so without this test a switch with no members would read
    // as on.
    if (members.empty()) return false;
    return std::all_of(members.begin(), members.end(), [&](const NodeID& n) { return nodes.at(n).muted; });
}

}  // namespace ostrel
