/*
 * Turns mouse and keyboard input into dB values and draws both kinds of fader. A pointer position
 * goes through dBAt() of the subclass to dragTo() and setDB(), which calls the owner's setter and
 * then refresh(). That re-reads the getter into shown_ and schedules a repaint, and painting uses
 * shown_ alone. An owner whose value changes by another way therefore has to call refresh().
 * Pointer and knob use the same geometry types, built from the same sizes.
 */
#include "app/mixer/widgets/Faders.hpp"

#include <QLinearGradient>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/FaderLaw.hpp"
#include "app/mixer/widgets/FaderAccessible.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"

namespace velorin {

namespace {

void knobGradient(QLinearGradient& gradient) {
    gradient.setColorAt(0, QColor::fromRgbF(0.85f, 0.85f, 0.85f));
    gradient.setColorAt(1, QColor::fromRgbF(0.6f, 0.6f, 0.6f));
}

}  // namespace

Fader::Fader(QWidget* parent) : QWidget(parent), tint_(Theme::color(ThemeColor::output)) {
    setToolTip(tr("Doppelklick setzt den Fader auf 0 dB zurück."));
    setAccessibleName(tr("Lautstärke"));
    // Tab reaches the fader, but a click does not take the keyboard focus from another widget.
    setFocusPolicy(Qt::TabFocus);
    installFaderAccessibility();
}

void Fader::bind(Getter get, Setter set) {
    get_ = std::move(get);
    set_ = std::move(set);
    refresh();
}

// The picture follows the getter, not the argument: if the owner stores 10 when 12 is written, the
// knob stands at 10. Without a setter nothing is written.
void Fader::setDB(double value) {
    if (set_) set_(value);
    refresh();
}

void Fader::refresh() {
    const double now = dB();
    // Saves repaints when the owner refreshes often: from 0 to -6 repaints once, and a second
    // refresh at -6 does nothing.
    if (now == shown_) return;
    shown_ = now;
    update();
}

void Fader::setTint(const QColor& tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
}

void Fader::setOpacity(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

// A step starts from the bound value, not from shown_, so it is right even if the picture lags
// behind.
void Fader::increment() { setDB(fader::adjustFaderDB(fader::Adjustment::increment, dB())); }
void Fader::decrement() { setDB(fader::adjustFaderDB(fader::Adjustment::decrement, dB())); }

void Fader::dragTo(QPointF point) {
    const double value = dBAt(point);
    // Only changes are written: each step of a drag is one write.
    if (value != dB()) setDB(value);
}

void Fader::mousePressEvent(QMouseEvent* event) {
    // QWidget's handler ignores the event, so other buttons pass on to the parent. An accepted
    // left press ends here and does not also count as a click on the widget around the fader.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    dragTo(event->position());
    event->accept();
}

void Fader::mouseMoveEvent(QMouseEvent* event) {
    // A drag needs both a press that began on this fader and the left button still held, so a
    // release that never arrived does not leave the knob following the pointer.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    dragTo(event->position());
    event->accept();
}

void Fader::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    event->accept();
}

void Fader::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // Qt sends press, release, double-click, release, so the first click has already written the
    // value at the pointer, say -12, before 0 is written. With dragging_ off, a small movement
    // during the second click does not pull the value away from 0.
    dragging_ = false;
    setDB(0.0);
    event->accept();
}

// With the keyboard as with assistive technology: 1 dB a step.
void Fader::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Right: increment(); break;
        case Qt::Key_Down:
        case Qt::Key_Left: decrement(); break;
        // Unhandled keys go to the base class, which ignores them, so a parent can still use them.
        default: return QWidget::keyPressEvent(event);
    }
    event->accept();
}

// ---- horizontal

