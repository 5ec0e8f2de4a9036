// Card editing: adding from the palette, splicing into a cable, the generic
// card edit with devices, fallbacks and processor settings, copying,
// duplicating and deleting cards and sections.
#include <algorithm>

#include "Ostrel/live/LiveParamsSettings.hpp"
#include "Ostrel/devices/AudioDevices.hpp"
#include "app/model/FiniteValues.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/geometry/CanvasGeometry.hpp"
#include "app/model/geometry/Placement.hpp"

namespace velorin {

using ostrel::AudioNode;
using ostrel::Connection;
using ostrel::NodeDirection;
using ostrel::NodeKind;
using ostrel::Point;

// Drops only selections whose object has left the graph, so it has to run after the removal.
// effectsTarget_ is not handled here because currentEffectsTarget checks it on each read.
void GraphModel::clearStaleSelection() {
    if (selection_ && !graph_.nodes.count(*selection_)) setSelection(std::nullopt);
    if (selectedSection_ && !graph_.sections.count(*selectedSection_)) setSelectedSection(std::nullopt);
    if (selectedCable_ && !graph_.connections.count(*selectedCable_)) setSelectedCable(std::nullopt);
}

// The card must have an effective device UID, as it is read without a check. A DriverError is
// swallowed, so a rename stands in the document even when the driver cannot be told.
void GraphModel::announceChannel(const AudioNode& card) const {
    try {
        driver_.createChannel(QString::fromStdString(*card.effectiveDeviceUID()), QString::fromStdString(card.name), 2);
    } catch (const DriverError&) {
        // A missing driver hears of the channel at the next engine start.
    }
}

// ---- adding

void GraphModel::addItem(const PaletteItem& item, std::optional<Point> point) {
    // Refused before anything has been created. A missing point is valid and means the place is
    // chosen automatically.
    if (point && !isFinite(*point)) return;
    const PaletteItem::NodeAction* action = item.nodeAction();
    // An item without a node action stands for a section. Without a drop point its centre is
    // derived from the bottom edge of the present content.
    if (!action) {
        addSection(point ? *point : geometry::buttonSectionCentre(contentBottom()));
        return;
    }
    // From here on there are two points: the corner where the card is placed and the drop point
    // itself, which is what looks for a cable below.
    const Point corner = point ? geometry::dropCorner(*point) : autoPlacePoint();
    std::string name = paletteText(item.nodeNameKey).toStdString();
    std::optional<std::string> uid;
    // Only hardware cards start with a device, the system default for their direction. If that
    // device is in the list its name replaces the palette text; otherwise the palette text stays.
    if (action->kind == NodeKind::hardwareDevice) {
        uid = action->direction == NodeDirection::input ? ostrel::AudioDevices::defaultInputUID()
                                                        : ostrel::AudioDevices::defaultOutputUID();
        if (auto known = deviceName(uid)) name = *known;
    }
    AudioNode card(ostrel::NodeID(), name, action->kind, action->direction, std::nullopt, action->processor, uid);
    changeGraph([&](ostrel::AudioGraph& g) { g.addNode(card); });
    // Placed after the card exists in the graph, under the same id, and before section membership
    // is worked out from positions.
    editPositions([&](Positions& p) { p[card.id] = geometry::placeCard(corner, snapToGrid_); });

    updateSectionMembership();
    normalizeOrigin();
    selectNode(card.id);
    save();
    // Only a processor dropped at a point can be spliced. An item added without a point stays
    // unconnected wherever it lands.
    if (point && action->kind == NodeKind::processor)
        if (auto cable = cableAt(*point, geometry::cableHitTolerance)) splice(card.id, *cable);
    // Cleared whether or not a cable was found, so none stays marked as a target.
    setSpliceTarget(std::nullopt);
    scheduleRestart();
}

void GraphModel::addSection(Point centre) {
    ostrel::GraphSection section{ostrel::SectionID(), tr("Neuer Abschnitt").toStdString(), std::nullopt, std::nullopt};
    const ostrel::Rect frame = geometry::newSectionFrame(centre);
    // Checks the finished frame and not just the centre, as the arithmetic on a huge finite centre
    // could still overflow. Nothing has been changed yet at this point.
    if (!isFinite(frame)) return;
    changeGraph([&](ostrel::AudioGraph& g) { g.addSection(section); });
    editSectionFrames([&](SectionFrames& f) { f[section.id] = frame; });
    // Needs the new frame in place, so that cards already lying under it are taken into account.
    updateSectionMembership();
    setSelectedSection(section.id);
    setSelection(std::nullopt);
    setSelectedCable(std::nullopt);
    // Asks the view to show the frame with a margin around it. The fresh id keeps this request
    // distinct from an earlier one for the same rectangle.
    setRevealRequest(RevealRequest{ostrel::UUID::random(), geometry::grown(frame, geometry::revealMargin), false});
    save();
}

// Replaces one cable by two with the card in between. Position and selection are touched only once
// the graph has accepted both.
void GraphModel::splice(const NodeID& card, const Connection& cable) {
    const auto node = graph_.nodes.find(card);
    if (node == graph_.nodes.end() || node->second.kind != NodeKind::processor) return;
    // Worked on a copy: a refused splice leaves the patch exactly as it was,
    // the cable with its volume, mute state and colour included.
    ostrel::AudioGraph next = graph_;
    next.removeConnection(cable);
    try {
        // A cable from A to port 1 of B becomes A to port 0 of the card and the card to port 1 of
        // B. Feedback is passed as false both times, so a splice that closes a loop is refused
        // even if the settings allow loops.
        next.connect(cable.from, card, 0, false);
        next.connect(card, cable.to, cable.port, false);
    } catch (const ostrel::GraphError&) {
        return;
    }
    // The iterator found at the top points into the old node map and must not be used after this
    // line.
    graph_ = std::move(next);
    emit graphChanged();
    // The replaced cable may have been the selected one, and it no longer exists.
    clearStaleSelection();

    const auto source = positions_.find(cable.from);
    const auto target = positions_.find(cable.to);
    const auto own = positions_.find(card);
    // Recentring needs the positions of both neighbours and of the card. If one is missing, or no
    // better place is offered, the card stays where it is.
    if (source != positions_.end() && target != positions_.end() && own != positions_.end())
        if (auto between = geometry::spliceRecentre(source->second, target->second, own->second, snapToGrid_))
            editPositions([&](Positions& p) { p[card] = *between; });
    save();
    scheduleRestart();
}

// ---- the generic edit

bool GraphModel::editNode(const NodeID& card, const std::function<void(AudioNode&)>& edit) {
    // The result says whether the card exists, not whether the edit took effect. Saving and
    // restarting are left to the caller, which lets setDevice edit several cards and do both once.
    const auto found = graph_.nodes.find(card);
    if (found == graph_.nodes.end()) {
        emit graphChanged();  // an in-place change notifies even when it changes nothing
        return false;
    }
    // A real copy: the edit changes the stored card, and the port and name comparisons below need
    // its earlier state.
    const AudioNode before = found->second;
    const bool accepted = updateGraph([&](ostrel::AudioGraph& g) {
        g.updateNode(card, edit);
        const AudioNode& after = g.nodes.at(card);
        // A card that lost a port (another direction, or a processor kind
        // with one input instead of two) keeps no cable the graph would refuse.
        if (after.direction != before.direction || after.inputPortCount() != before.inputPortCount())
            g.dropInvalidConnections();
    });
    // A refused edit still returns true, because the card is there. Selection and driver are left
    // alone, as nothing has changed.
    if (!accepted) return true;
    clearStaleSelection();
    const AudioNode& after = graph_.nodes.at(card);
    // Only a channel card without a device UID of its own stands for the channel itself, so only
    // its rename is passed on to the driver.
    if (after.kind == NodeKind::virtualChannel && !after.deviceUID && after.name != before.name) announceChannel(after);
    return true;
}

void GraphModel::updateNode(const NodeID& card, const std::function<void(AudioNode&)>& edit) {
    const bool exists = editNode(card, edit);
    // Saves even for an unknown card, while the restart needs a card that exists.
    save();
    if (exists) scheduleRestart();
}

// Shared means another hardware card with the same device and the same direction. An input card
// and an output card on one device do not count.
bool GraphModel::isDeviceShared(const NodeID& card) const {
    const auto it = graph_.nodes.find(card);
    if (it == graph_.nodes.end() || it->second.kind != NodeKind::hardwareDevice || !it->second.deviceUID) return false;
    for (const auto& [id, other] : graph_.nodes)
        if (id != card && other.kind == NodeKind::hardwareDevice && other.direction == it->second.direction &&
            other.deviceUID == it->second.deviceUID)
            return true;
    return false;
}

void GraphModel::setDevice(const NodeID& card, std::optional<std::string> uid) {
    const auto it = graph_.nodes.find(card);
    if (it == graph_.nodes.end()) return;
    const AudioNode& chosen = it->second;
    // The targets are collected before the first edit, since each edit changes the device UID they
    // are matched against. With three input cards and one output card on the same device, a choice
    // on one input reaches the three inputs. A card without a device changes alone, even with
    // swapDeviceForAll_ set.
    std::vector<NodeID> targets{card};
    if (swapDeviceForAll_ && chosen.deviceUID)
        for (const auto& [id, other] : graph_.nodes)
            if (id != card && other.kind == NodeKind::hardwareDevice && other.direction == chosen.direction &&
                other.deviceUID == chosen.deviceUID)
                targets.push_back(id);
    // Looked up once for all targets. It is empty when the device is being removed or is not in
    // the list.
    const std::optional<std::string> newName = deviceName(uid);
    // One choice is one edit: one save, one undo step, one restart.
    for (const NodeID& id : targets)
        editNode(id, [&](AudioNode& n) { assignDevice(n, uid, n.name, newName); });
    save();
    scheduleRestart();
}

// In setDevice, cardName refers to the name of the very card being changed. The remembered device
// must therefore be built before the name is overwritten at the end.
void GraphModel::assignDevice(AudioNode& card, const std::optional<std::string>& uid, const std::string& cardName,
                              const std::optional<std::string>& newDeviceName) const {
    if (uid) {
        // Choosing a device makes the remembered one obsolete. When the card had none and gets
        // none, lastDevice stays as it was, so clearing twice does not lose it.
        card.lastDevice.reset();
    } else if (card.deviceUID) {
        const std::string& old = *card.deviceUID;
        // Tries the device list, then the card's name, then the UID. For UID "x7", missing from
        // the list, on a card named "Mic" it remembers "x7" with "Mic"; with an empty card name it
        // remembers "x7" with "x7".
        std::string remembered = deviceName(old).value_or(cardName);
        if (remembered.empty()) remembered = old;
        card.lastDevice = ostrel::DeviceRef{old, remembered};
    }
    // Must follow the block above, where old is a reference into this same field.
    card.deviceUID = uid;
    // Without a known device name the card keeps the name it has.
    if (newDeviceName) card.name = *newDeviceName;
}

void GraphModel::addFallbackDevice(AudioNode& card, const ostrel::DeviceRef& device) {
    // Compared by UID alone: a device already in the list keeps its place and its stored name,
    // even if it is offered again under another name.
    const bool known = std::any_of(card.fallbackDevices.begin(), card.fallbackDevices.end(),
                                   [&](const ostrel::DeviceRef& d) { return d.uid == device.uid; });
    if (!known) card.fallbackDevices.push_back(device);
}

void GraphModel::removeFallbackDevice(AudioNode& card, std::int64_t index) {
    // An index outside the list, negative ones included, is ignored.
    if (index >= 0 && index < std::int64_t(card.fallbackDevices.size()))
        card.fallbackDevices.erase(card.fallbackDevices.begin() + index);
}

// Exchanges two entries rather than shifting those between them. In A, B, C, index 2 with offset
// -1 gives A, C, B, and index 0 with offset 2 gives C, B, A. If either place is outside the list,
// nothing happens.
void GraphModel::moveFallbackDevice(AudioNode& card, std::int64_t index, std::int64_t offset) {
    const std::int64_t count = std::int64_t(card.fallbackDevices.size());
    const std::int64_t other = index + offset;
    if (index >= 0 && index < count && other >= 0 && other < count)
        std::swap(card.fallbackDevices[std::size_t(index)], card.fallbackDevices[std::size_t(other)]);
}

void GraphModel::setProcessor(const NodeID& card, std::optional<ostrel::ProcessorSettings> settings) {
    // Empty settings are allowed and take the processor off the card; settings with a value that
    // is not finite are refused.
    if (settings && !isFinite(*settings)) return;
    const auto it = graph_.nodes.find(card);
    // The engine retunes a running processor only within one kind; any
    // other change rebuilds its plan.
    const bool live = it != graph_.nodes.end() && it->second.processor && settings &&
                      ostrel::isSameKind(*it->second.processor, *settings) && engineRunning_ &&
                      engine_->updateLiveParams(card, *settings);
    // The engine call stands last in the condition above because it already applies the settings,
    // and must not run unless all the other checks hold. If it succeeded, the graph only has to
    // follow. Otherwise editNode also drops cables that no longer fit, and a restart is due.
    if (live) {
        changeGraph([&](ostrel::AudioGraph& g) { g.updateNode(card, [&](AudioNode& n) { n.processor = settings; }); });
    } else if (editNode(card, [&](AudioNode& n) { n.processor = settings; })) {
        scheduleRestart();
    }
    // A parameter slider calls this on every step: one write and one undo
    // step after the last of them.
    scheduleSave();
}

// ---- copies

bool GraphModel::canCopyAsInput(const AudioNode& card) {
    // Virtual channels qualify in either direction, hardware cards unless they are pure outputs,
    // and processors not at all.
    return card.kind == NodeKind::virtualChannel ||
           (card.kind == NodeKind::hardwareDevice && card.direction != NodeDirection::output);
}

void GraphModel::copyAsInput(const NodeID& card) {
    const auto it = graph_.nodes.find(card);
    if (it == graph_.nodes.end() || !canCopyAsInput(it->second)) return;
    const auto device = it->second.effectiveDeviceUID();
    if (!device) return;
    // The copy carries the source's effective UID as a device UID of its own. For a virtual
    // channel this means that renaming or deleting the copy does not touch the channel in the
    // driver, because editNode and deleteNode do that only for cards without one.
    AudioNode copy(ostrel::NodeID(), tr("Kopie von %1").arg(QString::fromStdString(it->second.name)).toStdString(),
                   it->second.kind, NodeDirection::input, std::nullopt, std::nullopt, device);
    const auto origin = positions_.find(card);
    // A source card without a position counts as lying at the origin, so the copy still gets a
    // place.
    const Point base = origin != positions_.end() ? origin->second : Point{0, 0};
    const Point at{base.x + geometry::copyAsInputOffset.x, base.y + geometry::copyAsInputOffset.y};
    changeGraph([&](ostrel::AudioGraph& g) { g.addNode(copy); });
    editPositions([&](Positions& p) { p[copy.id] = geometry::placeCard(at, snapToGrid_); });
    updateSectionMembership();
    normalizeOrigin();
    selectNode(copy.id);
    save();
    scheduleRestart();
}

void GraphModel::duplicateNode(const NodeID& card) {
    if (!graph_.nodes.count(card)) return;
    std::map<NodeID, NodeID> copies;
    // duplicateNodes returns a map from old to new ids, and the rest of the method finds the copy
    // through it.
    changeGraph([&](ostrel::AudioGraph& g) { copies = g.duplicateNodes({card}, " 2"); });
    const auto copy = copies.find(card);
    if (copy == copies.end()) return;
    // If the source card has no position, the copy gets none either, but it is still selected and
    // saved.
    if (const auto origin = positions_.find(card); origin != positions_.end()) {
        const Point at{origin->second.x + geometry::duplicateOffset.x, origin->second.y + geometry::duplicateOffset.y};
        editPositions([&](Positions& p) { p[copy->second] = geometry::placeCard(at, snapToGrid_); });
    }
    updateSectionMembership();
    selectNode(copy->second);
    save();
    scheduleRestart();
}

void GraphModel::duplicateSection(const SectionID& section) {
    const auto source = graph_.sections.find(section);
    const auto frame = sectionFrames_.find(section);
    // Needs both the section and its frame, as the copy is placed by the frame's height.
    if (source == graph_.sections.end() || frame == sectionFrames_.end()) return;
    std::vector<NodeID> members;
    for (const auto& [id, node] : graph_.nodes)
        if (node.sectionID == section) members.push_back(id);
    // The copy goes directly below: with a frame 300 high and a gap of, say, 40, everything moves
    // down by 340.
    const double dy = frame->second.size.height + geometry::duplicateSectionGap;
    // Name and bound app are carried over, so "Drums" becomes "Drums 2" with the same binding. The
    // last field starts empty.
    ostrel::GraphSection copy{ostrel::SectionID(), source->second.name + " 2", source->second.boundAppBundleID,
                              std::nullopt};
    ostrel::Rect copyFrame = frame->second;
    copyFrame.origin.y += dy;

    std::map<NodeID, NodeID> copies;
    changeGraph([&](ostrel::AudioGraph& g) {
        // The new section has to exist before cards are assigned to it. The copies are then moved
        // over to it, all within one graph change.
        g.addSection(copy);
        copies = g.duplicateNodes(members, " 2");
        for (const auto& [old, fresh] : copies) g.assignSection(fresh, copy.id);
    });
    editSectionFrames([&](SectionFrames& f) { f[copy.id] = copyFrame; });
    editPositions([&](Positions& p) {
        // The copies keep their exact arrangement because they are moved by the frame's offset and
        // not snapped. Members without a position are skipped.
        for (const auto& [old, fresh] : copies)
            if (const auto at = p.find(old); at != p.end()) p[fresh] = Point{at->second.x, at->second.y + dy};
    });
    setSelectedSection(copy.id);
    setSelection(std::nullopt);
    setSelectedCable(std::nullopt);
    setRevealRequest(RevealRequest{ostrel::UUID::random(), geometry::grown(copyFrame, geometry::revealMargin), false});
    save();
    scheduleRestart();
}

// ---- deleting

void GraphModel::deleteNode(const NodeID& card) {
    if (const auto it = graph_.nodes.find(card); it != graph_.nodes.end()) {
        // Read while the card is still in the graph, as this reference ends with removeNode. A
        // channel card with a device UID of its own, such as one made by copyAsInput, leaves the
        // driver's channel in place.
        const AudioNode& node = it->second;
        // The device goes first, so no program keeps playing into a channel
        // whose card is gone.
        if (node.kind == NodeKind::virtualChannel && !node.deviceUID)
            sendToDriver(DriverClient::removeCommand(QString::fromStdString(*node.effectiveDeviceUID())));
    }
    changeGraph([&](ostrel::AudioGraph& g) { g.removeNode(card); });
    if (positions_.count(card)) editPositions([&](Positions& p) { p.erase(card); });
    // Mixer layouts hold card ids separately from the graph, so the deleted card has to be taken
    // out of each of them.
    std::vector<ostrel::MixerLayout> layouts = mixerLayouts_;
    for (auto& layout : layouts) std::erase(layout.nodeIDs, card);
    setMixerLayouts(std::move(layouts));
    // When deleteSelection is the caller, the parameter refers into selection_, which this call
    // resets; it must not be used afterwards.
    clearStaleSelection();
    save();
    scheduleRestart();
}

}  // namespace velorin
