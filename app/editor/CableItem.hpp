#pragma once
// One cable on the canvas, and the cable being drawn out of an output port.
// A cable item holds only the cable's identity; its look (ends, colours,
// level, selection, splice target, activity) is read from the model on every
// paint. A click within 8 points of the curve selects the cable.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QGraphicsItem>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include "Ostrel/model/Connection.hpp"
#include "app/editor/logic/CurvePieces.hpp"

namespace velorin {

class GraphModel;
class LevelReader;

// The parts of the view being repainted, in scene coordinates, while the
// view's paint event runs (empty otherwise). Cables stroke only the
// stretches near them: the items' exposed rectangle is the bounding box of
// all parts, which for many small parts spans most of the view (and Qt maps
// the whole region to make it, for each item that asks for it).
struct PaintExposure {
    bool painting = false;      // the view's paint event runs
    // Every part, a device pixel wider on every side, in the region's order:
    // bands from top to bottom (tops and bottoms both ascending).
    std::vector<QRectF> all;
    // Parts that lie inside a card's opaque body are left out: nothing
    // beneath the cards shows there.
    std::vector<QRectF> rects;  // each a device pixel wider on every side
    std::vector<QRectF> parts;  // exact, not overlapping
    std::vector<QRect> pixels;  // the parts in view pixels
    std::vector<QRect> region;  // every part in view pixels, those in cards too
};

// What a cable strokes at one paint: the stretches, the glow under them and
// the cable's own pen.
struct CableStroke {
    QPainterPath path;
    std::optional<QPen> glow;  // drawn without antialiasing
    QPen pen;
    std::optional<double> opacity;  // of the cable's pen, instead of the painter's
};

// Calls `f` with each of `parts` (view pixels, in the region's band order)
// that meets `area`, clipped to it.
template <class F>
void forEachPartIn(const std::vector<QRect>& parts, const QRect& area, F&& f) {
    auto part = std::lower_bound(parts.begin(), parts.end(), area.top(),
                                 [](const QRect& r, int top) { return r.bottom() < top; });
    for (; part != parts.end() && part->top() <= area.bottom(); ++part)
        if (part->intersects(area)) f(*part & area);
}

class CableItem final : public QGraphicsItem {
public:
    CableItem(GraphModel& model, const LevelReader& levels, const PaintExposure& exposure,
              const ostrel::Connection& cable);

    const ostrel::Connection& cable() const { return cable_; }
    // The key the item was made under; a cable with another key gets a new item.
    std::size_t drawKey() const { return drawKey_; }

    // Re-reads the two anchors from the model after a card moved.
    void updateGeometry();
    // The meter tick: whether the level from `leftDB`/`rightDB` of the
    // source card differs from the one last shown (which it then becomes).
    bool takeLevel(float leftDB, float rightDB);
    // Repaints the cable along its curve: an update of the item would take
    // its whole bounding box, which for a long diagonal cable is most of
    // the view and every cable crossing it.
    void repaintAlongCurve();
    // Whether both ends are active and the cable is not muted, as the level
    // shown reads it; re-read by refresh() on a change of the graph or the
    // running programs.
    void refresh();

    // Before the view paints with `device` (canvas points to view pixels):
    // the drawing of the cable's stretches near the repainted parts into a
    // picture at the view's pixels, for another thread to run; paint() then
    // copies the picture. Empty when the cable has nothing to paint there.
    // The raster engine hands every larger fill on the painting thread to
    // its thread pool and waits for it, so a dozen thin strokes cost many
    // hand-overs; painted in the pool they are filled on the spot.
    std::function<void()> preparePicture(const QTransform& device);
    void dropPicture();

    QRectF boundingRect() const override { return bounds_; }
    QPainterPath shape() const override { return hitPath_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool isActive() const;
    double levelOf(float leftDB, float rightDB) const;
    // The stroke for the parts being painted at `scale` device pixels per
    // point; empty when nothing of the cable lies near them.
    std::optional<CableStroke> strokeFor(double scale) const;

    // The prepared picture: the view pixels from `pictureOrigin`, drawn
    // under `pictureDevice`.
    struct Picture {
        QImage image;
        QPoint origin;
        QTransform device;
    };
    std::shared_ptr<Picture> picture_;
    bool prepared_ = false;  // preparePicture ran for the paint under way, under:
    QTransform preparedDevice_;

    GraphModel& model_;
    const LevelReader& levels_;
    const PaintExposure& exposure_;
    ostrel::Connection cable_;
    std::size_t drawKey_;
    QPointF start_;
    QPointF end_;
    QPainterPath path_;
    QPainterPath hitPath_;
    QRectF bounds_;
    CurvePieces pieces_;
    bool live_ = true;  // active and not muted
    double shownLevel_ = -1;
};

class PendingCableItem final : public QGraphicsItem {
public:
    explicit PendingCableItem(GraphModel& model);
    // Re-reads the pending cable; hides the item while there is none.
    void refresh();

    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    GraphModel& model_;
    QPainterPath path_;
    QRectF bounds_;
};

// The cable curve in canvas points, as the model's hit test samples it.
QPainterPath cablePath(QPointF start, QPointF end);

}  // namespace velorin
