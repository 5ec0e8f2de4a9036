#include "app/editor/CableItem.hpp"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>

#include "app/editor/AccentColor.hpp"
#include "app/editor/CanvasItemKinds.hpp"
#include "app/editor/LevelReader.hpp"
#include "app/editor/logic/CableStyle.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/geometry/CableShape.hpp"

namespace velorin {

namespace {

QPointF toQt(ostrel::Point p) { return {p.x, p.y}; }

// Room around the curve for the widest stroke and its glow.
constexpr double paintMargin = 16;

}  // namespace

QPainterPath cablePath(QPointF start, QPointF end) {
    const auto shape = geometry::CableShape::between({start.x(), start.y()}, {end.x(), end.y()});
    QPainterPath path(start);
    path.cubicTo(toQt(shape.control1), toQt(shape.control2), end);
    return path;
}

CableItem::CableItem(GraphModel& model, const LevelReader& levels, const ostrel::Connection& cable)
    : model_(model), levels_(levels), cable_(cable), drawKey_(cableDrawKey(cable)) {
    setZValue(canvasz::cables);
    setAcceptedMouseButtons(Qt::LeftButton);
    updateGeometry();
}

void CableItem::updateGeometry() {
    const QPointF start = toQt(model_.outputAnchor(cable_.from));
    const QPointF end = toQt(model_.inputAnchor(cable_.to, cable_.port));
    if (!path_.isEmpty() && start == start_ && end == end_) return;
    prepareGeometryChange();
    start_ = start;
    end_ = end;
    path_ = cablePath(start, end);
    QPainterPathStroker stroker;
    stroker.setWidth(cableHitWidth);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    hitPath_ = stroker.createStroke(path_);
    bounds_ = path_.controlPointRect().adjusted(-paintMargin, -paintMargin, paintMargin, paintMargin);
}

bool CableItem::isActive() const {
    const auto& graph = model_.graph();
    if (!graph.nodes.count(cable_.from) || !graph.nodes.count(cable_.to)) return false;
    const auto& running = model_.runningApps().bundleIDs();
    return graph.isActive(cable_.from, running) && graph.isActive(cable_.to, running);
}

double CableItem::currentLevel() const {
    const auto& connections = model_.graph().connections;
    const auto it = connections.find(cable_);
    const bool muted = it != connections.end() && it->muted;
    const auto [left, right] = levels_.levelDB(cable_.from);
    return cableLevel(isActive(), muted, left, right);
}

void CableItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const auto& graph = model_.graph();
    const auto it = graph.connections.find(cable_);
    if (it == graph.connections.end()) return;
    const bool dark = Theme::isDark();
    CableState state;
    state.active = isActive();
    state.selected = model_.selectedCable() == cable_;
    state.spliceTarget = model_.spliceTarget() == cable_;
    state.muted = it->muted;
    const auto [left, right] = levels_.levelDB(cable_.from);
    state.level = cableLevel(state.active, state.muted, left, right);
    paintedLevel_ = state.level;

    const auto accentOf = [&](const ostrel::NodeID& id) -> std::optional<QColor> {
        const auto n = graph.nodes.find(id);
        if (n == graph.nodes.end()) return std::nullopt;
        return nodeAccentColor(n->second, dark);
    };
    const CableColors colors = cableColors(it->colorIndex, accentOf(cable_.from), accentOf(cable_.to), dark);
    const CableStyle style = cableStyle(state);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The glow: two wider, faint strokes under the cable.
    const QColor glow = cableGlowColor(style, colors, dark);
    if (glow.alphaF() > 0.01 && style.glowRadius > 0) {
        for (int i = 2; i >= 1; --i) {
            QColor c = glow;
            c.setAlphaF(glow.alphaF() * 0.3);
            QPen pen(c, style.width + style.glowRadius * i);
            pen.setCapStyle(Qt::RoundCap);
            painter->strokePath(path_, pen);
        }
    }
    QBrush brush;
    if (style.plainInput) {
        brush = QBrush(Theme::color(ThemeColor::input, dark));
    } else {
        brush = QBrush(cableGradient(start_, end_, colors));
        painter->setOpacity(style.opacity);
    }
    painter->strokePath(path_, cablePen(style, brush));
    painter->restore();
}

void CableItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    model_.setSelectedCable(cable_);
    model_.setSelection(std::nullopt);
    model_.setSelectedSection(std::nullopt);
    event->accept();
}

PendingCableItem::PendingCableItem(GraphModel& model) : model_(model) {
    setZValue(canvasz::pending);
    setAcceptedMouseButtons(Qt::NoButton);
    setVisible(false);
}

void PendingCableItem::refresh() {
    const auto& pending = model_.pending();
    prepareGeometryChange();
    if (!pending) {
        path_ = {};
        bounds_ = {};
        setVisible(false);
        return;
    }
    const QPointF start = toQt(model_.outputAnchor(pending->from));
    const QPointF end =
        pending->target ? toQt(model_.inputAnchor(*pending->target, pending->targetPort)) : toQt(pending->point);
    path_ = cablePath(start, end);
    bounds_ = path_.controlPointRect().adjusted(-4, -4, 4, 4);
    setVisible(true);
    update();
}

void PendingCableItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const auto& pending = model_.pending();
    if (!pending) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->strokePath(path_, pendingCablePen(pendingCableColor(pending->wouldFeedback, pending->target.has_value(),
                                                                 Theme::isDark())));
    painter->restore();
}

}  // namespace velorin
