#include "app/editor/logic/ScrollReveal.hpp"

#include <algorithm>

namespace velorin {
namespace {

// The least movement along one axis that brings [lo, hi] into view; a span
// larger than the view fills it, from whichever edge is nearer.
double leastMove(double origin, double extent, double lo, double hi) {
    if (hi - lo <= extent) {
        if (lo < origin) return lo;
        if (hi > origin + extent) return hi - extent;
        return origin;
    }
    if (origin < lo) return lo;
    if (origin + extent > hi) return hi - extent;
    return origin;
}

}  // namespace

QPointF shiftedScroll(QPointF scroll, QSizeF d, double zoom) {
    return {scroll.x() + d.width() * zoom, scroll.y() + d.height() * zoom};
}

QPointF revealScroll(QPointF scroll, QSizeF viewport, const QRectF& r, double zoom, bool alignTopLeft) {
    const double x = r.left() * zoom;
    const double y = r.top() * zoom;
    if (alignTopLeft) return {std::max(x, 0.0), std::max(y, 0.0)};
    return {leastMove(scroll.x(), viewport.width(), x, x + r.width() * zoom),
            leastMove(scroll.y(), viewport.height(), y, y + r.height() * zoom)};
}

}  // namespace velorin
