// Cables, sections and the two drags the canvas hands to the model: moving
// a card (with the cable it would be spliced into) and drawing a cable out
// of an output port.
#include <QStringList>

#include "app/model/AppSettings.hpp"
#include "app/model/FiniteValues.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/geometry/CanvasGeometry.hpp"
#include "app/model/geometry/HitTests.hpp"
#include "app/model/geometry/Placement.hpp"

namespace velorin {

using ostrel::Connection;
using ostrel::Point;

namespace {

// Where a dragged card probes for a cable: the middle of its port row.
constexpr Point kSpliceProbe{100, 30};

}  // namespace

// ---- moving cards

void GraphModel::moveNode(const NodeID& card, Point proposed) {
    // The write below goes straight into the map, so this guard is what keeps NaN and infinity out
    // of it; a refused move emits nothing and leaves the splice target alone.
    if (!isFinite(proposed)) return;
    // Every pointer move of a drag lands here: the one entry is written in
    // place (it is finite, so the document still encodes) rather than
    // through a checked copy of the whole map.
    positions_[card] = geometry::placeCard(proposed, snapToGrid_);
    emit positionsChanged();
    // Comes after the write because the probe is taken from the stored position, which may have
    // been snapped, and not from the pointer.
    updateSpliceTarget(card);
}

// A card qualifies as a processor with no cable at either end. One existing cable, in or out, is
// enough to rule it out; so is a card the graph does not know.
bool GraphModel::canSplice(const NodeID& card) const {
    const auto it = graph_.nodes.find(card);
    if (it == graph_.nodes.end() || it->second.kind != ostrel::NodeKind::processor) return false;
    for (const auto& cable : graph_.connections)
        if (cable.from == card || cable.to == card) return false;
    return true;
}

// Tests one point, the card's corner plus the probe offset: a card at (200, 80) looks for a cable
// at (300, 110). A card that cannot be spliced or has no position leaves the candidate empty,
// which also clears a target found earlier in the drag.
void GraphModel::updateSpliceTarget(const NodeID& card) {
    std::optional<Connection> candidate;
    const auto at = positions_.find(card);
    if (canSplice(card) && at != positions_.end())
        candidate = cableAt({at->second.x + kSpliceProbe.x, at->second.y + kSpliceProbe.y}, geometry::cableHitTolerance);
    // Set on a change alone, so dragging along the same cable does not set the same target again
    // on every pointer move.
    if (candidate != spliceTarget_) setSpliceTarget(candidate);
}

// The order matters: splicing may recentre the card, so section membership has to be worked out
// afterwards from the final position, and the save comes last to take in the origin shift too.
void GraphModel::finishMove(const NodeID& card) {
    if (spliceTarget_ && canSplice(card)) splice(card, *spliceTarget_);
    // Must stay behind the splice, which holds a reference into spliceTarget_ and reads it until
    // it has recentred the card.
    setSpliceTarget(std::nullopt);
    updateSectionMembership();
    normalizeOrigin();
    save();
}

// ---- deleting

void GraphModel::deleteSelection() {
    // One call deletes one thing: a selected cable wins over a card, and a card over a section.
    if (selectedCable_) deleteCable(*selectedCable_);
    else if (selection_) deleteNode(*selection_);
    else if (selectedSection_) deleteSection(*selectedSection_);
}

void GraphModel::deleteCable(const Connection& cable) {
    changeGraph([&](ostrel::AudioGraph& g) { g.removeConnection(cable); });
    // Needed after the removal, since the deleted cable may be the selected one. Called from
    // deleteSelection, the parameter refers into selectedCable_, so it must not be read past this
    // point.
    clearStaleSelection();
    save();
    scheduleRestart();
}

void GraphModel::deleteSection(const SectionID& section) {
    changeGraph([&](ostrel::AudioGraph& g) { g.removeSection(section); });
    // Frames live in their own map beside the graph, so removing the section there does not remove
    // its rectangle.
    if (sectionFrames_.count(section)) editSectionFrames([&](SectionFrames& f) { f.erase(section); });
    clearStaleSelection();
    save();
    scheduleRestart();
}

// ---- drawing a cable

void GraphModel::updatePendingCable(const NodeID& source, Point pointer) {
    // Worked out afresh for each pointer position. The feedback flag is for showing the pending
    // cable; commitPendingCable does not read it and leaves the decision to connect.
    const geometry::PendingTarget hit = geometry::pendingTarget(graph_, positions_, selection_, source, pointer);
    setPending(PendingCable{source, pointer, hit.target, hit.port, hit.wouldFeedback});
}

void GraphModel::commitPendingCable() {
    // A local copy, so the references handed to connect do not point into pending_ while the graph
    // changes and signals go out.
    const std::optional<PendingCable> released = pending_;
    if (released && released->target) connect(released->from, *released->target, released->targetPort);
    // Cleared on every outcome: connected, refused, or let go where there is no target.
    setPending(std::nullopt);
}

// The graph itself decides by throwing. A feedback loop is explained to the user, any other
// GraphError ends quietly, and in both cases the signal, save and restart at the end are skipped.
void GraphModel::connect(const NodeID& from, const NodeID& to, std::int64_t port) {
    const bool allowFeedback = settings_->flag(AppSettings::Flag::allowFeedback);
    try {
        graph_.connect(from, to, port, allowFeedback);
    } catch (const ostrel::GraphError& error) {
        if (error.kind() != ostrel::GraphError::Kind::feedbackLoop) return;
        QStringList names;
        // The cards on the loop are shown by name in path order, so A, B and C read "A → B → C".
        for (const NodeID& id : error.path()) names << nodeName(id);
        setFeedbackMessage(tr("Rückkopplung: %1\n\nDas Kabel wurde nicht gesetzt. In den Einstellungen (Strg+,) kannst "
                              "du die Prüfung ausschalten – das ist meist nicht sinnvoll.")
                               .arg(names.join(QStringLiteral(" → "))));
        return;
    }
    // graph_ was changed directly here and not through changeGraph, so the signal has to be sent
    // by hand.
    emit graphChanged();
    save();
    scheduleRestart();
}

// ---- cable volume, mute and colour

void GraphModel::setCableGain(const Connection& cable, double gainDB) {
    // Refuses NaN and infinity before they reach either the graph or the engine.
    if (!isFinite(gainDB)) return;
    changeGraph([&](ostrel::AudioGraph& g) { g.updateConnection(cable, [&](Connection& c) { c.gainDB = gainDB; }); });
    // Read back from the graph because the engine call takes gain and mute together: the new gain
    // travels with the stored mute state. A cable that is not in the graph sends nothing.
    if (const auto stored = graph_.findConnection(cable)) engine_->setLinkGain(*stored, stored->gainDB, stored->muted);
    scheduleSave();
}

void GraphModel::toggleCableMute(const Connection& cable) {
    // Flips the stored flag, not the one in the parameter, so a caller holding an outdated copy of
    // the cable still toggles correctly.
    changeGraph([&](ostrel::AudioGraph& g) { g.updateConnection(cable, [](Connection& c) { c.muted = !c.muted; }); });
    if (const auto stored = graph_.findConnection(cable)) engine_->setLinkGain(*stored, stored->gainDB, stored->muted);
    save();
}

void GraphModel::setCableColor(const Connection& cable, std::optional<std::int64_t> colorIndex) {
    // An empty index is stored as it is. Colour does not concern the engine, so there is neither a
    // live update nor a restart.
    changeGraph([&](ostrel::AudioGraph& g) { g.updateConnection(cable, [&](Connection& c) { c.colorIndex = colorIndex; }); });
    save();
}

// True when the cable ends at something other than a working processor: a device or channel card,
// or a processor card without settings. A target missing from the graph gives false.
bool GraphModel::isEndpointCable(const Connection& cable) const {
    const auto target = graph_.nodes.find(cable.to);
    if (target == graph_.nodes.end()) return false;
    return target->second.kind != ostrel::NodeKind::processor || !target->second.processor;
}

bool GraphModel::cableSortsBefore(const Connection& a, const Connection& b) const {
    // Plain code-point order of the UTF-8 names, not a localised comparison.
    const std::string ta = nodeName(a.to).toStdString();
    const std::string tb = nodeName(b.to).toStdString();
    // Target name first, source name second. By code point "Zoo" sorts before "apple", as Z is
    // 0x5A and a is 0x61. Two cables whose names match at both ends come out as neither before the
    // other.
    if (ta != tb) return ta < tb;
    return nodeName(a.from).toStdString() < nodeName(b.from).toStdString();
}

// ---- sections

void GraphModel::updateSection(const SectionID& section, const std::function<void(ostrel::GraphSection&)>& edit) {
    updateGraph([&](ostrel::AudioGraph& g) { g.updateSection(section, edit); });
    save();
    scheduleRestart();
}

// Moves the frame and its cards by one offset. A frame going from (100, 100) to (140, 90) gives dx
// 40 and dy -10, so a member at (150, 130) lands on (190, 120).
void GraphModel::moveSection(const SectionID& section, Point proposedOrigin) {
    const auto frame = sectionFrames_.find(section);
    if (frame == sectionFrames_.end() || !isFinite(proposedOrigin)) return;
    const Point origin = geometry::sectionOrigin(proposedOrigin, snapToGrid_);
    // Taken before the frame is edited; afterwards the difference would be zero and the cards
    // would stay behind.
    const double dx = origin.x - frame->second.origin.x;
    const double dy = origin.y - frame->second.origin.y;
    // With snapping, many small pointer steps end on the same origin; these change nothing.
    if (dx == 0 && dy == 0) return;
    editSectionFrames([&](SectionFrames& f) { f[section].origin = origin; });
    std::vector<NodeID> members;
    // Members are chosen by their stored section, not by lying inside the frame. Cards without a
    // position are left out, as p[id] would otherwise create one.
    for (const auto& [id, node] : graph_.nodes)
        if (node.sectionID == section && positions_.count(id)) members.push_back(id);
    if (members.empty()) return;
    editPositions([&](Positions& p) {
        // The cards are not snapped one by one, which would shift them against each other; only
        // the frame's origin is.
        for (const NodeID& id : members) p[id] = Point{p[id].x + dx, p[id].y + dy};
    });
}

void GraphModel::resizeSection(const SectionID& section, ostrel::Size proposedSize) {
    // An unknown section must stop here, because f[section] below would create a frame for it.
    if (!sectionFrames_.count(section) || !isFinite(proposedSize)) return;
    const ostrel::Size size = geometry::sectionSize(proposedSize, snapToGrid_);
    editSectionFrames([&](SectionFrames& f) { f[section].size = size; });
}

bool GraphModel::sectionContains(const std::pair<const SectionID, ostrel::Rect>& entry, Point point) const {
    // A frame counts only while its section is in the graph, so a leftover rectangle contains
    // nothing.
    return graph_.sections.count(entry.first) && geometry::containsHalfOpen(entry.second, point);
}

}  // namespace velorin
