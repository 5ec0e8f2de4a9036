// Mixer layouts: which cards form the strips of each mixer row and in which
// order, and creating, deleting and editing the saved layouts.
#include <algorithm>

#include "app/model/GraphModel.hpp"

namespace velorin {

using ostrel::AudioNode;
using ostrel::MixerLayout;

namespace {

// Gives -1 when the card is not in the layout, so callers read the sign as membership and the
// value as place. A card listed twice counts at its first place: in {a, b, a}, a gives 0.
std::ptrdiff_t firstIndex(const MixerLayout& layout, const ostrel::NodeID& id) {
    const auto it = std::find(layout.nodeIDs.begin(), layout.nodeIDs.end(), id);
    return it == layout.nodeIDs.end() ? -1 : it - layout.nodeIDs.begin();
}

}  // namespace

std::optional<MixerLayout> GraphModel::activeLayout() const {
    if (!activeMixerLayout_) return std::nullopt;
    for (const auto& layout : mixerLayouts_)
        if (layout.id == *activeMixerLayout_) return layout;
    return std::nullopt;
}

// An empty layout with the filter on means the active layout. If none is active either, no card is
// filtered out and the order comes from the canvas.
std::vector<AudioNode> GraphModel::mixerNodes(bool inputs, const std::optional<MixerLayout>& layout,
                                              bool filterByLayout) const {
    const std::optional<MixerLayout> effective =
        !filterByLayout ? std::nullopt : (layout ? layout : activeLayout());
    std::vector<AudioNode> strips;
    for (const auto& [id, node] : graph_.nodes) {
        if (node.kind == ostrel::NodeKind::processor) continue;
        if (effective && firstIndex(*effective, id) < 0) continue;
        // A card that goes both ways counts as an input once a cable leaves it, otherwise as an
        // output. That way each card that is not a processor lands in exactly one of the two rows.
        bool isInput = node.direction == ostrel::NodeDirection::input;
        if (node.direction == ostrel::NodeDirection::both)
            isInput = std::any_of(graph_.connections.begin(), graph_.connections.end(),
                                  [&](const ostrel::Connection& c) { return c.from == id; });
        if (isInput == inputs) strips.push_back(node);
    }
    // Stable, so cards that compare equal keep the order in which the graph holds them.
    std::stable_sort(strips.begin(), strips.end(),
                     [&](const AudioNode& a, const AudioNode& b) { return mixerOrder(a, b, effective); });
    return strips;
}

bool GraphModel::mixerOrder(const AudioNode& a, const AudioNode& b, const std::optional<MixerLayout>& layout) const {
    if (layout) {
        const auto ia = firstIndex(*layout, a.id);
        const auto ib = firstIndex(*layout, b.id);
        // With a layout in effect mixerNodes has already dropped the cards outside it, so for its
        // strips the decision falls here. Without one, x decides, then y, then the name; a card
        // without a position counts as lying at 0, 0.
        if (ia >= 0 && ib >= 0) return ia < ib;
    }
    const auto position = [&](const AudioNode& n) {
        const auto it = positions_.find(n.id);
        return it == positions_.end() ? ostrel::Point{0, 0} : it->second;
    };
    const ostrel::Point pa = position(a);
    const ostrel::Point pb = position(b);
    if (pa.x != pb.x) return pa.x < pb.x;
    if (pa.y != pb.y) return pa.y < pb.y;
    return a.name < b.name;
}

void GraphModel::addMixerLayout() {
    MixerLayout layout{ostrel::UUID::random(), tr("Neue Ansicht").toStdString(), {}, false};
    // The filter is off, so the new layout starts with the strips of both rows, inputs first, even
    // while a narrower layout is active.
    for (const bool inputs : {true, false})
        for (const auto& node : mixerNodes(inputs, std::nullopt, false)) layout.nodeIDs.push_back(node.id);
    std::vector<MixerLayout> layouts = mixerLayouts_;
    layouts.push_back(layout);
    setMixerLayouts(std::move(layouts));
    setActiveMixerLayout(layout.id);
    save();
}

void GraphModel::deleteMixerLayout(const ostrel::UUID& id) {
    std::vector<MixerLayout> layouts = mixerLayouts_;
    std::erase_if(layouts, [&](const MixerLayout& l) { return l.id == id; });
    setMixerLayouts(std::move(layouts));
    if (activeMixerLayout_ == id) setActiveMixerLayout(std::nullopt);
    save();
}

void GraphModel::toggleLayoutNode(const NodeID& card, const ostrel::UUID& layoutID) {
    std::vector<MixerLayout> layouts = mixerLayouts_;
    const auto layout = std::find_if(layouts.begin(), layouts.end(), [&](const MixerLayout& l) { return l.id == layoutID; });
    if (layout == layouts.end()) return;
    // The iterators point into the local copy, so the edit has to be done before the list is moved
    // into the model. Toggling twice does not restore the order: {a, b, c} without b is {a, c},
    // and b then returns at the end as {a, c, b}.
    const auto member = std::find(layout->nodeIDs.begin(), layout->nodeIDs.end(), card);
    if (member != layout->nodeIDs.end()) layout->nodeIDs.erase(member);
    else layout->nodeIDs.push_back(card);
    setMixerLayouts(std::move(layouts));
    save();
}

}  // namespace velorin
