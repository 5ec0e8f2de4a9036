#pragma once
// The effects card's grid of effect tiles, the effects bar's own compact
// tiles: as many columns of at least 66 points as the width allows, 6
// points apart, each tile centred in its column, one tile per effect.
#include <functional>
#include <vector>

#include <QWidget>

#include "Ostrel/model/EffectSet.hpp"

namespace velorin {

class EffectButton;

class EffectGrid final : public QWidget {
    Q_OBJECT

public:
    using Toggle = std::function<void(ostrel::EffectSet effect)>;
    EffectGrid(Toggle toggle, QWidget* parent = nullptr);

    void setEffects(ostrel::EffectSet set);
    const std::vector<EffectButton*>& tiles() const { return tiles_; }
    int columns() const { return columns_; }
    static int columnsFor(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    std::vector<EffectButton*> tiles_;
    int columns_ = 0;
};

}  // namespace velorin
