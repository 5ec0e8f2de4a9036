// Canvas geometry on the model's state: zoom steps, port anchors, selection,
// drawing orders, canvas size and padding, the origin shift, the reveal
// request, the cable hit test and the name look-ups. The arithmetic itself
// is shared with the canvas (app/model/geometry).
#include "app/model/GraphModel.hpp"
#include "app/model/geometry/CableShape.hpp"
#include "app/model/geometry/CanvasGeometry.hpp"
#include "app/model/geometry/DrawingOrder.hpp"
#include "app/model/geometry/HitTests.hpp"
#include "app/model/geometry/Placement.hpp"

namespace velorin {

// Each step starts from the current zoom, and the result goes through setZoom like any other zoom
// change.
void GraphModel::zoomIn() { setZoom(geometry::zoomIn(zoom_)); }
void GraphModel::zoomOut() { setZoom(geometry::zoomOut(zoom_)); }

ostrel::Point GraphModel::outputAnchor(const NodeID& card) const { return geometry::outputAnchor(positions_, card); }

ostrel::Point GraphModel::inputAnchor(const NodeID& card, std::int64_t port) const {
    return geometry::inputAnchor(graph_, positions_, card, port);
}

// Card, section and cable selection exclude each other, so choosing a card clears the other two.
// The effects bar follows only when the card is an effects processor; otherwise it keeps its
// previous target.
void GraphModel::selectNode(const NodeID& card) {
    setSelection(card);
    setSelectedSection(std::nullopt);
    setSelectedCable(std::nullopt);
    const auto it = graph_.nodes.find(card);
    if (it != graph_.nodes.end() && it->second.processor &&
        it->second.processor->kind() == ostrel::ProcessorSettings::Kind::effects)
        setEffectsTarget(card);
}

bool GraphModel::nodeSortsBefore(const NodeID& a, const NodeID& b) const {
    // The order depends on the selection as well as on the two cards, so a sorted list is outdated
    // once the selection changes.
    return geometry::nodeSortsBefore(a, b, selection_);
}

bool GraphModel::sectionSortsBefore(const SectionID& a, const SectionID& b) const {
    return geometry::sectionSortsBefore(a, b, sectionFrames_);
}

ostrel::Size GraphModel::canvasPadding() const { return geometry::canvasPadding(viewport_); }

ostrel::Size GraphModel::canvasSize() const {
    // The padding comes from the viewport, so resizing the view can change the canvas size with no
    // card moved.
    return geometry::canvasSize(positions_, sectionFrames_, canvasPadding());
}

double GraphModel::contentBottom() const { return geometry::contentBottom(positions_, sectionFrames_); }

ostrel::Rect GraphModel::contentBounds() const { return geometry::contentBounds(positions_, sectionFrames_); }

// Cards and frames are shifted by the same amount, so section membership holds. Without a shift
// nothing is touched, and no scroll request goes out.
void GraphModel::normalizeOrigin() {
    const auto shift = geometry::originShift(contentBounds(), canvasPadding());
    if (!shift) return;
    // Both maps are shifted as copies in one call and then stored through the usual edit
    // functions.
    Positions positions = positions_;
    SectionFrames frames = sectionFrames_;
    geometry::applyShift(positions, frames, *shift);
    editPositions([&](Positions& p) { p = std::move(positions); });
    editSectionFrames([&](SectionFrames& f) { f = std::move(frames); });
    // The random id makes two equal shifts in a row distinct values, and the view can tell the
    // second from the first.
    setScrollShift(ScrollShift{ostrel::UUID::random(), *shift});
}

void GraphModel::revealContent() {
    // An earlier scroll shift and reveal request are dropped first. If the content yields no
    // rectangle, both simply stay empty.
    setScrollShift(std::nullopt);
    setRevealRequest(std::nullopt);
    if (const auto rect = geometry::revealRect(contentBounds()))
        setRevealRequest(RevealRequest{ostrel::UUID::random(), *rect, true});
}

std::optional<ostrel::Connection> GraphModel::cableAt(ostrel::Point point, double tolerance) const {
    return geometry::cableAt(graph_, positions_, point, tolerance);
}

ostrel::Point GraphModel::autoPlacePoint() const {
    // Depends on the number of cards and sections alone, not on where they lie: moving a card does
    // not change the next place, while deleting one brings an earlier place back.
    return geometry::autoPlacePoint(graph_.nodes.size(), graph_.sections.size());
}

QString GraphModel::nodeName(const NodeID& card) const {
    const auto it = graph_.nodes.find(card);
    // An unknown id gives "?", so callers such as the feedback message and the cable order need no
    // check of their own.
    return it == graph_.nodes.end() ? QStringLiteral("?") : QString::fromStdString(it->second.name);
}

// No uid and a uid missing from the device list both give an empty result; setDevice then leaves
// the card's name alone.
std::optional<std::string> GraphModel::deviceName(const std::optional<std::string>& uid) const {
    if (!uid) return std::nullopt;
    for (const auto& device : devices_)
        if (device.uid == *uid) return device.name;
    return std::nullopt;
}

GraphModel::SectionFrames GraphModel::sectionsContaining(const SectionFrames& frames, ostrel::Point point) const {
    // Works on the frames passed in, not on sectionFrames_, so a caller can ask about a layout
    // that is not stored.
    return geometry::sectionsContaining(graph_, frames, point);
}

}  // namespace velorin
