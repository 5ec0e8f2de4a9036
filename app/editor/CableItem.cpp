#include "app/editor/CableItem.hpp"

#include <algorithm>
#include <cmath>

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>

#include "app/editor/logic/AccentColor.hpp"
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
// Room in the bounds beyond that, so that a small move of an end keeps them.
constexpr double boundsRoom = 64;

// The level in steps of 1/32: finer changes move the width by less than a
// twentieth of a point, and each step is a repaint at 30 Hz.
double quantizedLevel(double level) { return std::round(level * 32) / 32; }

}  // namespace

QPainterPath cablePath(QPointF start, QPointF end) {
    const auto shape = geometry::CableShape::between({start.x(), start.y()}, {end.x(), end.y()});
    QPainterPath path(start);
    path.cubicTo(toQt(shape.control1), toQt(shape.control2), end);
    return path;
}

CableItem::CableItem(GraphModel& model, const LevelReader& levels, const PaintExposure& exposure,
                     const ostrel::Connection& cable)
    : model_(model), levels_(levels), exposure_(exposure), cable_(cable), drawKey_(cableDrawKey(cable)) {
    setZValue(canvasz::cables);
    setAcceptedMouseButtons(Qt::LeftButton);
    updateGeometry();
    refresh();
}

void CableItem::updateGeometry() {
    const QPointF start = toQt(model_.outputAnchor(cable_.from));
    const QPointF end = toQt(model_.inputAnchor(cable_.to, cable_.port));
    if (!path_.isEmpty() && start == start_ && end == end_) return;
    // The old curve and, below, the new one are repainted along their
    // stretches while the bounds stay: a change of the bounds repaints the
    // old and the new box whole, for a long cable most of the view and every
    // cable crossing it, on each step of a drag.
    const bool shown = !path_.isEmpty() && scene();
    if (shown) repaintAlongCurve();
    start_ = start;
    end_ = end;
    const auto shape = geometry::CableShape::between({start.x(), start.y()}, {end.x(), end.y()});
    pieces_ = CurvePieces(Cubic{start, toQt(shape.control1), toQt(shape.control2), end});
    path_ = pieces_.curve().path();
    QPainterPathStroker stroker;
    stroker.setWidth(cableHitWidth);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    hitPath_ = stroker.createStroke(path_);
    const QRectF needed = path_.controlPointRect().adjusted(-paintMargin, -paintMargin, paintMargin, paintMargin);
    // Bounds with room to spare, renewed when the curve leaves them or
    // they have grown far too wide for it.
    const QRectF roomy = needed.adjusted(-2 * boundsRoom, -2 * boundsRoom, 2 * boundsRoom, 2 * boundsRoom);
    if (shown && bounds_.contains(needed) && roomy.contains(bounds_)) {
        repaintAlongCurve();
        return;
    }
    prepareGeometryChange();
    bounds_ = needed.adjusted(-boundsRoom, -boundsRoom, boundsRoom, boundsRoom);
}

bool CableItem::isActive() const {
    const auto& graph = model_.graph();
    if (!graph.nodes.count(cable_.from) || !graph.nodes.count(cable_.to)) return false;
    const auto& running = model_.runningApps().bundleIDs();
    return graph.isActive(cable_.from, running) && graph.isActive(cable_.to, running);
}

void CableItem::refresh() {
    const auto& connections = model_.graph().connections;
    const auto it = connections.find(cable_);
    live_ = isActive() && !(it != connections.end() && it->muted);
    update();
}

double CableItem::levelOf(float leftDB, float rightDB) const {
    return quantizedLevel(cableLevel(live_, false, leftDB, rightDB));
}

bool CableItem::takeLevel(float leftDB, float rightDB) {
    const double level = levelOf(leftDB, rightDB);
    if (level == shownLevel_) return false;
    shownLevel_ = level;
    return true;
}

void CableItem::repaintAlongCurve() {
    QGraphicsScene* canvas = scene();
    if (!canvas) return;
    // One rectangle per few stretches.
    const auto& boxes = pieces_.boxes();
    constexpr std::size_t perRect = 2;
    for (std::size_t i = 0; i < boxes.size(); i += perRect) {
        QRectF r = boxes[i];
        for (std::size_t k = i + 1; k < std::min(boxes.size(), i + perRect); ++k) r |= boxes[k];
        canvas->update(r.adjusted(-paintMargin, -paintMargin, paintMargin, paintMargin));
    }
}

