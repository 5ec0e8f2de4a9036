/*
 * Paints a section frame and turns pointer input on it into model calls. updateGeometry() copies
 * the model's rectangle into the item's position and size_, from which the header, handle, hit
 * shape and bounds are derived. A press picks a starting gesture, a move past a threshold promotes
 * it to moving or resizing, and the release selects the section or commits the change. Dragging
 * writes to the model and not to the item, so updateGeometry() has to run again before the new
 * frame shows.
 */
#include "app/editor/SectionItem.hpp"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "app/editor/CanvasItemKinds.hpp"
#include "app/editor/ProgramNames.hpp"
#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/PlainText.hpp"
#include "app/editor/logic/SectionLook.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

namespace {

QString sectionText(const char* source) { return QCoreApplication::translate("SectionView", source); }

QFont pixelFont(int px, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(px);
    font.setWeight(weight);
    return font;
}

// Requests the image at the device pixels it will cover, so it stays sharp when the canvas is
// zoomed: a 14 unit symbol at zoom 1.5 and pixel ratio 2 asks for 42. The lower bounds keep the
// request at 4 pixels or more at tiny zooms.
void drawSymbol(QPainter* painter, const QString& name, const QColor& color, const QRectF& rect) {
    const double zoom = std::max(0.1, painter->worldTransform().m11());
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawImage(rect, Icons::image(name, color, std::max(4, static_cast<int>(std::ceil(rect.width() * zoom * dpr)))));
}

}  // namespace

SectionItem::SectionItem(GraphModel& model, ostrel::SectionID id) : model_(model), id_(id) {
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    // Without this the scene sends no hover events and the resize tip in hoverMoveEvent() never
    // appears.
    setAcceptHoverEvents(true);
    setZValue(canvasz::sections);
    updateGeometry();
}

void SectionItem::updateGeometry() {
    const auto& frames = model_.sectionFrames();
    const auto it = frames.find(id_);
    // An id without a frame gets a default rectangle instead of an error, and negative sizes are
    // clamped to zero below.
    const ostrel::Rect r = it == frames.end() ? ostrel::Rect{} : it->second;
    const QSizeF size(std::max(0.0, r.size.width), std::max(0.0, r.size.height));
    const QPointF origin(r.minX(), r.minY());
    if (size != size_) {
        // boundingRect() depends on size_, so the scene must be told before the size changes;
        // otherwise its index keeps stale bounds and leaves paint traces.
        prepareGeometryChange();
        size_ = size;
    }
    if (pos() != origin) setPos(origin);
    update();
}

// Two units of margin on each side: a 200 by 100 frame reports 204 by 104, starting at (-2, -2).
QRectF SectionItem::boundingRect() const { return QRectF(QPointF(-2, -2), size_ + QSizeF(4, 4)); }

QRectF SectionItem::headerRect() const {
    // A frame lower than the header band gets a band of its own height, so the band never sticks
    // out below.
    return QRectF(0, 0, size_.width(), std::min(SectionFrameMetrics::headerHeight, size_.height()));
}

QRectF SectionItem::handleRect() const {
    const double s = SectionFrameMetrics::handleSize;
    const QPointF c(size_.width() - SectionFrameMetrics::handleInset, size_.height() - SectionFrameMetrics::handleInset);
    return QRectF(c - QPointF(s / 2, s / 2), QSizeF(s, s));
}

QPainterPath SectionItem::shape() const {
    QPainterPath path;
    path.addRect(headerRect());
    path.addRect(handleRect());
    return path;
}

void SectionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const auto& sections = model_.graph().sections;
    const auto it = sections.find(id_);
    if (it == sections.end()) return;
    const ostrel::GraphSection& section = it->second;
    const bool dark = Theme::isDark();
    const bool selected = model_.selectedSection() == id_;
    // Waiting means a program is bound but not running. A section without a bound program never
    // waits.
    const bool waiting = section.boundAppBundleID && !model_.runningApps().bundleIDs().count(*section.boundAppBundleID);
    const SectionFrameLook look = sectionFrameLook(selected, waiting);
    const QColor color = sectionColor(section, dark);
    const double radius = SectionFrameMetrics::cornerRadius;
    const QRectF frame(QPointF(0, 0), size_);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(look.viewOpacity);

    QColor fill = color;
    fill.setAlphaF(look.fillOpacity);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(frame, radius, radius);

    // Header band: only the top corners rounded.
    const QRectF header = headerRect();
    QPainterPath band;
    // The path runs clockwise from the bottom left. Qt counts arc angles counterclockwise, so each
    // corner needs a sweep of -90.
    band.moveTo(header.left(), header.bottom());
    band.lineTo(header.left(), header.top() + radius);
    band.arcTo(QRectF(header.left(), header.top(), 2 * radius, 2 * radius), 180, -90);
    band.lineTo(header.right() - radius, header.top());
    band.arcTo(QRectF(header.right() - 2 * radius, header.top(), 2 * radius, 2 * radius), 90, -90);
    band.lineTo(header.right(), header.bottom());
    band.closeSubpath();
    QColor bandFill = color;
    bandFill.setAlphaF(SectionFrameMetrics::headerFillOpacity);
    painter->fillPath(band, bandFill);

    QColor border = color;
    border.setAlphaF(look.borderOpacity);
    QPen pen(border, look.borderWidth);
    // QPen measures dashes in pen widths. Dividing by the width keeps their length constant when
    // the look changes it: a dash of 6 at width 2 is passed as 3.
    pen.setDashPattern({SectionFrameMetrics::dashOn / look.borderWidth, SectionFrameMetrics::dashOff / look.borderWidth});
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const double w = look.borderWidth;
    // A stroke is centred on its path, so insetting by half the width puts its outer edge on the
    // frame. The radius shrinks equally to keep the corners concentric.
    painter->drawRoundedRect(frame.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius - w / 2, radius - w / 2);

    // Header content: symbol, name, program label at the trailing end.
    const double pad = SectionFrameMetrics::headerPadding;
    const double spacing = SectionFrameMetrics::headerSpacing;
    double x = pad;
    const double cy = header.center().y();
    drawSymbol(painter, QStringLiteral("rectangle.dashed"), color, QRectF(x, cy - 7, 14, 14));
    x += 14 + spacing;

    // The header fills from both ends: x is where the name starts, and right moves left past each
    // trailing element drawn.
    double right = header.right() - pad;
    if (section.boundAppBundleID) {
        const QString bundle = QString::fromStdString(*section.boundAppBundleID);
        const ProgramLabel label = programLabel(!waiting, programDisplayName(bundle));
        const QColor tone = labelToneColor(label.tone, dark);
        const QFont caption = pixelFont(10, QFont::Normal);
        const QFontMetricsF fm(caption);
        // The label takes at most 45 percent of the width, but may always use 40 units: the cap is
        // 135 for a width of 300, and 40 for a width of 60.
        const double textWidth = std::min(fm.horizontalAdvance(label.text), std::max(40.0, size_.width() * 0.45));
        painter->setFont(caption);
        painter->setPen(tone);
        const QRectF textRect(right - textWidth, cy - fm.height() / 2, textWidth, fm.height());
        painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          fm.elidedText(label.text, Qt::ElideRight, textWidth));
        right = textRect.left() - 4;
        drawSymbol(painter, label.symbol, tone, QRectF(right - 12, cy - 6, 12, 12));
        right -= 12 + 4;
        if (const auto icon = programIcon(bundle)) {
            const double s = SectionFrameMetrics::programIconSize;
            // setOpacity() replaces the current value, so the frame's opacity is multiplied in
            // here and set again afterwards for the name and handle.
            painter->setOpacity(look.viewOpacity * label.iconOpacity);
            icon->paint(painter, QRectF(right - s, cy - s / 2, s, s).toRect());
            painter->setOpacity(look.viewOpacity);
            right -= s + 4;
        }
        right -= 4;
    }
    const QFont nameFont = pixelFont(static_cast<int>(SectionFrameMetrics::nameFontPt), QFont::DemiBold);
    painter->setFont(nameFont);
    painter->setPen(standardColor(StandardColor::label, dark));
    // The name gets what the trailing elements left over; on narrow frames that can be negative,
    // hence the clamp.
    const QRectF nameRect(x, header.top(), std::max(0.0, right - x), header.height());
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetricsF(nameFont).elidedText(QString::fromStdString(section.name), Qt::ElideRight,
                                                         nameRect.width()));

    QColor handle = color;
    handle.setAlphaF(SectionFrameMetrics::handleOpacity);
    const QRectF h = handleRect();
    drawSymbol(painter, QStringLiteral("arrow.up.left.and.arrow.down.right"), handle,
               QRectF(h.center() - QPointF(6, 6), QSizeF(12, 12)));
    painter->restore();
}

