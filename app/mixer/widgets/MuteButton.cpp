/*
 * Paints a checkable button by hand, in three sizes that share one drawing routine. The style
 * fixes the plate size, and sizeHint() and plate() derive the widget size and the plate's place
 * from it, so they must agree on the margin. A click toggles the checked state and signals it;
 * setMuted() sets the same state silently.
 */
#include "app/mixer/widgets/MuteButton.hpp"

#include <QPainter>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"

namespace velorin {

namespace {
// Matches the blur of 5 used for the glow in paintEvent(), which would be cut off at the widget's
// edge with less room.
constexpr double kGlowMargin = 5;
QSizeF plateSize(MuteButton::Style style) {
    switch (style) {
    case MuteButton::Style::strip: return {44, 26};
    case MuteButton::Style::row: return {34, 24};
    case MuteButton::Style::cable: return {30, 22};
    }
    return {30, 22};
}
}  // namespace

MuteButton::MuteButton(Style style, QWidget* parent) : QAbstractButton(parent), style_(style) {
    setCheckable(true);
    setToolTip(tr("Stumm"));
    setAccessibleName(tr("Stumm"));
    setText(QStringLiteral("M"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

// A strip button is 44 + 10 = 54 wide and 26 + 10 = 36 high; the other styles are as large as
// their plate.
QSize MuteButton::sizeHint() const {
    const QSizeF s = plateSize(style_);
    const double margin = style_ == Style::strip ? 2 * kGlowMargin : 0;
    return {int(s.width() + margin), int(s.height() + margin)};
}

QRectF MuteButton::plate() const {
    const double margin = style_ == Style::strip ? kGlowMargin : 0;
    return QRectF(QPointF(margin, margin), plateSize(style_));
}

void MuteButton::setMuted(bool muted) {
    if (muted == isChecked()) return;
    // Holds back toggled(), so a state that comes from outside is not reported as if the user had
    // clicked.
    QSignalBlocker quiet(this);
    setChecked(muted);
    update();
}

void MuteButton::setOpacity(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

void MuteButton::paintEvent(QPaintEvent*) {
    const bool dark = Theme::isDark();
    const bool on = isChecked();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const QRectF r = plate();
    const QColor red =
        style_ == Style::strip ? Theme::color(ThemeColor::alert, dark) : standardColor(StandardColor::red, dark);
    // Drawn before the plate, which then covers the middle of the glow.
    if (on && style_ == Style::strip)
        mixerpaint::softShadow(painter, r, 6, mixerpaint::withAlpha(red, 0.6), 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? red : mixerpaint::withAlpha(Theme::primary(dark), 0.12));
    painter.drawRoundedRect(r, 6, 6);
    painter.setPen(on ? QColor(Qt::white) : Theme::primary(dark));
    painter.setFont(mixerpaint::font(style_ == Style::strip ? 13 : 12, QFont::Bold));
    painter.drawText(r, Qt::AlignCenter, text());
}

}  // namespace velorin
