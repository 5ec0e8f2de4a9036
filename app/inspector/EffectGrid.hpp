#pragma once
// The effects card's grid of effect tiles: as many columns of at least 66
// points as the width allows, 6 points apart, one tile per effect.
#include <functional>
#include <vector>

#include <QWidget>

#include "Ostrel/model/EffectSet.hpp"

class QGridLayout;

namespace velorin {

class EffectTile;

class EffectGrid final : public QWidget {
    Q_OBJECT

public:
    using Toggle = std::function<void(ostrel::EffectSet effect)>;
    EffectGrid(Toggle toggle, QWidget* parent = nullptr);

    void setEffects(ostrel::EffectSet set);
    const std::vector<EffectTile*>& tiles() const { return tiles_; }
    int columns() const { return columns_; }
    static int columnsFor(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int columns);

    std::vector<EffectTile*> tiles_;
    QGridLayout* grid_;
    int columns_ = 0;
};

}  // namespace velorin
