#pragma once
// One cable on the canvas, and the cable being drawn out of an output port.
// A cable item holds only the cable's identity; its look (ends, colours,
// level, selection, splice target, activity) is read from the model on every
// paint. A click within 8 points of the curve selects the cable.
#include <QGraphicsItem>
#include <QPainterPath>

#include "Ostrel/model/Connection.hpp"

namespace velorin {

class GraphModel;
class LevelReader;

class CableItem final : public QGraphicsItem {
public:
    CableItem(GraphModel& model, const LevelReader& levels, const ostrel::Connection& cable);

    const ostrel::Connection& cable() const { return cable_; }
    // The key the item was made under; a cable with another key gets a new item.
    std::size_t drawKey() const { return drawKey_; }

    // Re-reads the two anchors from the model after a card moved.
    void updateGeometry();
    // The level fraction the cable shows now, and whether it differs from
    // the one painted last (the meter tick repaints only then).
    double currentLevel() const;
    bool levelChangedSincePaint() const { return currentLevel() != paintedLevel_; }

    QRectF boundingRect() const override { return bounds_; }
    QPainterPath shape() const override { return hitPath_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool isActive() const;

    GraphModel& model_;
    const LevelReader& levels_;
    ostrel::Connection cable_;
    std::size_t drawKey_;
    QPointF start_;
    QPointF end_;
    QPainterPath path_;
    QPainterPath hitPath_;
    QRectF bounds_;
    mutable double paintedLevel_ = -1;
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
