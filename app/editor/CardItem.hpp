#pragma once
// One card on the canvas. It holds only its card's id and reads the card,
// its selection, activity and pending cable from the model on every paint;
// its level strip, a child item, reads the levels. Gestures: a click selects; a move of at least 3 points drags the
// card; a drag out of the output port draws a cable; the context menu
// copies, duplicates or deletes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QGraphicsItem>
#include <QPointF>
#include <QPixmapCache>
#include <QTransform>

#include "Ostrel/model/AudioNode.hpp"

class QMenu;
class QVariantAnimation;
class QWidget;

namespace velorin {

class GraphModel;
class LevelReader;
class LevelStripItem;
struct PaintExposure;

class CardItem final : public QGraphicsItem {
public:
    static constexpr double moveThreshold = 3;

    CardItem(GraphModel& model, const LevelReader& levels, const PaintExposure& exposure, ostrel::NodeID id,
             std::function<void()> onSelect);
    ~CardItem() override;

    const ostrel::NodeID& id() const { return id_; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The context menu's entries for the card as it is now; not shown.
    std::unique_ptr<QMenu> buildContextMenu(QWidget* parent = nullptr) const;

    // Repaints the card and its level strip (the card changed).
    void refresh();
    // Repaints the card (its look changed), not its level strip.
    void repaint();
    // The cable being drawn changed: a port that becomes or stops being its
    // target grows or shrinks with the ease-out of targetPortAnimationMs.
    void pendingChanged();
    // How far port `port` shows the target look now: 0 plain, 1 target.
    double portEmphasis(int port) const;
    // The level strip, a child item on top of the card: a meter tick
    // repaints just its changed segments, not the card's cached picture.
    LevelStripItem& levelStrip() const { return *strip_; }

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
    void paintCard(QPainter* painter) const;

    GraphModel& model_;
    const LevelReader& levels_;
    const PaintExposure& exposure_;
    ostrel::NodeID id_;
    std::function<void()> onSelect_;
    // The card painted at the view's scale, under the key of its look (a
    // count of its changes) and the scale and sub-pixel offset it was
    // painted at; kept in the pixmap cache, so that many cards' pictures
    // do not outgrow it.
    QPixmapCache::Key pictureKey_;
    std::uint64_t pictureLooks_ = 0;
    QTransform pictureDevice_;  // without its whole pixels of translation
    QPoint pictureOrigin_;      // the picture's top left, without them too
    std::uint64_t looks_ = 0;

    struct PortState {
        bool target = false;
        bool warns = false;
        double emphasis = 0;
        std::unique_ptr<QVariantAnimation> animation;
    };
    std::array<PortState, 2> ports_;

    Gesture gesture_ = Gesture::none;
    QPointF pressScene_;
    std::optional<QPointF> dragOrigin_;
    LevelStripItem* strip_;
};

// Two bars of 24 segments, left above right, lit from −60 dBFS to 0, at the
// foot of the card's content; painted at the card's opacity.
class LevelStripItem final : public QGraphicsItem {
public:
    static constexpr int segments = 24;

    LevelStripItem(CardItem* card, GraphModel& model, const LevelReader& levels, const PaintExposure& exposure);

    // The strip in card coordinates for the card as it is now.
    static QRectF stripRect(const ostrel::AudioNode& node);
    // How many segments a level lights.
    static int litSegments(float db);

    // The meter tick: the rectangle (item coordinates) of the segments
    // whose lit state differs from the levels shown last, to be repainted;
    // empty when none does.
    QRectF takeLevels(float leftDB, float rightDB);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF segmentRect(const QRectF& strip, int bar, int segment) const;

    GraphModel& model_;
    const LevelReader& levels_;
    const PaintExposure& exposure_;
    ostrel::NodeID id_;
    std::pair<int, int> shownLit_{0, 0};
};

}  // namespace velorin