std::optional<CableStroke> CableItem::strokeFor(double scale) const {
    const auto& graph = model_.graph();
    const auto it = graph.connections.find(cable_);
    if (it == graph.connections.end()) return std::nullopt;
    // Only the stretches near the parts of the view being repainted (all
    // of it when drawn elsewhere, as into an image); the margin holds
    // the widest stroke with its glow and a device pixel of antialiasing.
    const double margin = paintMargin + (scale > 0 ? 2 / scale : 0);
    const std::vector<CurveRange> ranges =
        !exposure_.painting ? pieces_.rangesNear({bounds_}, margin)
                                : pieces_.rangesNear(exposure_.rects, margin);
    if (ranges.empty()) return std::nullopt;
    const bool dark = Theme::isDark();
    CableState state;
    state.active = isActive();
    state.selected = model_.selectedCable() == cable_;
    state.spliceTarget = model_.spliceTarget() == cable_;
    state.muted = it->muted;
    const auto [left, right] = levels_.levelDB(cable_.from);
    state.level = quantizedLevel(cableLevel(state.active, state.muted, left, right));

    const auto accentOf = [&](const ostrel::NodeID& id) -> std::optional<QColor> {
        const auto n = graph.nodes.find(id);
        if (n == graph.nodes.end()) return std::nullopt;
        return nodeAccentColor(n->second, dark);
    };
    const CableColors colors = cableColors(it->colorIndex, accentOf(cable_.from), accentOf(cable_.to), dark);
    const CableStyle style = cableStyle(state);
    const bool whole = ranges.size() == 1 && ranges.front() == CurveRange{0, 1};
    CableStroke out;
    double dashStart = 0;
    if (whole) {
        out.path = path_;
    } else if (!style.dash.isEmpty()) {
        // One stretch from the first range to the last, its dash phase
        // carried on from the curve's start.
        out.path = pieces_.curve().part(ranges.front().t0, ranges.back().t1).path();
        if (ranges.front().t0 > 0) dashStart = pieces_.curve().part(0, ranges.front().t0).path().length();
    } else {
        // One path of several pieces is filled as one, as the whole curve
        // is where it crosses itself.
        for (const CurveRange& r : ranges) out.path.addPath(pieces_.curve().part(r.t0, r.t1).path());
    }

    // The glow: one wider, faint stroke under the cable. It is drawn without
    // antialiasing: a wide antialiased stroke costs about fifteen times a
    // thin one, and at this opacity its stepped edge does not show.
    const QColor glow = cableGlowColor(style, colors, dark);
    if (glow.alphaF() > 0.02 && style.glowRadius > 0) {
        QColor c = glow;
        c.setAlphaF(glow.alphaF() * 0.45);
        QPen pen(c, style.width + style.glowRadius);
        pen.setCapStyle(Qt::RoundCap);
        out.glow = pen;
    }
    QBrush brush;
    if (style.plainInput) {
        brush = QBrush(Theme::color(ThemeColor::input, dark));
    } else {
        brush = QBrush(cableGradient(start_, end_, colors));
        out.opacity = style.opacity;
    }
    out.pen = cablePen(style, brush);
    if (dashStart > 0) out.pen.setDashOffset(dashStart / style.width);
    return out;
}

namespace {

void strokeCable(QPainter* painter, const CableStroke& stroke) {
    painter->save();
    if (stroke.glow) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->strokePath(stroke.path, *stroke.glow);
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (stroke.opacity) painter->setOpacity(*stroke.opacity);
    painter->strokePath(stroke.path, stroke.pen);
    painter->restore();
}

}  // namespace

std::function<void()> CableItem::preparePicture(const QTransform& device) {
    picture_.reset();
    prepared_ = false;
    if (!exposure_.painting || device.type() > QTransform::TxScale || exposure_.pixels.empty()) return {};
    prepared_ = true;
    preparedDevice_ = device;
    const double scale = std::sqrt(std::abs(device.determinant()));
    std::optional<CableStroke> stroke = strokeFor(scale);
    if (!stroke) return {};
    // The stroke's pixels, with its caps and glow and a pixel of
    // antialiasing, within the repainted parts.
    const double reach = std::max(stroke->pen.widthF(), stroke->glow ? stroke->glow->widthF() : 0.0) / 2;
    const QRectF reached = stroke->path.controlPointRect().adjusted(-reach, -reach, reach, reach);
    QRect area = device.mapRect(reached).toAlignedRect().adjusted(-2, -2, 2, 2);
    QRect exposed;
    forEachPartIn(exposure_.pixels, area, [&](const QRect& r) { exposed |= r; });
    area &= exposed;
    if (area.isEmpty()) return {};
    // A picture far larger than the stroke (a long slanting cable in a
    // whole view) costs more to fill and copy than the stroke saves.
    const double strokeArea = stroke->path.length() * scale * 2 * reach * scale;
    if (static_cast<double>(area.width()) * area.height() > 32 * strokeArea + 4096) {
        prepared_ = false;
        return {};
    }
    auto picture = std::make_shared<Picture>();
    picture->origin = area.topLeft();
    picture->device = device;
    picture->image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture_ = picture;
    const double opacity = effectiveOpacity();
    return [picture, stroke = std::move(*stroke), opacity] {
        picture->image.fill(Qt::transparent);
        QPainter painter(&picture->image);
        painter.setTransform(picture->device * QTransform::fromTranslate(-picture->origin.x(), -picture->origin.y()));
        painter.setOpacity(opacity);
        strokeCable(&painter, stroke);
    };
}

void CableItem::dropPicture() {
    picture_.reset();
    prepared_ = false;
}

void CableItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const bool prepared = prepared_ && exposure_.painting && painter->worldTransform() == preparedDevice_;
    if (prepared && !picture_) return;  // nothing of it near the repainted parts
    if (prepared) {
        // The picture holds the item's opacity; copied part by part, each
        // clipped to one rectangle of the region, which the raster engine
        // copies straight.
        const QRect area(picture_->origin, picture_->image.size());
        painter->save();
        painter->resetTransform();
        painter->setOpacity(1);
        forEachPartIn(exposure_.pixels, area, [&](const QRect& r) {
            painter->setClipRect(r);
            painter->drawImage(picture_->origin, picture_->image);
        });
        painter->restore();
        return;
    }
    const QTransform& device = painter->worldTransform();
    const std::optional<CableStroke> stroke = strokeFor(std::sqrt(std::abs(device.determinant())));
    if (stroke) strokeCable(painter, *stroke);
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
