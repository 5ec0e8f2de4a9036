/*
 * Converts between screen points, in which viewport and scroll are measured, and canvas points, in
 * which the content lies: dividing by the zoom leads to canvas points, multiplying leads back. The
 * divisions need a zoom above 0, which pinchZoom() and fitContent() keep by their lower limit.
 */
#include "app/editor/logic/CanvasMath.hpp"

#include <algorithm>
#include <cmath>

#include <QMimeData>

namespace velorin {

QSizeF canvasContentSize(QSizeF viewport, double zoom, QSizeF canvasSize) {
    return {std::max(viewport.width() / zoom, canvasSize.width()),
            std::max(viewport.height() / zoom, canvasSize.height())};
}

QSizeF contentHoldingView(QSizeF content, QPointF scroll, QSizeF viewport, double zoom) {
    // Scroll 300 in an 800-point viewport at zoom 0.5 needs content up to (300 + 800) / 0.5 = 2200
    // canvas points. A negative scroll counts as 0.
    return {std::max(content.width(), (std::max(scroll.x(), 0.0) + viewport.width()) / zoom),
            std::max(content.height(), (std::max(scroll.y(), 0.0) + viewport.height()) / zoom)};
}

QSizeF canvasDocumentSize(QSizeF viewport, double zoom, QSizeF canvasSize) {
    return canvasContentSize(viewport, zoom, canvasSize) * zoom;
}

double pinchZoom(double startZoom, double magnification) {
    return std::min(std::max(startZoom * magnification, canvasMinZoom), canvasMaxZoom);
}

FitResult fitContent(const QRectF& b, QSizeF viewport) {
    // The negated test also catches NaN sizes.
    if (!(b.width() > 0 && b.height() > 0)) return {1.0, std::nullopt};
    // Bounds of 1000 × 500 in an 805 × 600 viewport give min(0.745, 1.08), rounded down to 0.74. A
    // viewport under 60 points makes this negative, and the minimum zoom takes over.
    double f = std::min((viewport.width() - 60) / b.width(), (viewport.height() - 60) / b.height());
    f = std::min(f, 1.0);
    const double zoom = std::max(std::floor(f * 100) / 100, canvasMinZoom);
    return {zoom, b.adjusted(-30, -30, 30, 30)};
}

double gridSpacing(double zoom) { return zoom < 0.6 ? 100 : 20; }

QPainterPath gridDots(const QRectF& exposed, double width, double height, double zoom) {
    QPainterPath path;
    const double s = gridSpacing(zoom);
    constexpr double half = 0.75;
    if (!(width >= 0 && height >= 0) || !exposed.isValid()) return path;
    // Only the grid points whose dot reaches into the exposed rectangle.
    const double x0 = std::max(0.0, std::ceil((exposed.left() - half) / s) * s);
    // At spacing 20, an exposed top of 40.5 still starts at 40, whose dot reaches 40.75, while a
    // top of 45 starts at 60.
    const double y0 = std::max(0.0, std::ceil((exposed.top() - half) / s) * s);
    const double x1 = std::min(width, exposed.right() + half);
    const double y1 = std::min(height, exposed.bottom() + half);
    for (double y = y0; y <= y1; y += s)
        for (double x = x0; x <= x1; x += s) path.addRect(x - half, y - half, 2 * half, 2 * half);
    return path;
}

bool canvasAcceptsDrag(const QMimeData* mime) { return mime && mime->hasText(); }

}  // namespace velorin
