#pragma once
// One card on the canvas. It holds only its card's id and reads the card,
// its selection, activity, pending cable and levels from the model on every
// paint. Gestures: a click selects; a move of at least 3 points drags the
// card; a drag out of the output port draws a cable; the context menu
// copies, duplicates or deletes.
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QGraphicsItem>
#include <QPointF>

#include "Ostrel/model/AudioNode.hpp"

class QMenu;
class QWidget;

namespace velorin {

class GraphModel;
class LevelReader;

class CardItem final : public QGraphicsItem {
public:
    static constexpr double moveThreshold = 3;

    CardItem(GraphModel& model, const LevelReader& levels, ostrel::NodeID id, std::function<void()> onSelect);

    const ostrel::NodeID& id() const { return id_; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The context menu's entries for the card as it is now; not shown.
    std::unique_ptr<QMenu> buildContextMenu(QWidget* parent = nullptr) const;

    // The level strip's rectangle in item coordinates, and whether the
    // shown levels differ from those painted last (the meter tick repaints
    // only then, and only the strip).
    QRectF levelStripRect() const;
    bool levelsChangedSincePaint() const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    enum class Gesture { none, pressed, moving, cable };
    const ostrel::AudioNode* node() const;
    bool onOutputPort(QPointF local) const;
    void paintPorts(QPainter* painter, const ostrel::AudioNode& node, const QColor& accent, bool dark) const;
    void paintLevelStrip(QPainter* painter, const QRectF& rect, bool dark) const;

    GraphModel& model_;
    const LevelReader& levels_;
    ostrel::NodeID id_;
    std::function<void()> onSelect_;

    Gesture gesture_ = Gesture::none;
    QPointF pressScene_;
    std::optional<QPointF> dragOrigin_;
    mutable std::pair<float, float> paintedLevels_{-80.f, -80.f};
};

}  // namespace velorin
