#pragma once
// A section frame on the canvas: a tinted dashed frame with a header band
// and a resize handle. Only the header and the handle take the pointer, so
// cards, cables and the canvas inside the frame stay reachable. The item
// holds the section's id and reads everything else from the model.
#include <memory>
#include <optional>

#include <QGraphicsItem>

#include "Ostrel/model/AudioNode.hpp"

class QMenu;
class QWidget;

namespace velorin {

class GraphModel;

class SectionItem final : public QGraphicsItem {
public:
    static constexpr double moveThreshold = 3;
    static constexpr double resizeThreshold = 1;

    SectionItem(GraphModel& model, ostrel::SectionID id);

    const ostrel::SectionID& id() const { return id_; }
    // Re-reads the frame rectangle from the model.
    void updateGeometry();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;  // header band and handle only
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    std::unique_ptr<QMenu> buildContextMenu(QWidget* parent = nullptr) const;

    QRectF headerRect() const;
    QRectF handleRect() const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    enum class Gesture { none, header, moving, handle, resizing };
    void selectSection();
    void finishGesture();

    GraphModel& model_;
    ostrel::SectionID id_;
    QSizeF size_;
    Gesture gesture_ = Gesture::none;
    QPointF pressScene_;
    std::optional<QPointF> moveStart_;
    std::optional<QSizeF> resizeStart_;
};

}  // namespace velorin
