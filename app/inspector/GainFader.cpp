/*
 * Draws a horizontal fader and turns mouse and arrow keys into dB values. Pointer positions go
 * through fader::HorizontalGeometry, built anew from the current width for painting and for hits
 * alike, so knob and pointer share one scale. User input ends in report(), which stores the value
 * and then calls the callback; setValue() alone is the silent way in for the owner.
 */
#include "app/inspector/GainFader.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/editor/logic/Theme.hpp"
#include "app/mixer/FaderLaw.hpp"
#include "app/mixer/GainText.hpp"

namespace velorin {

namespace {
constexpr double kKnob = 18;
constexpr double kTrackHeight = 6;
}  // namespace

GainFader::GainFader(QWidget* parent) : QWidget(parent), tint_(Theme::color(ThemeColor::output)) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr("Lautstärke"));
    // Set here as well, because setValue() returns early for the starting value 0 and would leave
    // the description empty.
    setAccessibleDescription(formatDB(value_));
}

void GainFader::setValue(double dB) {
    if (dB == value_) return;
    value_ = dB;
    setAccessibleDescription(formatDB(value_));
    update();
}

void GainFader::setTint(const QColor& tint) {
    tint_ = tint;
    update();
}

void GainFader::report(double dB) {
    // The value is stored first, so a callback that reads value() sees the new one, and one that
    // calls setValue() with the same number returns at once.
    setValue(dB);
    if (onChange_) onChange_(dB);
}

void GainFader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::isDark();
    const fader::HorizontalGeometry geometry{static_cast<double>(width()), kKnob};
    const double midY = height() / 2.0;
    const QRectF track(0, midY - kTrackHeight / 2, width(), kTrackHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ThemeColor::well, dark));
    painter.drawRoundedRect(track, kTrackHeight / 2, kTrackHeight / 2);
    painter.setBrush(tint_);
    painter.drawRoundedRect(QRectF(0, track.top(), geometry.fillWidth(value_), kTrackHeight), kTrackHeight / 2,
                            kTrackHeight / 2);
    painter.setBrush(Theme::color(ThemeColor::input, dark));
    painter.drawRect(QRectF(geometry.zeroMarkX() - 1, midY - 7, 2, 14));
    const QRectF knob(geometry.knobX(value_), midY - kKnob / 2, kKnob, kKnob);
    painter.setBrush(dark ? QColor(0xE8, 0xEA, 0xEF) : QColor(Qt::white));
    painter.setPen(QPen(QColor(0, 0, 0, 70), 1));
    // Half a pixel comes off each side for the outline: 17 across plus a pen of 1 fills the knob's
    // 18.
    painter.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
    if (hasFocus()) {
        painter.setPen(QPen(tint_, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(knob.adjusted(-1, -1, 1, 1));
    }
}

void GainFader::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    report(fader::HorizontalGeometry{static_cast<double>(width()), kKnob}.dBAt(event->position().x()));
}

void GainFader::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    const double dB = fader::HorizontalGeometry{static_cast<double>(width()), kKnob}.dBAt(event->position().x());
    // Moves that land on the same dB, such as purely vertical ones, are not reported.
    if (dB != value_) report(dB);
}

void GainFader::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void GainFader::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // Qt delivers an ordinary press before the double click, so the value under the pointer is
    // reported first and 0 after it. dragging_ is not set here, so moving on with the button held
    // leaves the 0 alone.
    report(0);
}

void GainFader::keyPressEvent(QKeyEvent* event) {
    using fader::Adjustment;
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Up: report(fader::adjustFaderDB(Adjustment::increment, value_)); break;
        case Qt::Key_Left:
        case Qt::Key_Down: report(fader::adjustFaderDB(Adjustment::decrement, value_)); break;
        default: QWidget::keyPressEvent(event);
    }
}

}  // namespace velorin
