#pragma once
// The two gain faders with one position law (-60 dB at the start, 0 dB at
// three quarters, +10 dB at the end). They hold no value of their own: the
// owner gives a getter and a setter, and every change of a drag, the
// double-click reset to 0 dB, each accessibility step and each arrow key
// go through the setter. A click jumps the value to the pointer.
#include <functional>

#include <QColor>
#include <QWidget>

namespace velorin {

class Fader : public QWidget {
    Q_OBJECT
public:
    using Getter = std::function<double()>;
    using Setter = std::function<void(double)>;

    // The bound value in dB (0 without a getter).
    double dB() const { return get_ ? get_() : 0.0; }
    // Writes through the setter (the owner decides what a write does).
    void setDB(double dB);
    void bind(Getter get, Setter set);
    // Re-reads the getter and repaints when the shown value changed.
    void refresh();
    void setTint(const QColor& tint);
    void setOpacity(double opacity);
    // One accessibility step of exactly 1 dB.
    void increment();
    void decrement();

protected:
    explicit Fader(QWidget* parent);
    virtual double dBAt(QPointF point) const = 0;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    double shownDB() const { return shown_; }
    QColor tint_;
    double opacity_ = 1;

private:
    void dragTo(QPointF point);
    Getter get_;
    Setter set_;
    double shown_ = 0;
    bool dragging_ = false;
};

// Slim horizontal fader; takes the width offered, the caller sets the height.
class HorizontalFader final : public Fader {
    Q_OBJECT
public:
    explicit HorizontalFader(double knob = 18, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {160, 22}; }
    QSize minimumSizeHint() const override { return {40, 22}; }
    double knob() const { return knob_; }

protected:
    double dBAt(QPointF point) const override;
    void paintEvent(QPaintEvent*) override;

private:
    double knob_;
};

// The tall fader of a channel strip, 36 points wide.
class VerticalFader final : public Fader {
    Q_OBJECT
public:
    static constexpr int kWidth = 36;
    VerticalFader(double height = 232, double knobHeight = 40, QWidget* parent = nullptr);
    double knobHeight() const { return knobHeight_; }

protected:
    double dBAt(QPointF point) const override;
    void paintEvent(QPaintEvent*) override;

private:
    double height_;
    double knobHeight_;
};

}  // namespace velorin
