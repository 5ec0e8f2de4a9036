/*
 * Keeps the zooming canvas and three overlays as overlapping children of one area widget, outside
 * any layout, so their geometry comes from placeOverlays alone. That runs at construction, after a
 * look refresh, when the banner's visibility changes, and from the event filter on resizes. The
 * empty-state text is shown or hidden separately, on the model's change signal.
 */
#include "app/editor/CanvasView.hpp"

#include <QEvent>
#include <QVBoxLayout>

#include "app/editor/CanvasGraphicsView.hpp"
#include "app/editor/CanvasScene.hpp"
#include "app/editor/DriverBanner.hpp"
#include "app/editor/EmptyStateView.hpp"
#include "app/editor/EngineStatusOverlay.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

namespace {
constexpr int overlayMargin = 10;
}

CanvasView::CanvasView(GraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setMinimumSize(minimumWidth, minimumHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    area_ = new QWidget(this);
    column->addWidget(area_, 1);
    canvas_ = new CanvasGraphicsView(model_, area_);
    empty_ = new EmptyStateView(area_);
    banner_ = new DriverBanner(model_, area_);
    status_ = new EngineStatusOverlay(model_, area_);
    // Installed after the children exist, since the filter and placeOverlays dereference them
    // without a null check.
    area_->installEventFilter(this);
    status_->installEventFilter(this);
    // A scroll bar that comes or goes resizes the viewport, not the area.
    canvas_->viewport()->installEventFilter(this);
    connect(banner_, &DriverBanner::visibilityChanged, this, &CanvasView::placeOverlays);
    connect(&model_, &GraphModel::graphChanged, this, &CanvasView::updateEmptyState);
    updateEmptyState();
    placeOverlays();
}

void CanvasView::refreshLook() {
    canvas_->canvasScene().refreshAll();
    canvas_->viewport()->update();
    banner_->refresh();
    status_->refresh();
    static_cast<EmptyStateView*>(empty_)->refreshLook();
    placeOverlays();
}

void CanvasView::updateEmptyState() {
    const auto& graph = model_.graph();
    empty_->setVisible(graph.nodes.empty() && graph.sections.empty());
}

bool CanvasView::eventFilter(QObject* watched, QEvent* event) {
    // The status overlay is in no layout, so its LayoutRequest has to be answered here. The
    // adjustSize this leads to ends the recursion: a second pass with the same size sends no
    // further resize.
    if (((watched == area_ || watched == canvas_->viewport()) && event->type() == QEvent::Resize) ||
        (watched == status_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)))
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void CanvasView::placeOverlays() {
    const QRect area = area_->rect();
    // Comes first, because the viewport's bottom edge read below depends on it.
    canvas_->setGeometry(area);
    empty_->adjustSize();
    empty_->move(area.center() - QPoint(empty_->width() / 2, empty_->height() / 2));
    banner_->adjustSize();
    banner_->move((area.width() - banner_->width()) / 2, overlayMargin);
    status_->adjustSize();
    // At the foot of the visible canvas: above the horizontal scroll bar
    // while it shows.
    const int bottom = canvas_->viewport()->geometry().bottom();
    // QRect::bottom() is the last row inside, hence the + 1: with a bottom of 399 and a height of
    // 30 the overlay starts at 360 and leaves 10 free.
    status_->move(overlayMargin, bottom - status_->height() - overlayMargin + 1);
    banner_->raise();
    status_->raise();
}

}  // namespace velorin
