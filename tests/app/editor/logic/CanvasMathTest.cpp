/*
 * Checks the geometry of the editor canvas: its size, zoom, grid dots, drops and scrolling. Two
 * units meet here, canvas points and screen points, where a screen length is the canvas length
 * times the zoom; scroll positions and view sizes are in screen points, while cards and rectangles
 * to reveal are in canvas points. The functions get all they need as arguments, and OnceById alone
 * carries state from one call to the next.
 */
#include "app/editor/logic/CanvasMath.hpp"

#include <QMimeData>
#include <QUuid>

#include <gtest/gtest.h>

#include "app/editor/logic/ScrollReveal.hpp"

using namespace velorin;

namespace {

// At zoom 0.5 a 1200 × 800 view shows 2400 × 1600 canvas points, more than the canvas has, so the
// view decides. At 2.0 it shows just 600 × 400 and the canvas size decides. The document size is
// the content size times the zoom.
TEST(CanvasContent, FillsTheViewAndCoversTheCanvasSize) {
    EXPECT_EQ(canvasContentSize({1200, 800}, 0.5, {1500, 900}), QSizeF(2400, 1600));
    EXPECT_EQ(canvasDocumentSize({1200, 800}, 0.5, {1500, 900}), QSizeF(1200, 800));
    EXPECT_EQ(canvasContentSize({1200, 800}, 2.0, {1500, 900}), QSizeF(1500, 900));
    EXPECT_EQ(canvasDocumentSize({1200, 800}, 2.0, {1500, 900}), QSizeF(3000, 1800));
}

// Each side is the larger of the content and (scroll + view) / zoom. Scrolled to 460 with a 1000
// wide view at zoom 0.5, that is 1460 / 0.5 = 2920.
TEST(CanvasContent, HoldsWhatTheViewShowsAfterAShift) {
    struct Case {
        QSizeF content;
        QPointF scroll;
        double zoom;
        QSizeF expected;
    };
    const Case cases[] = {
        {{1200, 716}, {0, 0}, 1, {1200, 716}},          // at the start: the content as it is
        {{1200, 716}, {460, 280}, 1, {1460, 920}},      // scrolled by a shift past the canvas's end
        {{1200, 716}, {100, 50}, 1, {1200, 716}},       // within the canvas: nothing added
        {{1200, 716}, {460, 280}, 0.5, {2920, 1840}},   // screen points at half zoom are twice the canvas points
        {{1200, 716}, {-30, -10}, 1, {1200, 716}},      // a negative scroll adds nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(contentHoldingView(c.content, c.scroll, QSizeF(1000, 640), c.zoom), c.expected)
            << c.scroll.x() << "," << c.scroll.y() << " at " << c.zoom;
}

// The new zoom is the old one times the pinch factor, held between 0.3 and 2.0. Unlike the fitted
// zoom below, it keeps its decimals, so 1.25 × 1.1 stays 1.375.
TEST(CanvasZoom, PinchClampsToTheRangeUnrounded) {
    EXPECT_DOUBLE_EQ(pinchZoom(1, 3), 2.0);
    EXPECT_DOUBLE_EQ(pinchZoom(1, 0.1), 0.3);
    EXPECT_DOUBLE_EQ(pinchZoom(1, 1.25), 1.25);
    EXPECT_DOUBLE_EQ(pinchZoom(1.25, 1.1), 1.25 * 1.1);
}

struct FitCase {
    QSizeF viewport;
    double zoom;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

// The area to reveal is the content grown by 30 on each side, whatever the viewport: 40 - 30 = 10,
// 20 - 30 = -10, 1280 + 60 = 1340, 680 + 60 = 740.
TEST_P(Fit, NeverAboveOneRoundedDownAtLeastTheMinimum) {
    const QRectF content(40, 20, 1280, 680);
    const auto r = fitContent(content, GetParam().viewport);
    EXPECT_DOUBLE_EQ(r.zoom, GetParam().zoom);
    ASSERT_TRUE(r.reveal);
    EXPECT_EQ(*r.reveal, QRectF(10, -10, 1340, 740));
}

// A 700 wide view gives (700 - 60) / 1280 = 0.5. At a width of 20 the same sum is negative, and
// the minimum of 0.3 catches it.
INSTANTIATE_TEST_SUITE_P(Areas, Fit,
                         ::testing::Values(FitCase{{700, 400}, 0.5}, FitCase{{2000, 1500}, 1.0},
                                           FitCase{{200, 200}, 0.3}, FitCase{{20, 20}, 0.3},
                                           // (W − 60) / 1280 = 0.5657: rounded down to 0.56
                                           FitCase{{784, 2000}, 0.56}));

TEST(CanvasZoom, FitOfAnEmptyCanvasIsOneWithoutReveal) {
    const auto r = fitContent(QRectF(), {800, 600});
    EXPECT_DOUBLE_EQ(r.zoom, 1.0);
    EXPECT_FALSE(r.reveal);
    // A rectangle with no height counts as empty too, although it has a width; there is no extent
    // to fit.
    EXPECT_FALSE(fitContent(QRectF(0, 0, 300, 0), {800, 600}).reveal);
}

// Each dot is a closed shape of its own that starts with one move, so counting the moves counts
// the dots.
int dotCount(const QPainterPath& path) {
    int n = 0;
    for (int i = 0; i < path.elementCount(); ++i) n += path.elementAt(i).isMoveTo() ? 1 : 0;
    return n;
}

// The spacing is 20 from zoom 0.6 upwards and 100 below it. The bounds show a dot radius of 0.75:
// from -0.75 to 100.75 is 101.5.
TEST(Grid, DotsOnTheGridPointsOfTheContent) {
    const QRectF all(0, 0, 100, 40);
    EXPECT_EQ(dotCount(gridDots(all, 100, 40, 1.0)), 18);  // 6 × 3
    EXPECT_EQ(dotCount(gridDots(all, 100, 40, 0.5)), 2);   // x 0 and 100, y 0
    EXPECT_DOUBLE_EQ(gridSpacing(0.59), 100);
    EXPECT_DOUBLE_EQ(gridSpacing(0.6), 20);
    const QRectF first = gridDots(all, 100, 40, 1.0).boundingRect();
    EXPECT_EQ(first, QRectF(-0.75, -0.75, 101.5, 41.5));
}

TEST(Grid, OnlyTheExposedPartIsBuiltEvenOnAHugeCanvas) {
    // A canvas from a document with far-away cards: painting a 400 × 300
    // piece builds only that piece's dots.
    const auto dots = gridDots(QRectF(1e7, 1e7, 400, 300), 2e7, 2e7, 1.0);
    // Both edges count: 400 / 20 + 1 = 21 columns and 300 / 20 + 1 = 16 rows. The whole canvas
    // would need about 10^12 dots.
    EXPECT_EQ(dotCount(dots), 21 * 16);
    EXPECT_GE(dots.boundingRect().left(), 1e7 - 1);
    // A dot that only reaches into the exposed edge is painted too.
    EXPECT_EQ(dotCount(gridDots(QRectF(20.5, 20.5, 1, 1), 100, 100, 1.0)), 1);
    // The dot at 20 ends at 20.75, short of 21, and the next one begins at 39.25, past 22.
    EXPECT_EQ(dotCount(gridDots(QRectF(21, 21, 1, 1), 100, 100, 1.0)), 0);
}

TEST(Drop, OnlyPlainTextIsAccepted) {
    QMimeData text;
    text.setText("velorin-item:fx.gain");
    QMimeData image;
    image.setData("image/png", "x");
    EXPECT_TRUE(canvasAcceptsDrag(&text));
    EXPECT_FALSE(canvasAcceptsDrag(&image));
    EXPECT_FALSE(canvasAcceptsDrag(nullptr));
}

// The shift is in canvas points and is scaled before it is added: 100 + 40 × 0.5 = 120. Negative
// results stay as they are.
TEST(ScrollShift, MovesByTheCanvasDistanceAtTheZoomUnclamped) {
    EXPECT_EQ(shiftedScroll({100, 50}, {40, -80}, 0.5), QPointF(120, 10));
    EXPECT_EQ(shiftedScroll({0, 0}, {-40, -20}, 2.0), QPointF(-80, -40));
}

// Aligning ignores the current scroll of 500: the target is the rectangle's corner times the zoom,
// 200 × 0.5 = 100, and never less than 0.
TEST(ScrollReveal, AlignTopLeftScalesAndStopsAtTheStart) {
    EXPECT_EQ(revealScroll({500, 500}, {800, 600}, QRectF(200, 100, 50, 50), 0.5, true), QPointF(100, 50));
    EXPECT_EQ(revealScroll({500, 500}, {800, 600}, QRectF(-60, 40, 50, 50), 1.0, true), QPointF(0, 40));
}

struct LeastCase {
    QPointF scroll;
    QRectF rect;
    QPointF expected;
};

class LeastMovement : public ::testing::TestWithParam<LeastCase> {};

TEST_P(LeastMovement, ScrollsOnlyAsFarAsNeeded) {
    EXPECT_EQ(revealScroll(GetParam().scroll, {800, 600}, GetParam().rect, 1.0, false), GetParam().expected);
}

// Beyond the end, the far edge is brought to the view's far edge: 900 + 100 - 800 = 200. A 2000
// wide rectangle at 100 fills the view for scrolls from 100 to 2100 - 800 = 1300, so 3000 comes
// back to 1300 and 400 stays.
INSTANTIATE_TEST_SUITE_P(Cases, LeastMovement,
                         ::testing::Values(LeastCase{{0, 0}, {100, 100, 200, 200}, {0, 0}},          // already visible
                                           LeastCase{{0, 0}, {900, 700, 100, 100}, {200, 200}},      // beyond the end
                                           LeastCase{{500, 500}, {100, 100, 100, 100}, {100, 100}},  // before the start
                                           // Larger than the view: fills it from the nearer edge.
                                           LeastCase{{0, 0}, {100, 50, 2000, 1000}, {100, 50}},
                                           LeastCase{{3000, 0}, {100, 0, 2000, 1000}, {1300, 0}},
                                           LeastCase{{400, 100}, {100, 0, 2000, 1000}, {400, 100}}));

// At zoom 2 the rectangle ends at 2000 and 1600 screen points, which gives 2000 - 800 = 1200 and
// 1600 - 600 = 1000.
TEST(ScrollReveal, ZoomScalesTheRectangleBeforeMoving) {
    EXPECT_EQ(revealScroll({0, 0}, {800, 600}, QRectF(900, 700, 100, 100), 2.0, false), QPointF(1200, 1000));
}

TEST(ScrollReveal, EachRequestIdIsActedOnOnce) {
    OnceById<QUuid> once;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    EXPECT_TRUE(once.take(a));
    EXPECT_FALSE(once.take(a));
    EXPECT_TRUE(once.take(b));
    EXPECT_FALSE(once.take(b));
    EXPECT_TRUE(once.take(a));  // only the latest counts as handled
}

}  // namespace
