#pragma once
// Painting shared by the mixer's widgets: gradient plates, soft glows and
// shadows drawn in the widget's own pass (no off-screen effects, which would
// re-render at the meter rate), LED bars and the fonts of the mixer.
#include <vector>

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QWidget>

#include "app/mixer/LEDBarModel.hpp"

namespace velorin::mixerpaint {

QColor withAlpha(QColor color, double opacity);

// A rounded rectangle filled with a vertical gradient from `top` to `bottom`.
void gradientPlate(QPainter& painter, const QRectF& rect, double radius, const QColor& top, const QColor& bottom);
// A 1-point (or `width`) stroke inside the edge of the rounded rectangle.
void innerBorder(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width = 1.0);
// A soft shadow or glow of `color` around the rounded rectangle, spreading
// `blur` points and moved by (dx, dy). Draw it before the plate.
void softShadow(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double blur,
                double dx = 0, double dy = 0);

// One LED bar in `rect`: segments + 1 rounded rectangles, lit at full
// opacity and dark at 0.16. `scratch` is reused between calls. Given a
// `visible` rectangle (the part being repainted), runs of segments outside
// it are skipped.
void ledBar(QPainter& painter, const QRectF& rect, const ledbar::Bar& bar, bool dark,
            std::vector<ledbar::Segment>& scratch, const QRectF& visible = QRectF());

// Fonts sized in points as the mixer's texts are laid out (one point one pixel
// at scale 1).
QFont font(double points, QFont::Weight weight = QFont::Normal);
QFont monoFont(double points, QFont::Weight weight = QFont::Normal);
inline constexpr double kCallout = 12;
inline constexpr double kCaption = 10;
inline constexpr double kCaption2 = 10;
inline constexpr double kTitle3 = 15;
inline constexpr double kLargeTitle = 26;

// A tinted symbol of the application's icon set drawn centred in `rect`.
void symbol(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);

// A one-pixel line in the hairline colour across the width of its layout.
QWidget* hairline(QWidget* parent);

}  // namespace velorin::mixerpaint
