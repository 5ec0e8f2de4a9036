#pragma once
// The card inspector's level meter: two vertical LED bars (left, right) of
// 30 segments with a red clip segment, a +10…−50 scale beside them, reading
// the card's entry of the model's level table. It repaints only when that
// entry changed.
#include <QWidget>

#include "Ostrel/model/AudioNode.hpp"
#include "app/model/levels/LevelStore.hpp"

namespace velorin {

class CardLevelMeter final : public QWidget {
    Q_OBJECT

public:
    // `store` may be null: the meter then shows silence.
    CardLevelMeter(const LevelStore* store, ostrel::NodeID card, int height, QWidget* parent = nullptr);

    LevelStore::Level level() const { return level_; }
    QSize sizeHint() const override { return {64, height_ + 6}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void readLevel();

    const LevelStore* store_;
    ostrel::NodeID card_;
    int height_;
    LevelStore::Level level_;
};

}  // namespace velorin