HorizontalFader::HorizontalFader(double knob, QWidget* parent) : Fader(parent), knob_(knob) {
    setFixedHeight(22);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double HorizontalFader::dBAt(QPointF point) const {
    return fader::HorizontalGeometry{double(width()), knob_}.dBAt(point.x());
}

void HorizontalFader::paintEvent(QPaintEvent*) {
    const bool dark = Theme::isDark();
    const fader::HorizontalGeometry g{double(width()), knob_};
    const double value = shownDB();
    // With the fixed height of 22 the centre is 11: the track spans 8.5 to 13.5, the zero mark 5
    // to 17 and the knob 1 to 21. A taller widget would keep these positions.
    const double cy = std::min(height(), 22) / 2.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ThemeColor::well, dark));
    painter.drawRoundedRect(QRectF(0, cy - 2.5, width(), 5), 2.5, 2.5);
    painter.setBrush(mixerpaint::withAlpha(tint_, 0.9));
    painter.drawRoundedRect(QRectF(0, cy - 2.5, g.fillWidth(value), 5), 2.5, 2.5);
    painter.setBrush(Theme::color(ThemeColor::input, dark));
    painter.drawRect(QRectF(g.zeroMarkX(), cy - 6, 1.5, 12));

    const QRectF knob(g.knobX(value), cy - 10, knob_, 20);
    mixerpaint::softShadow(painter, knob, 5, QColor::fromRgbF(0, 0, 0, 0.35f), 2, 0, 1);
    QLinearGradient gradient(knob.topLeft(), knob.bottomLeft());
    knobGradient(gradient);
    painter.setBrush(gradient);
    painter.drawRoundedRect(knob, 5, 5);
}

// ---- vertical

VerticalFader::VerticalFader(double height, double knobHeight, QWidget* parent)
    : Fader(parent), height_(height), knobHeight_(knobHeight) {
    // The widget needs whole pixels, while the geometry keeps the exact height: 231.5 gives a
    // widget of 232.
    setFixedSize(kWidth, int(std::ceil(height)));
}

double VerticalFader::dBAt(QPointF point) const {
    return fader::VerticalGeometry{height_, knobHeight_}.dBAt(point.y());
}

void VerticalFader::paintEvent(QPaintEvent*) {
    const bool dark = Theme::isDark();
    const fader::VerticalGeometry g{height_, knobHeight_};
    const double value = shownDB();
    const double cx = kWidth / 2.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ThemeColor::well, dark));
    painter.drawRoundedRect(QRectF(cx - 2.5, 0, 5, height_), 2.5, 2.5);
    const double fill = g.fillHeight(value);
    painter.setBrush(mixerpaint::withAlpha(tint_, 0.9));
    // Y grows downwards, so the fill starts at height_ - fill to rise from the bottom.
    painter.drawRoundedRect(QRectF(cx - 2.5, height_ - fill, 5, fill), 2.5, 2.5);

    // Drawn after the fill and before the knob, so the marks stay visible on the track but not
    // through the knob. Around the centre of 18, the zero mark spans 7 to 29 and the others 12 to
    // 24.
    for (const double mark : fader::kVerticalScaleMarks) {
        const bool zero = mark == 0;
        const double w = zero ? 22 : 12;
        painter.setBrush(zero ? standardColor(StandardColor::green, dark)
                              : mixerpaint::withAlpha(Theme::primary(dark), 0.3));
        painter.drawRect(QRectF(cx - w / 2, g.markTop(mark), w, 1));
    }

    const QRectF knob(cx - 17, g.knobTop(value), 34, knobHeight_);
    mixerpaint::softShadow(painter, knob, 6, QColor::fromRgbF(0, 0, 0, 0.4f), 3, 0, 1);
    QLinearGradient gradient(knob.topLeft(), knob.bottomLeft());
    knobGradient(gradient);
    painter.setBrush(gradient);
    painter.drawRoundedRect(knob, 6, 6);
    // Grip: thin, strong, thin, 3 points apart.
    const double gripHeight = 1 + 3 + 2 + 3 + 1;
    // For a knob 40 high the 10 high grip starts 15 below its top; the lines then lie at 15 to 16,
    // 19 to 21 and 24 to 25, even about the middle at 20.
    double y = knob.center().y() - gripHeight / 2;
    const struct { double h; double a; } lines[] = {{1, 0.3}, {2, 0.7}, {1, 0.3}};
    for (const auto& line : lines) {
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(line.a)));
        painter.drawRect(QRectF(knob.left(), y, knob.width(), line.h));
        y += line.h + 3;
    }
}

}  // namespace velorin
