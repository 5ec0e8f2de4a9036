/*
 * Draws a round colour button and gives the colour rows their grid placement and their mapping
 * from stored index to ringed swatch.
 */
#include "app/inspector/ColorSwatch.hpp"

#include <QPainter>

#include "app/editor/logic/Theme.hpp"

namespace velorin {

ColorSwatch::ColorSwatch(const QColor& color, int face, QWidget* parent)
    : QAbstractButton(parent), color_(color), face_(face) {
    setAccessibleName(tr("Farbe"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ColorSwatch::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void ColorSwatch::setColor(const QColor& color) {
    color_ = color;
    update();
}

QSize ColorSwatch::sizeHint() const { return {face_ + 6, face_ + 6}; }

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(centre, face_ / 2.0, face_ / 2.0);
    if (selected_) {
        // Stroked inside the ring circle's edge.
        const double width = 2.5;
        // With face 20 the widget is 26 across and the radius is 13 − 1.25 = 11.75, so the stroke
        // covers 10.5 to 13 and leaves half a point around the circle.
        const double radius = (face_ + 6) / 2.0 - width / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::primary(Theme::isDark()), width));
        painter.drawEllipse(centre, radius, radius);
    }
}

void addSwatch(QGridLayout* row, ColorSwatch* swatch, int index) {
    row->addWidget(swatch, index / swatchesPerRow, index % swatchesPerRow, Qt::AlignCenter);
    // Column 5 holds no swatch and takes the spare width, which keeps the others together; index 7
    // lands in row 1, column 2.
    row->setColumnStretch(swatchesPerRow, 1);
}

std::optional<int> cableSwatchSelection(const std::optional<std::int64_t>& colorIndex) {
    if (!colorIndex) return 0;
    // Checking the range before the cast keeps a large 64-bit value from being cut down to a valid
    // position.
    if (*colorIndex < 0 || *colorIndex > 8) return std::nullopt;
    return static_cast<int>(*colorIndex) + 1;
}

}  // namespace velorin
