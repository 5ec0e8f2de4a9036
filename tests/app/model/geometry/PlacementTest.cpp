/*
 * Pins where new or moved cards and sections end up. A requested point is turned into a top-left
 * corner, kept out of negative coordinates and, if asked for, snapped to the grid of 20.
 */
#include <gtest/gtest.h>

#include "app/model/geometry/Placement.hpp"

namespace velorin::geometry {
namespace {

TEST(AutoPlace, IsAStaircaseOfTenSteps) {
    EXPECT_EQ(autoPlacePoint(0, 0), (Point{60, 90}));
    // The two arguments add up to a step number, and each step adds 32 to both axes: 3 + 2 gives
    // 60 + 160 and 90 + 160. Step 10 starts over.
    EXPECT_EQ(autoPlacePoint(3, 2), (Point{220, 250}));
    EXPECT_EQ(autoPlacePoint(9, 0), (Point{348, 378}));
    EXPECT_EQ(autoPlacePoint(10, 0), (Point{60, 90}));
}

TEST(DropPlacement, CentresTheCardOnThePointThenClampsAndSnaps) {
    // Half a card, 100 by 38, is taken off, giving (200, 162) before snapping.
    EXPECT_EQ(placeCard(dropCorner({300, 200}), true), (Point{200, 160}));
    EXPECT_EQ(placeCard(dropCorner({300, 200}), false), (Point{200, 162}));
    EXPECT_EQ(placeCard(dropCorner({50, 10}), true), (Point{0, 0}));
}

TEST(NewSection, IsCentredWithItsOriginClampedAndNotSnapped) {
    EXPECT_EQ(newSectionFrame(buttonSectionCentre(0)), (Rect{{60, 40}, {400, 260}}));
    EXPECT_EQ(newSectionFrame({100, 50}), (Rect{{0, 0}, {400, 260}}));
    // Half of 400 by 260 is taken off: 333 - 200 and 555 - 130, left off the grid.
    EXPECT_EQ(newSectionFrame({333, 555}), (Rect{{133, 425}, {400, 260}}));
}

TEST(SpliceRecentre, MovesAFarCardBetweenItsNeighbours) {
    const Point a{600, 400}, b{2600, 400};
    EXPECT_EQ(spliceRecentre(a, b, {1600, 400}, true), std::nullopt);
    EXPECT_EQ(spliceRecentre(a, b, {800, 400}, true), (Point{1600, 400}));
    EXPECT_EQ(spliceRecentre(a, b, {2001, 0}, true), (Point{1600, 400}));  // 401 away
    // The limit applies to each axis separately: 400 off on both axes stays, although the straight
    // distance is about 566.
    EXPECT_EQ(spliceRecentre(a, b, {2000, 0}, true), std::nullopt);        // exactly 400: stays
    EXPECT_EQ(spliceRecentre({0, 0}, {1010, 35}, {3000, 0}, false), (Point{505, 17.5}));
    EXPECT_EQ(spliceRecentre({0, 0}, {1010, 35}, {3000, 0}, true), (Point{500, 20}));
}

TEST(SectionDrag, ClampsSnapsAndKeepsTheMinimumSize) {
    EXPECT_EQ(sectionOrigin({-15, 33}, true), (Point{0, 40}));
    EXPECT_EQ(sectionOrigin({-15, 33}, false), (Point{0, 33}));
    EXPECT_EQ(sectionSize({100, 100}, true), (Size{240, 160}));
    // 333 is 16.65 steps and goes to 340, 171 is 8.55 steps and goes to 180.
    EXPECT_EQ(sectionSize({333, 171}, true), (Size{340, 180}));
    EXPECT_EQ(sectionSize({333, 171}, false), (Size{333, 171}));
}

}  // namespace
}  // namespace velorin::geometry
