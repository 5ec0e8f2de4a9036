#pragma once
// A cubic curve cut into stretches of equal parameter range, each with the
// box of its own control points (the stretch lies inside it). A repaint of a
// small rectangle strokes only the stretches near it: stroking a long cable
// whole to fill a few pixels of it costs its whole length.
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace velorin {

struct Cubic {
    QPointF p0, c1, c2, p3;
    QPointF at(double t) const;
    // The same curve restricted to t in [t0, t1].
    Cubic part(double t0, double t1) const;
    QRectF controlBox() const;
    QPainterPath path() const;
};

// A parameter range [t0, t1] of the curve.
struct CurveRange {
    double t0, t1;
    friend bool operator==(const CurveRange&, const CurveRange&) = default;
};

class CurvePieces {
public:
    CurvePieces() = default;
    // About one stretch per `stretchLength` of control polygon, at least one
    // and at most `maxPieces`.
    CurvePieces(const Cubic& curve, double stretchLength = 48, int maxPieces = 64);

    const Cubic& curve() const { return curve_; }
    const std::vector<QRectF>& boxes() const { return boxes_; }
    // The union of the boxes.
    const QRectF& bounds() const { return bounds_; }

    // The ranges to stroke so that everything the stroke paints within
    // `margin` of a rectangle in `rects` is painted, and each range's ends
    // lie farther than `margin` from every rectangle (the caps stay outside
    // them). Empty when the curve comes nowhere near; one range [0, 1] when
    // all of it is needed.
    std::vector<CurveRange> rangesNear(const std::vector<QRectF>& rects, double margin) const;

private:
    Cubic curve_;
    std::vector<QRectF> boxes_;
    QRectF bounds_;
};

}  // namespace velorin
