/*
 * Paints two small text widgets by hand: a symbol with text beside it in one colour, and a
 * right-aligned line that is shortened to the space it gets. The setters store a value and then
 * request a repaint, a new layout or both, depending on what the value can affect. Size hints and
 * painting measure with the same font, so a change to the spacing in one has to be made in the
 * other.
 */
#include "app/mixer/widgets/SymbolLabel.hpp"

#include <QPainter>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"

namespace velorin {

SymbolLabel::SymbolLabel(const QString& symbol, const QString& text, double points, QFont::Weight weight,
                         QWidget* parent)
    : QWidget(parent), symbol_(symbol), text_(text), points_(points), font_(mixerpaint::font(points, weight)),
      color_(Theme::primary(Theme::isDark())) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The text is painted rather than held by a child label, so assistive tools learn it only from
    // the accessible name; setText keeps the two in step.
    setAccessibleName(text);
}

void SymbolLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void SymbolLabel::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    // The symbol fills a square as high as the font, so another symbol never changes the size hint
    // and a repaint is enough.
    update();
}

void SymbolLabel::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void SymbolLabel::setMonospacedDigits(bool on) {
    // The font is built anew from the stored point size and the weight of the current one, so
    // switching digits back and forth keeps both.
    font_ = on ? mixerpaint::monoFont(points_, QFont::Weight(font_.weight()))
               : mixerpaint::font(points_, QFont::Weight(font_.weight()));
    updateGeometry();
}

QSize SymbolLabel::sizeHint() const {
    const QFontMetrics m(font_);
    const int icon = m.height();
    // With a font height of 16 and a text 50 wide this gives 72 by 18; paintEvent then starts the
    // text at x = 20 and has 52 for it.
    return {icon + 4 + m.horizontalAdvance(text_) + 2, m.height() + 2};
}

void SymbolLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics m(font_);
    const int icon = m.height();
    mixerpaint::symbol(painter, QRectF(0, (height() - icon) / 2.0, icon, icon), symbol_, color_);
    painter.setFont(font_);
    painter.setPen(color_);
    painter.drawText(QRectF(icon + 4, 0, width() - icon - 4, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

ElidedLabel::ElidedLabel(QWidget* parent)
    : QWidget(parent), color_(standardColor(StandardColor::secondary, Theme::isDark())) {
    setFont(mixerpaint::font(mixerpaint::kCaption));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // Painting flattens the text to one line, so the tooltip keeps the version with its line
    // breaks.
    setToolTip(text.contains(QLatin1Char('\n')) ? text : QString());
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color) {
    color_ = color;
    update();
}

QSize ElidedLabel::sizeHint() const {
    // Only the first line sets the preferred width; the rest of a longer text shows as far as the
    // layout grants more room.
    const QString first = text_.section(QLatin1Char('\n'), 0, 0);
    return {fontMetrics().horizontalAdvance(first) + 2, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_);
    QString line = text_;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter,
                     fontMetrics().elidedText(line, Qt::ElideRight, width()));
}

}  // namespace velorin
