/*
 * Checks how an imported document is moved below existing content and how its cards snap to a grid
 * of 20. The tests build small documents by hand, ask importOffsetY for the vertical shift and let
 * placeImported apply it in place. The shift is the target top, which is the bottom plus 80
 * rounded to the grid, minus the highest top edge among cards and frames.
 */
#include <gtest/gtest.h>

#include "app/model/setup/ImportPlacement.hpp"
#include "tests/app/model/setup/SetupTestSupport.hpp"

namespace velorin {
namespace {

using namespace velorin::testing;

TEST(ImportPlacement, PutsTheImportEightyPointsBelowTheContent) {
    GraphDocument d;
    d.positions = {{nid(1), {15, 33}}, {nid(2), {307, 150}}};
    struct Case {
        double bottom, dy;
    };
    // The higher card lies at 33, so a bottom of 116 gives a shift of 200 - 33 = 167.
    for (const Case c : {Case{0, 47}, {116, 167}, {105, 147}})  // top 80, 200 (196 snapped), 180 (185 snapped)
        EXPECT_EQ(importOffsetY(c.bottom, d), c.dy) << c.bottom;

    placeImported(d, importOffsetY(0, d));
    EXPECT_EQ(d.positions.at(nid(1)), (Point{20, 80}));  // top edge at 80, x kept on the grid
    EXPECT_EQ(d.positions.at(nid(2)), (Point{300, 200}));
}

TEST(ImportPlacement, AHigherFrameSetsTheTopAndFramesAreNotSnapped) {
    GraphDocument d;
    d.positions = {{nid(1), {40, 40}}};
    d.sectionFrames = {{sid(1), Rect{{7, -13}, {400, 260}}}};
    // The frame's -13 lies above the card's 40, so the shift is 80 + 13 = 93.
    const double dy = importOffsetY(0, d);
    EXPECT_EQ(dy, 93);
    placeImported(d, dy);
    EXPECT_EQ(d.sectionFrames.at(sid(1)), (Rect{{7, 80}, {400, 260}}));
    EXPECT_EQ(d.positions.at(nid(1)), (Point{40, 140}));  // 133 snapped
}

TEST(ImportPlacement, SectionsWithoutCardsKeepTheirDistanceBelowTheTop) {
    GraphDocument d;
    d.sectionFrames = {{sid(1), Rect{{0, 100}, {400, 260}}}};
    EXPECT_EQ(importOffsetY(0, d), 80);  // m = min(0, 100)
    placeImported(d, 80);
    EXPECT_EQ(d.sectionFrames.at(sid(1)).origin.y, 180);
}

TEST(ImportPlacement, AReplaceImportStillSnapsCards) {
    GraphDocument d;
    d.positions = {{nid(1), {31, 49}}};
    placeImported(d, 0);
    EXPECT_EQ(d.positions.at(nid(1)), (Point{40, 40}));
}

}  // namespace
}  // namespace velorin
