#pragma once
// The "M" buttons of strips, rows and cable rows: white on red while muted,
// the primary colour on a faint plate otherwise. Checked mirrors the muted
// state, so assistive technology reads it as selected.
#include <QAbstractButton>

namespace velorin {

class MuteButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style {
        strip,  // 44 × 26, 13 points, alert red with a glow
        row,    // 34 × 24, 12 points, standard red
        cable,  // 30 × 22, 12 points, standard red
    };
    explicit MuteButton(Style style, QWidget* parent = nullptr);
    void setMuted(bool muted);
    bool muted() const { return isChecked(); }
    void setOpacity(double opacity);
    QSize sizeHint() const override;
    // The plate inside the widget (the strip's leaves room for its glow).
    QRectF plate() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Style style_;
    double opacity_ = 1;
};

}  // namespace velorin
