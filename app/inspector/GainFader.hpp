#pragma once
// The cable inspector's horizontal volume fader on the program's fader law
// (−60 dB at the start, 0 dB at three quarters, +10 dB at the end): a drag
// or click sets the value under the pointer, a double click sets 0 dB, and
// the arrow keys step by 1 dB. Every change is reported at once.
#include <functional>

#include <QColor>
#include <QWidget>

namespace velorin {

class GainFader final : public QWidget {
    Q_OBJECT

public:
    using OnChange = std::function<void(double)>;

    explicit GainFader(QWidget* parent = nullptr);

    // Shown value; reports nothing.
    void setValue(double dB);
    double value() const { return value_; }
    void setOnChange(OnChange onChange) { onChange_ = std::move(onChange); }
    void setTint(const QColor& tint);
    bool isDragging() const { return dragging_; }

    QSize sizeHint() const override { return {160, 24}; }
    QSize minimumSizeHint() const override { return {60, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void report(double dB);

    double value_ = 0;
    QColor tint_;
    OnChange onChange_;
    bool dragging_ = false;
};

}  // namespace velorin
