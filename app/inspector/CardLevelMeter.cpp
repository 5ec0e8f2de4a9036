/*
 * Paints the two channel levels of one card from a copy of its entry in the level store. Each
 * levelsChanged signal runs readLevel and asks for a repaint only if the copy differs; paintEvent
 * works from the copy alone and never reads the store.
 */
#include "app/inspector/CardLevelMeter.hpp"

#include <vector>

#include <QPainter>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/inspector/FormSection.hpp"
#include "app/mixer/LEDBarModel.hpp"

namespace velorin {

namespace {
constexpr int kSegments = 30;
constexpr int kBarWidth = 10;
constexpr int kScaleWidth = 24;
constexpr int kBarGap = 4;
}  // namespace

CardLevelMeter::CardLevelMeter(const LevelStore* store, ostrel::NodeID card, int height, QWidget* parent)
    : QWidget(parent), store_(store), card_(card), height_(height) {
    // The lowest scale label reaches a few points below the bars.
    setFixedSize(kScaleWidth + 2 * kBarWidth + kBarGap + 4, height + 6);
    setToolTip(tr("Pegel in dBFS"));
    readLevel();
    if (store_) connect(store_, &LevelStore::levelsChanged, this, [this] {
        const LevelStore::Level before = level_;
        readLevel();
        if (!(before == level_)) update();
    });
}

void CardLevelMeter::readLevel() {
    // Starting from a default Level lets a null store, or a card that no longer has an entry, fall
    // back to it instead of keeping the last reading.
    level_ = LevelStore::Level{};
    if (!store_) return;
    const auto it = store_->levels().find(card_);
    if (it != store_->levels().end()) level_ = it->second;
}

void CardLevelMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::isDark();
    QFont small = font();
    small.setPointSizeF(7);
    painter.setFont(small);
    painter.setPen(secondaryTextColor());
    for (int value : ledbar::kScaleLabels) {
        const float top = ledbar::scaleLabelOffset(value, static_cast<float>(height_));
        // Only positive values need a sign added, as QString::number already writes the minus: 10
        // becomes "+10", 0 stays "0".
        const QString text = value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
        painter.drawText(QRectF(0, top - 1, kScaleWidth - 4, 10), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    // The order has to match the values of the segment colour enum, which is cast to an index
    // below.
    const QColor colours[] = {standardColor(StandardColor::green, dark), standardColor(StandardColor::yellow, dark),
                              standardColor(StandardColor::red, dark)};
    std::vector<ledbar::Segment> segments;
    const float levels[2][2] = {{level_.left, level_.holdLeft}, {level_.right, level_.holdRight}};
    for (int side = 0; side < 2; ++side) {
        const ledbar::Bar bar{levels[side][0], levels[side][1], true, kSegments};
        ledbar::layout(bar, kBarWidth, static_cast<float>(height_), segments);
        // The bars start right of the scale: x0 is 24 for the left one and 24 + 10 + 4 = 38 for
        // the right one.
        const double x0 = kScaleWidth + side * (kBarWidth + kBarGap);
        painter.setPen(Qt::NoPen);
        for (const ledbar::Segment& s : segments) {
            QColor c = colours[static_cast<int>(s.colour)];
            if (!s.lit) c.setAlphaF(ledbar::kDarkOpacity);
            painter.setBrush(c);
            painter.drawRoundedRect(QRectF(x0 + s.rect.x, s.rect.y, s.rect.width, s.rect.height),
                                    ledbar::kCornerRadius, ledbar::kCornerRadius);
        }
    }
}

}  // namespace velorin
