#pragma once
// The tiles of the bars under the canvas and the mixer: an effect switch
// (`EffectButton`, also used by the effects card's editor) and a mute-switch
// chip. Both are checkable buttons painted as gradient tiles that glow while
// on; checked carries the selected state for assistive technology.
#include <QAbstractButton>

namespace velorin {

class EffectButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kGlowMargin = 4;
    EffectButton(const QString& symbol, const QString& title, bool compact, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return isChecked(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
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
