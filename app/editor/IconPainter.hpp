#pragma once
// Draws a symbol of the icon set into a rectangle of the painter's current
// coordinates at the exact device-pixel size it covers, so no image is
// scaled while painting (Qt scales smoothly on a thread pool, which costs
// more than the drawing itself when hundreds of cards repaint).
#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace velorin {

void drawSymbol(QPainter* painter, const QString& name, const QColor& color, const QRectF& rect);

}  // namespace velorin
