#pragma once
// One switchable effect in the effects card's grid: a compact tile with the
// effect's symbol and title that glows purple while the effect is on.
#include <QAbstractButton>

#include "Ostrel/model/EffectSet.hpp"

namespace velorin {

class EffectTile final : public QAbstractButton {
    Q_OBJECT

public:
    EffectTile(const ostrel::EffectSet::Descriptor& descriptor, QWidget* parent = nullptr);

    const ostrel::EffectSet::Descriptor& descriptor() const { return descriptor_; }
    QSize sizeHint() const override { return {66, 44}; }
    QSize minimumSizeHint() const override { return {66, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ostrel::EffectSet::Descriptor descriptor_;
};

}  // namespace velorin
