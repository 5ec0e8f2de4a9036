#include "app/inspector/EffectGrid.hpp"

#include <algorithm>

#include <QGridLayout>
#include <QResizeEvent>

#include "app/inspector/EffectTile.hpp"

namespace velorin {

namespace {
constexpr int kMinTile = 66;
constexpr int kSpacing = 6;
}  // namespace

EffectGrid::EffectGrid(Toggle toggle, QWidget* parent) : QWidget(parent) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(kSpacing);
    for (const auto& descriptor : ostrel::EffectSet::all()) {
        auto* tile = new EffectTile(descriptor, this);
        const ostrel::EffectSet effect = descriptor.effect;
        connect(tile, &QAbstractButton::clicked, this, [toggle, effect] { toggle(effect); });
        tiles_.push_back(tile);
    }
    arrange(3);
}

int EffectGrid::columnsFor(int width) { return std::max(1, (width + kSpacing) / (kMinTile + kSpacing)); }

void EffectGrid::setEffects(ostrel::EffectSet set) {
    for (EffectTile* tile : tiles_) tile->setChecked(set.contains(tile->descriptor().effect));
}

void EffectGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(columnsFor(event->size().width()));
}

void EffectGrid::arrange(int columns) {
    if (columns == columns_) return;
    columns_ = columns;
    for (EffectTile* tile : tiles_) grid_->removeWidget(tile);
    for (int i = 0; i < static_cast<int>(tiles_.size()); ++i)
        grid_->addWidget(tiles_[i], i / columns, i % columns);
}

}  // namespace velorin
