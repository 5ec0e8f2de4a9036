#pragma once
// The meter views over the level store: the compact two-bar strip of the
// canvas cards and the tall stereo meter with its dB scale and "CLIP" mark
// of the card inspector and the mixer strips. Each repaints only when its
// own card's entry changed, so silent or steady meters cost nothing; the
// tall one repaints only the segments whose light changed.
#include <functional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "app/mixer/LEDBarModel.hpp"
#include "app/model/levels/LevelStore.hpp"

namespace velorin {

class WhenShown;

// Follows one card's entry in a store: calls `changed` only when the entry
// differs from the one last taken, and only while `view` can be seen; a
// hidden view catches up when it is shown again.
class LevelWatch final : public QObject {
    Q_OBJECT
public:
    LevelWatch(LevelStore& store, ostrel::NodeID card, QWidget* view);
    const LevelStore::Level& level() const { return level_; }
    const ostrel::NodeID& card() const { return card_; }
    void setCard(const ostrel::NodeID& card);
signals:
    void changed();

private:
    void reread();
    QPointer<LevelStore> store_;
    WhenShown* whenShown_;
    ostrel::NodeID card_;
    LevelStore::Level level_;
};

// What a pair of bars (left in `left`, right in `right`, widget coordinates)
// must repaint when the level moves from `before` to `after`: one rectangle
// over the segments whose light changed, empty when none did.
QRect changedBars(const LevelStore::Level& before, const LevelStore::Level& after, bool vertical, int segments,
                  const QRectF& left, const QRectF& right);

// Two 24-segment horizontal bars, left above right, 4 points high with 2
// between them, centred vertically in `rect`. The canvas cards call this
// from their own painting.
void paintLevelStrip(QPainter& painter, const QRectF& rect, const LevelStore::Level& level, bool dark);

class LevelStrip final : public QWidget {
    Q_OBJECT
public:
    LevelStrip(LevelStore& store, const ostrel::NodeID& card, QWidget* parent = nullptr);
    const LevelStore::Level& shownLevel() const { return watch_->level(); }
    int paintCount() const { return paints_; }
    QSize sizeHint() const override { return {120, 10}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    LevelWatch* watch_;
    int paints_ = 0;
};

// The tall meter: scale column (+10 … −50), two 30-segment bars 14 points
// wide, and the "CLIP" column, `height` points tall.
class VerticalMeter final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kScaleWidth = 28;
    static constexpr double kBarWidth = 14;
    static constexpr double kSpacing = 6;
    static constexpr double kClipWidth = 22;
    static constexpr double kLabelOverhang = 6;
    static constexpr double kWidth = kScaleWidth + 3 * kSpacing + 2 * kBarWidth + kClipWidth;
    static constexpr int kSegments = 30;

    VerticalMeter(LevelStore& store, const ostrel::NodeID& card, double height, QWidget* parent = nullptr);
    void setCard(const ostrel::NodeID& card) { watch_->setCard(card); }
    const ostrel::NodeID& card() const { return watch_->card(); }
    double meterHeight() const { return height_; }
    const LevelStore::Level& shownLevel() const { return watch_->level(); }
    int paintCount() const { return paints_; }
    // Painted opacity (the mixer dims the strips of inactive cards).
    void setOpacity(double opacity);
    // What lies behind the meter, painted by the meter itself (rect in the
    // meter's coordinates): with it the meter repaints without its parents.
    void setBackdrop(std::function<void(QPainter&, const QRect&)> backdrop);
    // The bar rectangles in the meter's coordinates (left, right).
    QRectF barRect(int side) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void levelChanged();
    const QImage& scalePicture(bool dark, double ratio) const;
    // The backdrop, drawn once per appearance in the pixel format of
    // `painter`'s target so that a repaint copies it.
    const QImage& background(QPainter& painter, bool dark);
    LevelWatch* watch_;
    std::function<void(QPainter&, const QRect&)> backdrop_;
    double height_;
    LevelStore::Level shown_;  // the level the bars on screen were asked to show
    double opacity_ = 1;
    int paints_ = 0;
    std::vector<ledbar::Segment> scratch_;
    QImage background_;
    bool backgroundDark_ = false;
};

}  // namespace velorin
