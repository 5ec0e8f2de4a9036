/*
 * Turns pointer, wheel, pinch, drop and key events into calls on the graph model, and turns the
 * model's signals back into transform, scene size and scroll position. A zoom goes both ways: an
 * input stores its anchor and sets the model's zoom, and applyZoom, called by the model's signal,
 * does the visible work. The zoom in force here is kept apart from the model's, so the old
 * transform can still be read when the signal arrives. Each paint first publishes the repainted
 * parts to the scene, and the background and the cables read them until the paint ends. Scroll
 * requests and drops finish in zero-delay timers, after the call that caused them has returned.
 */
#include "app/editor/CanvasGraphicsView.hpp"

#include <cmath>

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "app/editor/CanvasScene.hpp"
#include "app/editor/logic/CanvasMath.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/geometry/CanvasGeometry.hpp"
#include "app/model/palette/PaletteItem.hpp"

namespace velorin {

namespace {

constexpr int revealDelayMs = 100;
// Passed to cableAt with a canvas point and not divided by the zoom.
constexpr double spliceTolerance = 34;

QRectF toQt(const ostrel::Rect& r) { return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height); }

}  // namespace

// The first transform is set directly: applyZoom returns early once appliedZoom_ equals the
// model's zoom. appliedZoom_ has to be set before updateContentSize, which reads it.
CanvasGraphicsView::CanvasGraphicsView(GraphModel& model, QWidget* parent)
    : QGraphicsView(parent), model_(model) {
    scene_ = new CanvasScene(model_, [this] { setFocus(Qt::MouseFocusReason); }, this);
    setScene(scene_);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setCacheMode(QGraphicsView::CacheNone);
    // With NoAnchor Qt leaves the scroll position alone on a transform change or a resize. Any
    // other anchor would scroll as well and add to the correction applyZoom makes.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->grabGesture(Qt::PinchGesture);

    connect(&model_, &GraphModel::zoomChanged, this, &CanvasGraphicsView::applyZoom);
    connect(&model_, &GraphModel::positionsChanged, this, &CanvasGraphicsView::updateContentSize);
    connect(&model_, &GraphModel::sectionFramesChanged, this, &CanvasGraphicsView::updateContentSize);
    connect(&model_, &GraphModel::viewportChanged, this, &CanvasGraphicsView::updateContentSize);
    connect(&model_, &GraphModel::snapToGridChanged, this, [this] { viewport()->update(); });
    connect(&model_, &GraphModel::fitTokenChanged, this, &CanvasGraphicsView::fitContent);
    connect(&model_, &GraphModel::revealRequestChanged, this, &CanvasGraphicsView::revealRequested);
    connect(&model_, &GraphModel::scrollShiftChanged, this, &CanvasGraphicsView::shiftRequested);
    appliedZoom_ = model_.zoom();
    setTransform(QTransform::fromScale(appliedZoom_, appliedZoom_));
    updateContentSize();
}

CanvasGraphicsView::~CanvasGraphicsView() = default;

