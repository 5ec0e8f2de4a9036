/*
 * Checks how a cable's Bézier curve is cut into the parts that lie near given rectangles.
 * CurvePieces takes a Cubic and rangesNear returns parameter ranges on it, while Cubic::part
 * yields the curve for one such range. The tests measure the real distance at many points instead
 * of comparing exact ranges, so the way of subdividing may change as long as coverage and clear
 * ends hold.
 */
#include "app/editor/logic/CurvePieces.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include <QLineF>

using namespace velorin;

namespace {

// Distance from p to the rectangle r (0 inside).
double distanceTo(const QRectF& r, QPointF p) {
    // At most one of the two differences is positive, as a point cannot be left and right of the
    // rectangle at once.
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

// Cable-like curves: control points beside the ends.
Cubic cable(QPointF a, QPointF b) {
    // The control points lie at least 60 beside the ends. For a cable running backwards from x
    // 1200 to 0 they are 600 away, at 1800 and -600.
    const double d = std::max(std::abs(b.x() - a.x()) * 0.5, 60.0);
    return {a, a + QPointF(d, 0), b - QPointF(d, 0), b};
}

// A part runs evenly in the whole curve's parameter: s = 0.5 of the part from 0.25 to 0.75 is t =
// 0.5.
TEST(CurvePart, FollowsTheWholeCurveOverItsRange) {
    const Cubic c = cable({0, 0}, {900, 400});
    for (const auto& [t0, t1] : {std::pair{0.0, 1.0}, {0.0, 0.3}, {0.25, 0.75}, {0.6, 1.0}}) {
        const Cubic part = c.part(t0, t1);
        // Steps of 0.125 are exact in binary, so the loop does reach s = 1.
        for (double s = 0; s <= 1; s += 0.125) {
            const QPointF expected = c.at(t0 + s * (t1 - t0));
            EXPECT_LT(QLineF(part.at(s), expected).length(), 1e-9) << t0 << ".." << t1 << " at " << s;
        }
    }
}

struct NearCase {
    const char* name;
    Cubic curve;
    std::vector<QRectF> rects;
    bool none;   // nothing to stroke
    bool whole;  // one range over the whole curve
};

class CurveRangesNear : public ::testing::TestWithParam<NearCase> {};

// Every point of the curve within the margin of a rectangle lies in a
// range, and every range end inside the curve lies beyond the margin of
// all rectangles (its cap cannot reach into them).
TEST_P(CurveRangesNear, CoverWhatIsNearAndEndFarFromIt) {
    const NearCase& c = GetParam();
    constexpr double margin = 16;
    const CurvePieces pieces(c.curve);
    const auto ranges = pieces.rangesNear(c.rects, margin);
    EXPECT_EQ(ranges.empty(), c.none);
    if (c.whole) {
        // Checked before ranges[0] is read, which needs an element.
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges[0], (CurveRange{0, 1}));
    }
    const auto nearAny = [&](QPointF p) {
        for (const QRectF& r : c.rects)
            if (distanceTo(r, p) <= margin) return true;
        return false;
    };
    // Samples 2001 points, both ends included. Points away from the rectangles are skipped, since
    // a range may be longer than needed.
    for (int i = 0; i <= 2000; ++i) {
        const double t = i / 2000.0;
        if (!nearAny(c.curve.at(t))) continue;
        bool inRange = false;
        for (const CurveRange& r : ranges) inRange = inRange || (t >= r.t0 && t <= r.t1);
        EXPECT_TRUE(inRange) << "t " << t;
    }
    for (const CurveRange& r : ranges) {
        EXPECT_LT(r.t0, r.t1);
        // A range that starts at 0 or stops at 1 ends with the curve itself and may lie near a
        // rectangle.
        if (r.t0 > 0) {
            EXPECT_FALSE(nearAny(c.curve.at(r.t0))) << "start " << r.t0;
        }
        if (r.t1 < 1) {
            EXPECT_FALSE(nearAny(c.curve.at(r.t1))) << "end " << r.t1;
        }
    }
    // Ranges come in ascending order with a gap between them; two that touch or overlap have to be
    // merged into one.
    for (std::size_t k = 1; k < ranges.size(); ++k) EXPECT_GT(ranges[k].t0, ranges[k - 1].t1);
}

// The level cable runs at y 300 and its rectangle ends at 294, so they never meet, yet the
// distance of 6 is within the margin of 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveRangesNear,
    ::testing::Values(
        NearCase{"far_away", cable({0, 0}, {2000, 800}), {QRectF(3000, 3000, 50, 50)}, true, false},
        NearCase{"covering_all", cable({0, 0}, {2000, 800}), {QRectF(-100, -100, 2300, 1100)}, false, true},
        NearCase{"small_in_the_middle", cable({0, 0}, {2000, 800}), {QRectF(990, 390, 20, 20)}, false, false},
        NearCase{"two_apart", cable({0, 0}, {2000, 800}), {QRectF(300, 0, 20, 20), QRectF(1700, 780, 20, 20)},
                 false, false},
        NearCase{"near_the_end", cable({0, 0}, {2000, 800}), {QRectF(1990, 790, 30, 30)}, false, false},
        NearCase{"level_cable", cable({0, 300}, {1500, 300}), {QRectF(700, 290, 10, 4)}, false, false},
        NearCase{"backwards_cable", cable({1200, 0}, {0, 600}), {QRectF(600, 290, 30, 30)}, false, false},
        NearCase{"no_rectangles", cable({0, 0}, {2000, 800}), {}, true, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
