// The live controls of cards: gain and mute from the mixer, mute switches
// and the effects bar. They reach a running engine at once, without a
// restart.
#include <algorithm>

#include <QCollator>

#include "app/model/FiniteValues.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/geometry/CanvasGeometry.hpp"

namespace velorin {

using ostrel::AudioNode;
using ostrel::EffectSet;
using ostrel::ProcessorSettings;

// The graph is changed before the engine hears of it, because pushStrip reads the values back from
// the graph. The save is deferred, since a gain control sends many steps in a row.
void GraphModel::setNodeGain(const NodeID& card, double gainDB) {
    if (!isFinite(gainDB)) return;
    changeGraph([&](ostrel::AudioGraph& g) { g.updateNode(card, [&](AudioNode& n) { n.gainDB = gainDB; }); });
    pushStrip(card);
    scheduleSave();
}

// Gain and mute go out together, whichever of them changed. A card that is not in the graph sends
// nothing.
void GraphModel::pushStrip(const NodeID& card) {
    if (const auto it = graph_.nodes.find(card); it != graph_.nodes.end())
        engine_->setStripGain(card, it->second.gainDB, it->second.muted);
}

void GraphModel::toggleNodeMute(const NodeID& card) {
    // Mute is a flag beside the gain, so switching it off again brings back the level set before.
    changeGraph([&](ostrel::AudioGraph& g) { g.updateNode(card, [](AudioNode& n) { n.muted = !n.muted; }); });
    pushStrip(card);
    save();
}

// ---- mute switches

ostrel::UUID GraphModel::addMuteSwitch(std::optional<NodeID> firstMember) {
    // Counted before the new switch is added: with two present, the next is "Stumm 3". After a
    // removal a number can come up again, so a switch is identified by its id and not by its name.
    const auto number = qlonglong(graph_.muteSwitches.size()) + 1;
    ostrel::UUID id;
    // Creating the switch and adding its first member form one change. The id is filled in by the
    // lambda and has no use before that has run.
    changeGraph([&](ostrel::AudioGraph& g) {
        id = g.addMuteSwitch(tr("Stumm %1").arg(number).toStdString());
        if (firstMember) g.setMuteSwitchMember(*firstMember, id, true);
    });
    save();
    return id;
}

void GraphModel::renameMuteSwitch(const ostrel::UUID& id, const std::string& name) {
    changeGraph([&](ostrel::AudioGraph& g) { g.renameMuteSwitch(id, name); });
    save();
}

void GraphModel::removeMuteSwitch(const ostrel::UUID& id) {
    changeGraph([&](ostrel::AudioGraph& g) { g.removeMuteSwitch(id); });
    save();
}

// The member list is a copy, so the graph can change while the loop runs. A switch without members
// does nothing and does not even save.
void GraphModel::toggleMuteSwitch(const ostrel::UUID& id) {
    const std::vector<NodeID> members = graph_.muteSwitchMembers(id);
    if (members.empty()) return;
    // Partly muted counts as off: the switch then mutes everyone.
    const bool muted = !graph_.isMuteSwitchOn(id);
    // The new state is fixed before the loop. Asking again inside it could give another answer
    // once some members have changed. With members muted, open, open, the first press mutes all
    // three and the next one opens all three.
    for (const NodeID& card : members) {
        changeGraph([&](ostrel::AudioGraph& g) { g.updateNode(card, [&](AudioNode& n) { n.muted = muted; }); });
        pushStrip(card);
    }
    save();
}

void GraphModel::setMuteSwitchMember(const NodeID& card, const ostrel::UUID& id, bool included) {
    changeGraph([&](ostrel::AudioGraph& g) { g.setMuteSwitchMember(card, id, included); });
    // Membership alone sends nothing to the engine: no strip update and no restart.
    save();
}

// ---- effects bar

std::vector<AudioNode> GraphModel::effectsNodes() const {
    // Returns copies of the cards, so the list stays valid after later graph changes.
    std::vector<AudioNode> cards;
    for (const auto& [id, node] : graph_.nodes)
        if (node.processor && node.processor->kind() == ProcessorSettings::Kind::effects) cards.push_back(node);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // "bass" and "Bass" compare as equal here. The stable sort then keeps them in the graph's own
    // order, so equal names do not swap places between calls.
    std::stable_sort(cards.begin(), cards.end(), [&](const AudioNode& a, const AudioNode& b) {
        return collator.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
    });
    return cards;
}

// Takes the remembered card while it still is an effects card, else the first by name, else
// nothing. effectsTarget_ is not overwritten, so a remembered card that becomes available again is
// the target once more.
std::optional<GraphModel::NodeID> GraphModel::currentEffectsTarget() const {
    const std::vector<AudioNode> cards = effectsNodes();
    if (effectsTarget_ && std::any_of(cards.begin(), cards.end(), [&](const AudioNode& n) { return n.id == *effectsTarget_; }))
        return effectsTarget_;
    if (cards.empty()) return std::nullopt;
    return cards.front().id;
}

// An empty optional means the card has no effects at all; an effects card with everything switched
// off returns an empty set instead.
std::optional<EffectSet> GraphModel::effects(const NodeID& card) const {
    const auto it = graph_.nodes.find(card);
    if (it == graph_.nodes.end() || !it->second.processor) return std::nullopt;
    if (const auto* fx = it->second.processor->get<ProcessorSettings::Effects>()) return fx->set;
    return std::nullopt;
}

// With only A on and A and B given, the first call switches both on and the second switches both
// off. Cards without effects are left alone.
void GraphModel::toggleEffect(EffectSet bits, const NodeID& card) {
    const auto current = effects(card);
    if (!current) return;
    EffectSet next = *current;
    if (!current->contains(bits)) next = current->unionWith(bits);  // some given effect is off: all on
    else if (!bits.isEmpty()) next = current->subtracting(bits);   // all given effects on: all off
    changeGraph([&](ostrel::AudioGraph& g) {
        g.updateNode(card, [&](AudioNode& n) { n.processor = ProcessorSettings(ProcessorSettings::Effects{next}); });
    });
    // The engine receives the complete new set, not just the bits that changed.
    engine_->setEffects(next, card);
    save();
}

std::vector<double> GraphModel::cardBottoms() const {
    std::vector<double> bottoms;
    // Cards share one fixed height, so the bottom follows from the position alone. The values come
    // in map order, not sorted by height.
    for (const auto& [id, p] : positions_) bottoms.push_back(p.y + geometry::cardHeight);
    return bottoms;
}

std::vector<double> GraphModel::sectionBottoms() const {
    std::vector<double> bottoms;
    // Takes each stored frame, in map order.
    for (const auto& [id, f] : sectionFrames_) bottoms.push_back(f.maxY());
    return bottoms;
}

}  // namespace velorin
