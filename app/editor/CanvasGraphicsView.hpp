#pragma once
// The scrolling, zooming view over the canvas scene. The zoom is the view
// transform, so the scene stays in canvas points; zooming keeps the point
// under the pointer (or the view's centre for the toolbar). It paints the
// canvas colour and the dot grid for the exposed rectangle only, takes
// palette drops, clears the selection on a click on empty canvas, deletes
// the selection on the delete key, and applies the model's one-shot scroll
// requests once each.
#include <optional>

#include <QGraphicsView>

#include "Ostrel/model/UUID.hpp"
#include "app/editor/logic/ScrollReveal.hpp"

namespace velorin {

class CanvasScene;
class GraphModel;

class CanvasGraphicsView final : public QGraphicsView {
    Q_OBJECT

public:
    CanvasGraphicsView(GraphModel& model, QWidget* parent = nullptr);
    ~CanvasGraphicsView() override;

    CanvasScene& canvasScene() const { return *scene_; }
    // Canvas point shown at a viewport position, and back.
    QPointF toCanvas(QPoint viewportPos) const { return mapToScene(viewportPos); }
    QPoint toViewport(QPointF canvasPoint) const { return mapFromScene(canvasPoint); }

    // The fit of all content ("Alles einpassen").
    void fitContent();
    // Re-reads the content size and zoom.
    void updateContentSize();
    // Sets the scene to `content`, grown to hold what the view shows at `scroll`.
    void holdView(QSizeF content, QPointF scroll);
    // Whether the reveal that follows a show has run (it waits a moment so
    // the window has its size first).
    bool revealedSinceShow() const { return revealsDue_ == 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Tells the model the size of the canvas area.
    void reportArea();
    void applyZoom();
    void zoomAround(double zoom, QPoint viewportAnchor);
    void revealRequested();
    void shiftRequested();
    void clearSelection();

    GraphModel& model_;
    CanvasScene* scene_;
    double appliedZoom_ = 1;
    std::optional<QPoint> zoomAnchor_;
    std::optional<double> pinchStart_;
    double pinchMagnification_ = 1;
    OnceById<ostrel::UUID> reveals_;
    OnceById<ostrel::UUID> shifts_;
    bool shownOnce_ = false;
    int revealsDue_ = 0;
};

}  // namespace velorin