// Passes the current scroll position on to holdView, so a canvas that shrinks does not pull the
// view away from what it shows.
void CanvasGraphicsView::updateContentSize() {
    const ostrel::Size canvas = model_.canvasSize();
    const QSizeF content = canvasContentSize(QSizeF(viewport()->size()), appliedZoom_,
                                             QSizeF(canvas.width, canvas.height));
    holdView(content, QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

void CanvasGraphicsView::holdView(QSizeF content, QPointF scroll) {
    const QRectF rect(QPointF(0, 0), contentHoldingView(content, scroll, QSizeF(viewport()->size()), appliedZoom_));
    // Setting the rectangle recomputes the scroll bars, which can show or hide one, resize the
    // viewport and lead through resizeEvent back here. Skipping an unchanged rectangle ends that
    // round.
    if (sceneRect() != rect) setSceneRect(rect);
}

void CanvasGraphicsView::applyZoom() {
    const double zoom = model_.zoom();
    if (zoom == appliedZoom_) return;
    // Without an anchor from zoomAround, as for a zoom set elsewhere, the centre of the viewport
    // stays in place.
    const QPoint anchor = zoomAnchor_.value_or(viewport()->rect().center());
    zoomAnchor_.reset();
    // Has to be read before setTransform, while the view still maps with the old zoom.
    const QPointF canvasPoint = mapToScene(anchor);
    appliedZoom_ = zoom;
    setTransform(QTransform::fromScale(zoom, zoom));
    // The new scene size comes before the scrolling, because a scroll bar clamps its value to its
    // range.
    updateContentSize();
    // Keep the canvas point that was under the anchor there.
    const QPointF shown = QPointF(mapFromScene(canvasPoint));
    // Adds how far the point has drifted from the anchor. From zoom 1 to 2 with scroll 0 and the
    // anchor at x = 300, canvas point 300 now shows at 600, so the scroll grows by 300 and the
    // point is back at 300.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(std::lround(shown.x() - anchor.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(std::lround(shown.y() - anchor.y())));
    viewport()->update();
}

// Clamping comes first, so at a zoom limit the comparison finds no change and no anchor is stored.
void CanvasGraphicsView::zoomAround(double zoom, QPoint viewportAnchor) {
    zoom = geometry::clampZoom(zoom);
    if (zoom == model_.zoom()) return;
    zoomAnchor_ = viewportAnchor;
    model_.setZoom(zoom);
    // applyZoom uses up the anchor when the signal reaches it. Should it not have run, this keeps
    // the old anchor from steering a later zoom.
    zoomAnchor_.reset();
}

void CanvasGraphicsView::fitContent() {
    const ostrel::Rect bounds = model_.contentBounds();
    const FitResult fit = velorin::fitContent(toQt(bounds), QSizeF(viewport()->size()));
    // The zoom goes first: revealRequested takes appliedZoom_ at the moment the request arrives,
    // so it must already be the fitted one.
    if (fit.zoom != model_.zoom()) model_.setZoom(fit.zoom);
    if (fit.reveal) {
        RevealRequest request;
        request.rect = {{fit.reveal->x(), fit.reveal->y()}, {fit.reveal->width(), fit.reveal->height()}};
        request.alignTopLeft = false;
        model_.setRevealRequest(request);
    }
}

void CanvasGraphicsView::revealRequested() {
    const auto& request = model_.revealRequest();
    if (!request || !reveals_.take(request->id)) return;
    // The timer works on a copy, since the model may hold another request or none by then. Scroll
    // position and viewport size are read only when the timer fires.
    const RevealRequest copy = *request;
    const double zoom = appliedZoom_;
    QPointer<CanvasGraphicsView> self(this);
    QTimer::singleShot(0, this, [self, copy, zoom] {
        if (!self) return;
        const QPointF scroll(self->horizontalScrollBar()->value(), self->verticalScrollBar()->value());
        const QRectF rect(copy.rect.origin.x, copy.rect.origin.y, copy.rect.size.width, copy.rect.size.height);
        const QPointF to = revealScroll(scroll, QSizeF(self->viewport()->size()), rect, zoom, copy.alignTopLeft);
        self->horizontalScrollBar()->setValue(static_cast<int>(std::lround(to.x())));
        self->verticalScrollBar()->setValue(static_cast<int>(std::lround(to.y())));
    });
}

void CanvasGraphicsView::shiftRequested() {
    const auto& shift = model_.scrollShift();
    if (!shift || !shifts_.take(shift->id)) return;
    const QSizeF delta(shift->delta.width, shift->delta.height);
    const double zoom = appliedZoom_;
    QPointer<CanvasGraphicsView> self(this);
    QTimer::singleShot(0, this, [self, delta, zoom] {
        if (!self) return;
        // Brings the scene rectangle up to date first, as its size is the content handed to
        // holdView below.
        self->updateContentSize();
        const QPointF scroll(self->horizontalScrollBar()->value(), self->verticalScrollBar()->value());
        const QPointF to = shiftedScroll(scroll, delta, zoom);
        // The whole shift, also where it scrolls past the canvas's end: the
        // first card on an empty canvas stays under the pointer.
        self->holdView(self->sceneRect().size(), to);
        self->horizontalScrollBar()->setValue(static_cast<int>(std::lround(to.x())));
        self->verticalScrollBar()->setValue(static_cast<int>(std::lround(to.y())));
    });
}

// The lists must be complete before the base class paints, since that call runs drawBackground and
// the items' paint functions. They are emptied afterwards, so a painting outside this event finds
// none.
void CanvasGraphicsView::paintEvent(QPaintEvent* event) {
    // The repainted parts in canvas points, for the items that draw only
    // what lies near them (widened by a pixel for rounding) and for the
    // background.
    PaintExposure& exposure = scene_->paintExposure();
    exposure.painting = true;
    exposure.rects.clear();
    exposure.parts.clear();
    exposure.pixels.clear();
    exposure.all.clear();
    exposure.region.clear();
    // Maps view pixels to canvas points: at zoom 2 and scroll 100, pixel 0 is canvas point 50.
    const QTransform toCanvas = viewportTransform().inverted();
    for (const QRect& r : event->region()) {
        const QRectF part = toCanvas.mapRect(QRectF(r));
        exposure.all.push_back(toCanvas.mapRect(QRectF(r.adjusted(-1, -1, 1, 1))));
        exposure.region.push_back(r);
        // Half a pixel of room for the flattened corners of the card.
        if (scene_->coveredByCard(toCanvas.mapRect(QRectF(r).adjusted(-0.5, -0.5, 0.5, 0.5)))) continue;
        // These three lists grow together and share their indices; drawBackground pairs pixels[i]
        // with parts[i]. Parts under a card are skipped in all three but stay in `all` and
        // `region`.
        exposure.pixels.push_back(r);
        exposure.parts.push_back(part);
        exposure.rects.push_back(toCanvas.mapRect(QRectF(r.adjusted(-1, -1, 1, 1))));
    }
    QRectF exposed;
    // Stays empty when every part lies under a card; it then meets no cable and no picture is
    // prepared.
    for (const QRectF& r : exposure.rects) exposed |= r;
    scene_->prepareCablePictures(viewportTransform(), exposed);
    QGraphicsView::paintEvent(event);
    scene_->dropCablePictures();
    exposure.painting = false;
    exposure.all.clear();
    exposure.region.clear();
    exposure.rects.clear();
    exposure.parts.clear();
    exposure.pixels.clear();
}

void CanvasGraphicsView::drawBackground(QPainter* painter, const QRectF& rect) {
    const bool dark = Theme::isDark();
    const QColor canvas = Theme::color(ThemeColor::canvas, dark);
    // `rect` bounds all repainted parts; when they are a few small parts
    // far apart (a meter tick's strips) each is filled alone.
    const PaintExposure& exposure = scene_->paintExposure();
    const auto& parts = exposure.parts;
    double area = 0;
    for (const QRectF& part : parts) area += part.width() * part.height();
    // By part only if the parts cover less than a quarter of `rect`. Two strips of 100 by 10 in a
    // rectangle of 1000 by 800 give 2000 * 4 = 8000 against 800000, so each is filled alone. With
    // no parts the area is 0 and nothing is filled, the cards covering it all. Outside paintEvent,
    // as in a render of the view, `rect` is filled whole.
    const bool byPart = exposure.painting && area * 4 < rect.width() * rect.height();
    if (byPart) {
        for (const QRectF& part : parts) painter->fillRect(part & rect, canvas);
    } else {
        painter->fillRect(rect, canvas);
    }
    if (!model_.snapToGrid()) return;
    const QRectF content = sceneRect();
    QColor dot = Theme::primary(dark);
    dot.setAlphaF(gridDotOpacity);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (byPart) {
        // A dot across two parts is drawn in each, clipped to its pixels,
        // so none is drawn twice.
        const auto& pixels = scene_->paintExposure().pixels;
        const QTransform world = painter->worldTransform();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            painter->save();
            // The clip is given in view pixels, so the transform is the identity while it is set;
            // the dots then need the canvas transform back.
            painter->setWorldTransform(QTransform());
            painter->setClipRect(pixels[i], Qt::IntersectClip);
            painter->setWorldTransform(world);
            painter->fillPath(gridDots(parts[i] & rect, content.width(), content.height(), appliedZoom_), dot);
            painter->restore();
        }
    } else {
        painter->fillPath(gridDots(rect, content.width(), content.height(), appliedZoom_), dot);
    }
    painter->restore();
}

void CanvasGraphicsView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // The area is reported before the size is read, because the canvas size depends on it. The
    // explicit update also covers a viewport resized by a scroll bar while the area stays the
    // same.
    reportArea();
    updateContentSize();
}

