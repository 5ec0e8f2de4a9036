/*
 * Pins the arithmetic of the canvas: zoom steps, grid snapping, padding, canvas size, content
 * bounds and the stacking order of cards and sections. Card positions and section frames are
 * united into content bounds, and the bounds together with the padding decide how far everything
 * must be shifted away from the top and left edges. Cards count as 200 by 76 and the grid step is
 * 20, which explains most of the expected numbers. Empty content is expressed as a zero rectangle,
 * for which neither a shift nor a reveal rectangle is produced.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/model/geometry/CanvasGeometry.hpp"
#include "app/model/geometry/DrawingOrder.hpp"
#include "tests/Ostrel/model/ModelTestSupport.hpp"

namespace velorin::geometry {
namespace {

using ostrel::testing::nid;
using ostrel::testing::sid;

// Feeds each result into the next call and collects the results without the starting value, so
// rounding carries over from step to step.
std::vector<double> steps(double from, double (*step)(double), int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(from = step(from));
    return out;
}

TEST(ZoomSteps, FollowTheRoundedSequencesAndStopAtTheLimits) {
    // The values fit a factor of 1.2 rounded to hundredths: 1.44 × 1.2 = 1.728 becomes 1.73, and
    // the next step, 2.076, stops at 2.0.
    EXPECT_EQ(steps(1.0, zoomIn, 5), (std::vector<double>{1.2, 1.44, 1.73, 2.0, 2.0}));
    EXPECT_EQ(steps(1.0, zoomOut, 8), (std::vector<double>{0.83, 0.69, 0.57, 0.48, 0.4, 0.33, 0.3, 0.3}));
    // Rounding carries over: 0.62 × 1.2 = 0.744 gives 0.74, whereas 0.3 × 1.2 five times without
    // rounding would be 0.746 and give 0.75.
    EXPECT_EQ(steps(0.3, zoomIn, 7), (std::vector<double>{0.36, 0.43, 0.52, 0.62, 0.74, 0.89, 1.07}));
    EXPECT_EQ(zoomIn(1.73), 2.0);
    EXPECT_EQ(zoomOut(0.33), 0.3);
}

TEST(ZoomSteps, OtherPathsAreClampedIntoTheRange) {
    EXPECT_EQ(clampZoom(0.1), 0.3);
    EXPECT_EQ(clampZoom(5), 2.0);
    EXPECT_EQ(clampZoom(1.5), 1.5);
    // NaN fails every ordering comparison and would pass through a plain std::clamp, so it has its
    // own answer, 1.0.
    EXPECT_EQ(clampZoom(std::nan("")), 1.0);
}

TEST(Snapping, RoundsHalvesAwayFromZeroAfterClamping) {
    struct Case {
        double in, snapped;
    };
    // 30 is 1.5 steps and goes to 40, -30 goes to -40, and 162 is 8.1 steps and goes back to 160.
    for (const Case c : {Case{30, 40}, {50, 60}, {10, 20}, {9.99, 0}, {-30, -40}, {-10, -20}, {0, 0}, {162, 160}})
        EXPECT_EQ(snapToGrid(c.in), c.snapped) << c.in;

    EXPECT_EQ(placeCard({-15, 33}, true), (Point{0, 40}));
    EXPECT_EQ(placeCard({-15, 33}, false), (Point{0, 33}));
    EXPECT_EQ(placeCard({200, 162}, true), (Point{200, 160}));
}

TEST(CanvasPadding, IsHalfTheViewportOnTheGridWithAMinimum) {
    EXPECT_EQ(canvasPadding({1000, 640}), (Size{500, 320}));
    // Half of 300 is 150, below both minimums, so the result is 240 by 200.
    EXPECT_EQ(canvasPadding({300, 300}), (Size{240, 200}));
    EXPECT_EQ(canvasPadding({1020, 650}), (Size{520, 320}));  // 25.5 steps round up, 16.25 down
}

TEST(CanvasSize, IsTheFarCornerOfTheContentPlusPadding) {
    const Size pad = canvasPadding({1000, 640});
    EXPECT_EQ(canvasSize({}, {}, pad), (Size{500, 320}));

    const PositionMap positions{{nid(1), {100, 40}}, {nid(2), {700, 10}}};
    const FrameMap frames{{sid(1), Rect{{0, 300}, {400, 260}}}};
    // The right edge comes from card 2, 700 + 200, and the bottom from the frame, 300 + 260. The
    // two extremes need not belong to the same item.
    EXPECT_EQ(canvasSize(positions, frames, pad), (Size{900 + 500, 560 + 320}));
}

TEST(ContentBounds, UnitesCardsAndFramesAndIsZeroWhenEmpty) {
    EXPECT_EQ(contentBounds({}, {}), Rect{});
    EXPECT_EQ(contentBottom({}, {}), 0);

    const PositionMap positions{{nid(1), {100, 40}}, {nid(2), {700, 10}}};
    // The right edge is 700 + 200 = 900 and the bottom 40 + 76 = 116. Subtracting the origin (100,
    // 10) leaves 800 by 106.
    EXPECT_EQ(contentBounds(positions, {}), (Rect{{100, 10}, {800, 106}}));
    EXPECT_EQ(contentBottom(positions, {}), 116);

    // A frame far from the origin does not pull the bounds to (0, 0).
    const FrameMap frames{{sid(1), Rect{{500, 600}, {400, 260}}}};
    EXPECT_EQ(contentBounds({}, frames), (Rect{{500, 600}, {400, 260}}));
    EXPECT_EQ(contentBounds(positions, frames), (Rect{{100, 10}, {800, 850}}));
    EXPECT_EQ(contentBottom(positions, frames), 860);
}

TEST(OriginShift, MovesContentOffTheEdgesInWholeGridSteps) {
    const Size pad{500, 320};
    struct Case {
        Point card;
        std::optional<Size> shift;
    };
    // The missing distance to the padding is rounded up, not to the nearest step: 5 and 10 both
    // become 20, because rounding 5 down to 0 would leave the card too close. Each axis is treated
    // alone, so (3000, 100) moves only by 320 - 100 = 220 downwards.
    for (const Case c : {Case{{0, 0}, Size{500, 320}},
                         {{500, 320}, std::nullopt},  // already at the padding: no shift
                         {{495, 310}, Size{20, 20}},  // not (5, 10)
                         {{3000, 3000}, std::nullopt},
                         {{3000, 100}, Size{0, 220}}}) {
        const PositionMap positions{{nid(1), c.card}};
        EXPECT_EQ(originShift(contentBounds(positions, {}), pad), c.shift) << c.card.x << "," << c.card.y;
    }
    EXPECT_EQ(originShift(Rect{}, pad), std::nullopt);
}

TEST(OriginShift, AppliedOnceItIsStable) {
    PositionMap positions{{nid(1), {0, 0}}};
    FrameMap frames{{sid(1), Rect{{20, 40}, {400, 260}}}};
    const Size pad = canvasPadding({1000, 640});
    const auto shift = originShift(contentBounds(positions, frames), pad);
    ASSERT_TRUE(shift);
    // Both maps are changed in place by the same amount, which keeps cards and frames aligned. A
    // second shift must find nothing to do, or the content would drift with each pass.
    applyShift(positions, frames, *shift);
    EXPECT_EQ(positions.at(nid(1)), (Point{500, 320}));
    EXPECT_EQ(frames.at(sid(1)), (Rect{{520, 360}, {400, 260}}));
    EXPECT_EQ(originShift(contentBounds(positions, frames), pad), std::nullopt);
}

TEST(RevealRect, GrowsTheBoundsByFortyOnEverySide) {
    EXPECT_EQ(revealRect(Rect{}), std::nullopt);
    // The origin moves out by 40 and the size grows by 80. It is not clamped, so y becomes -30.
    EXPECT_EQ(revealRect(Rect{{100, 10}, {800, 106}}), (Rect{{60, -30}, {880, 186}}));
}

TEST(Containment, IsHalfOpen) {
    const Rect r{{100, 100}, {400, 260}};
    EXPECT_TRUE(containsHalfOpen(r, {100, 100}));
    EXPECT_TRUE(containsHalfOpen(r, {499.9, 359.9}));
    EXPECT_FALSE(containsHalfOpen(r, {500, 200}));  // right edge
    EXPECT_FALSE(containsHalfOpen(r, {200, 360}));  // bottom edge
}

TEST(DrawingOrder, SelectedCardOnTopOtherwiseIdText) {
    const std::optional<NodeID> none;
    EXPECT_FALSE(nodeSortsBefore(nid(1), nid(1), none));
    // A card never sorts before itself, even when selected; sorting algorithms require this of a
    // strict order.
    EXPECT_FALSE(nodeSortsBefore(nid(1), nid(1), nid(1)));
    EXPECT_TRUE(nodeSortsBefore(nid(1), nid(2), none));
    EXPECT_FALSE(nodeSortsBefore(nid(1), nid(2), nid(1)));
    EXPECT_TRUE(nodeSortsBefore(nid(2), nid(1), nid(1)));
}

TEST(DrawingOrder, ByteOrderIsTheOrderOfTheUpperCaseTexts) {
    for (int i = 0; i < 2000; ++i) {
        const NodeID a, b;
        // The digits 0 to 9 come before A to F in ASCII, so comparing the hexadecimal text gives
        // the same order as comparing the bytes.
        EXPECT_EQ(nodeSortsBefore(a, b, std::nullopt), a.raw.text() < b.raw.text());
    }
}

TEST(DrawingOrder, LargerSectionsFirstThenIdText) {
    const FrameMap frames{{sid(1), Rect{{0, 0}, {400, 260}}},
                          {sid(2), Rect{{0, 0}, {240, 160}}},
                          {sid(3), Rect{{50, 50}, {240, 160}}}};
    // Areas decide first: 400 × 260 = 104000 comes before 240 × 160 = 38400, so a small section is
    // not sorted beneath a larger one.
    EXPECT_TRUE(sectionSortsBefore(sid(1), sid(2), frames));
    EXPECT_FALSE(sectionSortsBefore(sid(2), sid(1), frames));
    EXPECT_TRUE(sectionSortsBefore(sid(2), sid(3), frames));  // equal areas
    EXPECT_TRUE(sectionSortsBefore(sid(3), sid(4), frames));  // no frame: area 0
    EXPECT_FALSE(sectionSortsBefore(sid(3), sid(3), frames));
}

}  // namespace
}  // namespace velorin::geometry