std::unique_ptr<QMenu> SectionItem::buildContextMenu(QWidget* parent) const {
    auto menu = std::make_unique<QMenu>(parent);
    const bool dark = Theme::isDark();
    // The actions capture the model and a copy of the id, not this item, so they don't depend on
    // the item outliving the section they delete.
    GraphModel* model = &model_;
    const ostrel::SectionID id = id_;
    menu->addAction(Icons::icon(QStringLiteral("plus.square.on.square"), standardColor(StandardColor::label, dark)),
                    sectionText("Abschnitt duplizieren"), [model, id] { model->duplicateSection(id); });
    menu->addSeparator();
    QAction* remove = menu->addAction(Icons::icon(QStringLiteral("trash"), standardColor(StandardColor::red, dark)),
                                      sectionText("Abschnitt löschen"), [model, id] { model->deleteSection(id); });
    remove->setProperty("destructive", true);
    return menu;
}

// Makes the section the sole selection by clearing the other selection and the selected cable.
void SectionItem::selectSection() {
    model_.setSelectedSection(id_);
    model_.setSelection(std::nullopt);
    model_.setSelectedCable(std::nullopt);
}

void SectionItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to whatever lies beneath, and this item then receives no moves
        // or release for it.
        event->ignore();
        return;
    }
    pressScene_ = event->scenePos();
    moveStart_.reset();
    resizeStart_.reset();
    // The handle is tested first, so it wins where a low frame makes it overlap the header.
    if (handleRect().contains(event->pos()))
        gesture_ = Gesture::handle;
    else if (headerRect().contains(event->pos()))
        gesture_ = Gesture::header;
    else {
        gesture_ = Gesture::none;
        event->ignore();
        return;
    }
    event->accept();
}

void SectionItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    // Scene coordinates are needed because the item moves under the pointer during a drag, which
    // would shift item coordinates.
    const QPointF delta = event->scenePos() - pressScene_;
    const double distance = QLineF(QPointF(), delta).length();
    if (gesture_ == Gesture::header && distance >= moveThreshold) {
        gesture_ = Gesture::moving;
        moveStart_ = pos();
        selectSection();
    }
    if (gesture_ == Gesture::handle && distance >= resizeThreshold) {
        gesture_ = Gesture::resizing;
        resizeStart_ = size_;
    }
    if (gesture_ == Gesture::moving && moveStart_) {
        // The target comes from the start position and the total delta, so rounding can't add up
        // over many moves. From (100, 50), a pointer 5 to the right gives (105, 50).
        const QPointF target = *moveStart_ + delta;
        model_.moveSection(id_, {target.x(), target.y()});
    } else if (gesture_ == Gesture::resizing && resizeStart_) {
        model_.resizeSection(id_, {resizeStart_->width() + delta.x(), resizeStart_->height() + delta.y()});
    }
}

// Runs once per completed drag, not per move. Saving comes last so that the stored patch includes
// the updated membership and origin.
void SectionItem::finishGesture() {
    model_.updateSectionMembership();
    model_.normalizeOrigin();
    model_.save();
}

void SectionItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    const Gesture gesture = gesture_;
    gesture_ = Gesture::none;
    if (event->button() != Qt::LeftButton) return;
    switch (gesture) {
        // Still in header state means the pointer never reached the move threshold, so this was a
        // click. A press on the handle without a drag changes nothing.
        case Gesture::header: selectSection(); break;
        case Gesture::moving:
        case Gesture::resizing:
            moveStart_.reset();
            resizeStart_.reset();
            finishGesture();
            break;
        case Gesture::handle:
        case Gesture::none: break;
    }
}

void SectionItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    if (!headerRect().contains(event->pos())) {
        event->ignore();
        return;
    }
    auto menu = buildContextMenu();
    // exec() blocks until the menu closes, so the local owner keeps it alive long enough.
    menu->exec(event->screenPos());
}

void SectionItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    // Outside the handle the tip is empty, which removes the one set earlier.
    const QString tip = handleRect().contains(event->pos()) ? sectionText("Größe ändern") : QString();
    if (toolTip() != tip) setToolTip(tip);
}

}  // namespace velorin