void CanvasGraphicsView::reportArea() {
    // The whole canvas area, scroll bars included: the padding follows the
    // area, so a scroll bar that comes or goes does not change the canvas
    // size, which would make it go or come again without end.
    model_.setViewport({static_cast<double>(width()), static_cast<double>(height())});
}

void CanvasGraphicsView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    // Lets the scene catch up on level changes it put off while no view was visible.
    scene_->viewShown();
    reportArea();
    updateContentSize();
    QPointer<GraphModel> model(&model_);
    // A count, not a flag: after two shows within the delay, the reveal counts as done only when
    // both timers have fired.
    ++revealsDue_;
    QTimer::singleShot(revealDelayMs, this, [this, model] {
        --revealsDue_;
        if (model) model->revealContent();
    });
    shownOnce_ = true;
}

void CanvasGraphicsView::clearSelection() {
    model_.setSelection(std::nullopt);
    model_.setSelectedSection(std::nullopt);
    model_.setSelectedCable(std::nullopt);
    // Takes the keyboard focus, so the delete keys reach this view.
    setFocus(Qt::MouseFocusReason);
}

void CanvasGraphicsView::mousePressEvent(QMouseEvent* event) {
    // A press on an item, or with another button, goes to the base class, which delivers it to the
    // scene.
    if (event->button() == Qt::LeftButton && !itemAt(event->position().toPoint())) {
        clearSelection();
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void CanvasGraphicsView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        model_.deleteSelection();
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void CanvasGraphicsView::wheelEvent(QWheelEvent* event) {
    // Ctrl with the wheel stands in for the pinch of a touchpad.
    if (event->modifiers() & Qt::ControlModifier) {
        // One wheel notch is 120 units. Two notches up from zoom 1 give 1.1 * 1.1 = 1.21, and two
        // down lead back to 1 unless a limit was reached. A purely horizontal turn gives 0 steps
        // and changes nothing.
        const double steps = event->angleDelta().y() / 120.0;
        zoomAround(model_.zoom() * std::pow(1.1, steps), event->position().toPoint());
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

bool CanvasGraphicsView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
            case Qt::BeginNativeGesture:
                pinchStart_ = model_.zoom();
                pinchMagnification_ = 1;
                return true;
            case Qt::ZoomNativeGesture: {
                // A zoom event without a begin event starts a pinch of its own.
                if (!pinchStart_) {
                    pinchStart_ = model_.zoom();
                    pinchMagnification_ = 1;
                }
                // Each event carries only its increment: 0.1 twice makes 1.21. The product is
                // applied to the zoom at the pinch's start, so clamping on the way does not build
                // up an error.
                pinchMagnification_ *= 1 + gesture->value();
                zoomAround(pinchZoom(*pinchStart_, pinchMagnification_),
                           viewport()->mapFromGlobal(gesture->globalPosition().toPoint()));
                return true;
            }
            case Qt::EndNativeGesture: pinchStart_.reset(); return true;
            default: break;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void CanvasGraphicsView::dragEnterEvent(QDragEnterEvent* event) {
    if (!canvasAcceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // Paired with accept() and not acceptProposedAction(), which would put the proposed action
    // back in place of the copy.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CanvasGraphicsView::dragMoveEvent(QDragMoveEvent* event) {
    if (!canvasAcceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    const QPointF p = toCanvas(event->position().toPoint());
    const auto cable = model_.cableAt({p.x(), p.y()}, spliceTolerance);
    // Move events come in quick succession; the model is told only when the marked cable changes,
    // including to none.
    if (cable != model_.spliceTarget()) model_.setSpliceTarget(cable);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CanvasGraphicsView::dragLeaveEvent(QDragLeaveEvent* event) {
    model_.setSpliceTarget(std::nullopt);
    event->accept();
}

void CanvasGraphicsView::dropEvent(QDropEvent* event) {
    if (!canvasAcceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    const QString text = event->mimeData()->text();
    const QPointF p = toCanvas(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Anything but the prefix and an exact catalogue id of bounded length
    // does nothing; the check is the catalogue's.
    const std::string payload = text.left(static_cast<int>(maxDragPayloadLength) + 1).toStdString();
    // The text was cut one character past the limit, so an overlong one stays overlong and cannot
    // pass by its valid beginning, while a huge one is never converted whole.
    const PaletteItem* item = itemFromDragPayload(payload);
    // The drag is over, whatever it carried: no cable stays marked. The
    // add below finds the cable under the drop point itself.
    model_.setSpliceTarget(std::nullopt);
    if (!item) return;
    QPointer<GraphModel> model(&model_);
    // Adds the item after the drop event has returned. The point is captured by value because the
    // event is gone by then, and nothing is added if the model has been destroyed meanwhile.
    QTimer::singleShot(0, this, [model, item, p] {
        if (model) model->addItem(*item, ostrel::Point{p.x(), p.y()});
    });
}

}  // namespace velorin
