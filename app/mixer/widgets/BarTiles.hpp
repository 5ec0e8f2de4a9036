#pragma once
// The tiles of the bars under the canvas and the mixer: an effect switch
// (`EffectButton`, also used by the effects card's editor) and a mute-switch
// chip. Both are checkable buttons painted as gradient tiles that glow while
// on; checked carries the selected state for assistive technology.
#include <QAbstractButton>

#include "Ostrel/model/EffectSet.hpp"

namespace velorin {

class EffectButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kGlowMargin = 4;
    // The tile of one effect: its symbol and its localised title; compact
    // is 66 × 44 points, else 78 × 54 (plus the glow's margin around).
    EffectButton(const ostrel::EffectSet::Descriptor& descriptor, bool compact, QWidget* parent = nullptr);
    const ostrel::EffectSet::Descriptor& descriptor() const { return descriptor_; }
    bool isCompact() const { return compact_; }
    void setOn(bool on);
    bool isOn() const { return isChecked(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ostrel::EffectSet::Descriptor descriptor_;
    QString symbol_;
    bool compact_;
};

class MuteSwitchChip final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kGlowMargin = 4;
    explicit MuteSwitchChip(QWidget* parent = nullptr);
    // A chip without members draws in the secondary colour; its bar
    // disables it and keeps its context menu reachable.
    void setState(const QString& name, int memberCount, bool on);
    bool isOn() const { return isChecked(); }
    bool hasMembers() const { return members_ > 0; }
    QSize sizeHint() const override { return {76 + 2 * kGlowMargin, 44 + 2 * kGlowMargin}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void nextCheckState() override {}

private:
    int members_ = 0;
};

}  // namespace velorin
