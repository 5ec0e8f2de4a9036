/*
 * Asks for the symbol at the exact number of device pixels it will cover, then paints it
 * untransformed on whole device pixels.
 */
#include "app/editor/IconPainter.hpp"

#include <cmath>

#include <QPaintDevice>
#include <QPainter>

#include "app/editor/logic/Icons.hpp"

namespace velorin {

void drawSymbol(QPainter* painter, const QString& name, const QColor& color, const QRectF& rect) {
    const QTransform world = painter->worldTransform();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRectF shown = world.mapRect(rect);  // logical pixels of the device
    // A 16-wide rectangle under a zoom of 1.5 on a display of ratio 2 covers 24 logical and 48
    // device pixels. The minimum of 1 keeps tiny zooms from asking for an empty image.
    const int pixels = std::max(1, static_cast<int>(std::lround(shown.width() * dpr)));
    if (world.isRotating()) {
        painter->drawImage(rect, Icons::image(name, color, pixels));
        return;
    }
    QImage image = Icons::image(name, color, pixels);
    if (image.devicePixelRatio() != dpr) image.setDevicePixelRatio(dpr);
    painter->save();
    painter->resetTransform();
    // At ratio 2 a left edge of 10.3 becomes 21 / 2 = 10.5.
    painter->drawImage(QPointF(std::round(shown.left() * dpr) / dpr, std::round(shown.top() * dpr) / dpr), image);
    painter->restore();
}

}  // namespace velorin
