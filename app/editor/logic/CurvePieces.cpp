#include "app/editor/logic/CurvePieces.hpp"

#include <algorithm>
#include <cmath>

#include <QLineF>

namespace velorin {

namespace {

QPointF lerp(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

// Closed boxes: QRectF::intersects is false for a box of no height, as a
// level cable's is.
bool touches(const QRectF& a, const QRectF& b) {
    return a.left() <= b.right() && a.right() >= b.left() && a.top() <= b.bottom() && a.bottom() >= b.top();
}

// The first part [0, t] of a cubic (de Casteljau).
Cubic leftOf(const Cubic& c, double t) {
    const QPointF a = lerp(c.p0, c.c1, t), b = lerp(c.c1, c.c2, t), d = lerp(c.c2, c.p3, t);
    const QPointF ab = lerp(a, b, t), bd = lerp(b, d, t);
    return {c.p0, a, ab, lerp(ab, bd, t)};
}

// The last part [t, 1] of a cubic.
Cubic rightOf(const Cubic& c, double t) {
    const QPointF a = lerp(c.p0, c.c1, t), b = lerp(c.c1, c.c2, t), d = lerp(c.c2, c.p3, t);
    const QPointF ab = lerp(a, b, t), bd = lerp(b, d, t);
    return {lerp(ab, bd, t), bd, d, c.p3};
}

}  // namespace

QPointF Cubic::at(double t) const {
    const double u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
}

Cubic Cubic::part(double t0, double t1) const {
    if (t0 <= 0 && t1 >= 1) return *this;
    if (t1 >= 1) return rightOf(*this, t0);
    const Cubic left = leftOf(*this, t1);
    return t0 <= 0 ? left : rightOf(left, t0 / t1);
}

QRectF Cubic::controlBox() const {
    const double x0 = std::min({p0.x(), c1.x(), c2.x(), p3.x()}), x1 = std::max({p0.x(), c1.x(), c2.x(), p3.x()});
    const double y0 = std::min({p0.y(), c1.y(), c2.y(), p3.y()}), y1 = std::max({p0.y(), c1.y(), c2.y(), p3.y()});
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

QPainterPath Cubic::path() const {
    QPainterPath path(p0);
    path.cubicTo(c1, c2, p3);
    return path;
}

CurvePieces::CurvePieces(const Cubic& curve, double stretchLength, int maxPieces) : curve_(curve) {
    const double net = QLineF(curve.p0, curve.c1).length() + QLineF(curve.c1, curve.c2).length() +
                       QLineF(curve.c2, curve.p3).length();
    const int n = std::clamp(static_cast<int>(std::ceil(net / stretchLength)), 1, maxPieces);
    boxes_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        boxes_.push_back(curve.part(double(i) / n, double(i + 1) / n).controlBox());
        bounds_ = i == 0 ? boxes_.back() : bounds_.united(boxes_.back());
    }
}

std::vector<CurveRange> CurvePieces::rangesNear(const std::vector<QRectF>& rects, double margin) const {
    const int n = static_cast<int>(boxes_.size());
    // Only the rectangles near the whole curve are tried on its stretches.
    std::vector<QRectF> grown;
    for (const QRectF& r : rects) {
        const QRectF g = r.adjusted(-margin, -margin, margin, margin);
        if (touches(bounds_, g)) grown.push_back(g);
    }
    std::vector<CurveRange> out;
    if (grown.empty()) return out;
    // A stretch is needed when its box meets a grown rectangle; its
    // neighbours are stroked too, so that each range ends on a point of a
    // stretch that is not needed, farther than the margin from all of them.
    std::vector<char> needed(static_cast<std::size_t>(n), 0);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const QRectF& box = boxes_[static_cast<std::size_t>(i)];
        for (const QRectF& g : grown) {
            if (touches(box, g)) {
                needed[static_cast<std::size_t>(i)] = 1;
                any = true;
                break;
            }
        }
    }
    if (!any) return out;
    int i = 0;
    while (i < n) {
        const auto near = [&](int k) {
            return k >= 0 && k < n && needed[static_cast<std::size_t>(k)];
        };
        if (!(near(i - 1) || near(i) || near(i + 1))) {
            ++i;
            continue;
        }
        const int first = i;
        while (i < n && (near(i - 1) || near(i) || near(i + 1))) ++i;
        out.push_back({double(first) / n, double(i) / n});
    }
    return out;
}

}  // namespace velorin
