/*
 * Draws two checkable tile buttons that share one look: a flat card gradient with a hairline
 * border while off, a coloured glowing tile while on. Both inset the tile by the glow margin, pick
 * colours from the current theme on each paint, and end in the same label helper for symbol and
 * title. The checked flag of the base button is the on state, so painting reads it directly. State
 * pushed in from outside goes through a setter that blocks signals.
 */
#include "app/mixer/widgets/BarTiles.hpp"

#include <QCoreApplication>
#include <QPainter>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"

namespace velorin {

namespace {

// Symbol above a one-line title, centred in the tile.
void tileLabel(QPainter& painter, const QRectF& tile, const QString& symbol, double symbolPoints, const QString& title,
               const QColor& colour) {
    // The symbol, a 3-point gap and the title line are centred as one block. With a 14-point
    // symbol and a title 11 points high the block is 28 points, so it starts 14 points above the
    // tile's centre.
    const QFont titleFont = mixerpaint::font(mixerpaint::kCaption2, QFont::DemiBold);
    const QFontMetricsF metrics(titleFont);
    const double total = symbolPoints + 3 + metrics.height();
    const double top = tile.center().y() - total / 2;
    mixerpaint::symbol(painter, QRectF(tile.left(), top, tile.width(), symbolPoints), symbol, colour);
    painter.setFont(titleFont);
    painter.setPen(colour);
    // The title is cut with an ellipsis to the same width it is drawn in, the tile less 2 points
    // on each side, so a long translation never wraps.
    painter.drawText(QRectF(tile.left() + 2, top + symbolPoints + 3, tile.width() - 4, metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(title, Qt::ElideRight, tile.width() - 4));
}

}  // namespace

EffectButton::EffectButton(const ostrel::EffectSet::Descriptor& descriptor, bool compact, QWidget* parent)
    : QAbstractButton(parent),
      descriptor_(descriptor),
      symbol_(QString::fromStdString(descriptor.symbol)),
      compact_(compact) {
    // The text is set first because the accessible name is copied from it; the title is translated
    // once, here.
    setText(QCoreApplication::translate("EffectButton", descriptor.titleKey.c_str()));
    setCheckable(true);
    setAccessibleName(text());
    setFixedSize(sizeHint());
}

// The widget is larger than its tile by the margin on each side, room for the glow, which the
// widget's edge would cut off. Compact gives 74 × 52, otherwise 86 × 62.
QSize EffectButton::sizeHint() const {
    return compact_ ? QSize(66 + 2 * kGlowMargin, 44 + 2 * kGlowMargin) : QSize(78 + 2 * kGlowMargin, 54 + 2 * kGlowMargin);
}

// The blocker keeps `toggled` from firing, so listeners don't take a state set by the program for
// a user's switch.
void EffectButton::setOn(bool on) {
    QSignalBlocker quiet(this);
    setChecked(on);
    update();
}

void EffectButton::paintEvent(QPaintEvent*) {
    const bool dark = Theme::isDark();
    const bool on = isChecked();
    const QColor effect = Theme::color(ThemeColor::effect, dark);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(kGlowMargin, kGlowMargin, -kGlowMargin, -kGlowMargin);
    // The glow goes down before the plate, which then covers its inner part.
    if (on) {
        mixerpaint::softShadow(painter, tile, 10, mixerpaint::withAlpha(effect, 0.6), kGlowMargin + 4);
        mixerpaint::gradientPlate(painter, tile, 10, effect, mixerpaint::withAlpha(effect, 0.7));
    } else {
        mixerpaint::gradientPlate(painter, tile, 10, Theme::color(ThemeColor::cardTop, dark),
                                  Theme::color(ThemeColor::surface, dark));
    }
    mixerpaint::innerBorder(painter, tile, 10, on ? effect : Theme::color(ThemeColor::hairline, dark));
    tileLabel(painter, tile, symbol_, compact_ ? 14 : 18, text(), on ? QColor(Qt::white) : Theme::primary(dark));
}

MuteSwitchChip::MuteSwitchChip(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFixedSize(sizeHint());
}

// This is how the chip's checked state changes: `nextCheckState` is empty, so a click emits
// `clicked` but leaves the chip as it was until the new state arrives here.
void MuteSwitchChip::setState(const QString& name, int memberCount, bool on) {
    members_ = memberCount;
    setText(name);
    setAccessibleName(name);
    QSignalBlocker quiet(this);
    setChecked(on);
    update();
}

void MuteSwitchChip::paintEvent(QPaintEvent*) {
    const bool dark = Theme::isDark();
    const bool on = isChecked();
    const QColor alert = Theme::color(ThemeColor::alert, dark);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(kGlowMargin, kGlowMargin, -kGlowMargin, -kGlowMargin);
    if (on) {
        mixerpaint::softShadow(painter, tile, 10, mixerpaint::withAlpha(alert, 0.6), kGlowMargin + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(alert);
        painter.drawRoundedRect(tile, 10, 10);
    } else {
        mixerpaint::gradientPlate(painter, tile, 10, Theme::color(ThemeColor::cardTop, dark),
                                  Theme::color(ThemeColor::surface, dark));
    }
    mixerpaint::innerBorder(painter, tile, 10, on ? alert : Theme::color(ThemeColor::hairline, dark));
    // On wins over the member count: a lit chip is white even with no members, and the dimmer
    // colour shows for an empty chip that is off.
    const QColor content = on ? QColor(Qt::white)
                           : members_ > 0 ? Theme::primary(dark)
                                          : standardColor(StandardColor::secondary, dark);
    tileLabel(painter, tile, on ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill"), 14,
              text(), content);
}

}  // namespace velorin
