#include "app/inspector/EffectGrid.hpp"

#include <algorithm>

#include <QResizeEvent>

#include "app/mixer/widgets/BarTiles.hpp"

namespace velorin {

namespace {
constexpr int kTileWidth = 66;
constexpr int kTileHeight = 44;
constexpr int kSpacing = 6;
// Each tile keeps room around itself for its glow; the grid keeps the same
// room at its edges so the outer tiles' glow is not cut.
constexpr int kGlow = EffectButton::kGlowMargin;
}  // namespace

EffectGrid::EffectGrid(Toggle toggle, QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const auto& descriptor : ostrel::EffectSet::all()) {
        auto* tile = new EffectButton(descriptor, true, this);
        tile->setCursor(Qt::PointingHandCursor);
        const ostrel::EffectSet effect = descriptor.effect;
        connect(tile, &QAbstractButton::clicked, this, [toggle, effect] { toggle(effect); });
        tiles_.push_back(tile);
    }
    arrange();
}

int EffectGrid::columnsFor(int width) {
    return std::max(1, (width - 2 * kGlow + kSpacing) / (kTileWidth + kSpacing));
}

int EffectGrid::heightForWidth(int width) const {
    const int count = int(tiles_.size());
    const int columns = std::min(columnsFor(width), std::max(count, 1));
    const int rows = (count + columns - 1) / columns;
    return 2 * kGlow + rows * kTileHeight + std::max(rows - 1, 0) * kSpacing;
}

QSize EffectGrid::sizeHint() const {
    const int width = 2 * kGlow + 3 * kTileWidth + 2 * kSpacing;
    return {width, heightForWidth(width)};
}

QSize EffectGrid::minimumSizeHint() const {
    const int width = 2 * kGlow + kTileWidth;
    return {width, heightForWidth(width)};
}

void EffectGrid::setEffects(ostrel::EffectSet set) {
    for (EffectButton* tile : tiles_) tile->setOn(set.contains(tile->descriptor().effect));
}

void EffectGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void EffectGrid::arrange() {
    const int columns = std::min(columnsFor(width()), int(tiles_.size()));
    // Adaptive columns: they share the width, the tiles stand in their middle.
    const double inner = width() - 2 * kGlow;
    const double column = (inner - (columns - 1) * kSpacing) / columns;
    for (int i = 0; i < int(tiles_.size()); ++i) {
        const int row = i / columns, col = i % columns;
        const double left = kGlow + col * (column + kSpacing) + (column - kTileWidth) / 2;
        const double top = kGlow + row * (kTileHeight + kSpacing);
        tiles_[i]->move(int(left) - kGlow, int(top) - kGlow);
    }
    // Whatever the parent's layout makes of the height for the width, the
    // grid never gets less than its rows need.
    setMinimumHeight(heightForWidth(width()));
    if (columns != columns_) {
        columns_ = columns;
        updateGeometry();
    }
}

}  // namespace velorin
