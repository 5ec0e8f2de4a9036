/*
 * Pins down the mapping between a fader's dB value and its place on the track, first as plain
 * functions over 0 to 1, then in pixels. The scale has two straight pieces: -60 to 0 dB takes the
 * lower three quarters, 0 to 10 dB the last quarter. Reading a position back also rounds to tenths
 * and snaps to 0 near zero, so the two directions undo each other just on that grid. The geometry
 * structs apply the same law to a track shortened by the knob.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/mixer/FaderLaw.hpp"

using namespace velorin::fader;

namespace {

struct Pair {
    double in;
    double out;
};

TEST(FaderLaw, PositionOfAValue) {
    // -30 dB is halfway up the lower piece, 30 / 60 * 0.75 = 0.375; 5 dB is halfway up the upper
    // one, 0.75 + 5 / 10 * 0.25 = 0.875.
    const Pair cases[] = {{-75, 0}, {-60, 0}, {-30, 0.375}, {-59.9, 0.1 / 60 * 0.75}, {0, 0.75},
                          {5, 0.875}, {10, 1}, {12, 1}};
    for (auto [dB, position] : cases) EXPECT_NEAR(faderPosition(dB), position, 1e-12) << dB;
}

TEST(FaderLaw, ValueOfAPosition) {
    // 0.74 is -0.8 dB before snapping and 0.76 is 0.4 dB, so both land on 0; 0.78125 is 1.25 dB
    // and rounds to 1.3.
    const Pair cases[] = {{-0.1, -60}, {0, -60}, {0.001, -59.9}, {0.375, -30}, {0.74, 0},  {0.75, 0},
                          {0.76, 0},   {0.78, 1.2}, {0.78125, 1.3}, {0.9, 6}, {1, 10}, {1.5, 10}};
    for (auto [position, dB] : cases) EXPECT_DOUBLE_EQ(faderDB(position), dB) << position;
}

TEST(FaderLaw, SnapZoneAndRoundingHalvesAwayFromZero) {
    const Pair cases[] = {{1.19, 0},   {-1.19, 0},  {1.2, 1.2},   {-1.2, -1.2},      {1.25, 1.3},
                          {-1.25, -1.3}, {-59.96, -60}, {7.04, 7.0}, {-12.345, -12.3}};
    for (auto [raw, dB] : cases) EXPECT_DOUBLE_EQ(snapFaderDB(raw), dB) << raw;
}

// Every drag value outside the snap zone comes back from its own position.
TEST(FaderLaw, PositionAndValueRoundTripOnTheTenthDBGrid) {
    for (int tenths = -599; tenths <= 100; ++tenths) {
        const double dB = tenths / 10.0;
        if (std::fabs(dB) < kSnapDB) continue;
        EXPECT_DOUBLE_EQ(faderDB(faderPosition(dB)), dB) << dB;
    }
}

TEST(FaderLaw, AccessibilityStepsAreOneDBAndClamped) {
    EXPECT_EQ(adjustFaderDB(Adjustment::increment, -60), -59);
    EXPECT_EQ(adjustFaderDB(Adjustment::increment, 9.5), 10);
    EXPECT_EQ(adjustFaderDB(Adjustment::increment, 12), 10);
    EXPECT_EQ(adjustFaderDB(Adjustment::increment, 0.35), 1.35) << "no snapping or rounding";
    EXPECT_EQ(adjustFaderDB(Adjustment::decrement, -59.5), -60);
    EXPECT_EQ(adjustFaderDB(Adjustment::decrement, -60), -60);
    // A step down is taken from the value as given, so 12 becomes 11 and is not pulled to 10
    // first.
    EXPECT_EQ(adjustFaderDB(Adjustment::decrement, 12), 11);
}

TEST(FaderGeometry, HorizontalKnobFillAndZeroMark) {
    const HorizontalGeometry g{218, 18};
    EXPECT_EQ(g.travel(), 200);
    EXPECT_EQ(g.knobX(-80), 0);
    EXPECT_EQ(g.fillWidth(-80), 9) << "no fill beyond half the knob";
    EXPECT_EQ(g.knobX(0), 150);
    EXPECT_EQ(g.zeroMarkX(), 159);
    EXPECT_EQ(g.knobX(12), 200) << "drawn clamped at the end";
    EXPECT_EQ(g.dBAt(159), 0) << "a click on the 0 dB mark";
    EXPECT_EQ(g.dBAt(-40), -60) << "past the start";
    EXPECT_EQ(g.dBAt(500), 10) << "past the end";
}

TEST(FaderGeometry, HorizontalFaderNarrowerThanItsKnobStillMapsDrags) {
    const HorizontalGeometry g{10, 18};
    // 10 - 18 would be negative, so the travel is held at 1 and stays a valid divisor.
    EXPECT_EQ(g.travel(), 1);
    EXPECT_EQ(g.dBAt(9), -60);
    EXPECT_EQ(g.dBAt(10), 10);
}

TEST(FaderGeometry, VerticalKnobFillAndMarks) {
    const VerticalGeometry g{232, 40};
    EXPECT_EQ(g.travel(), 192);
    // The vertical axis is turned round: pixel 0 is the top, so the loudest value has the smallest
    // offset.
    EXPECT_EQ(g.knobTop(10), 0);
    EXPECT_EQ(g.knobTop(-60), 192);
    EXPECT_EQ(g.fillHeight(-60), 20);
    EXPECT_EQ(g.fillHeight(10), 212);
    EXPECT_EQ(g.markTop(0), g.knobTop(0) + 20) << "0 dB mark at the knob's centre";
    EXPECT_EQ(g.markTop(10), 20) << "+10 mark half a knob below the top";
    EXPECT_EQ(g.dBAt(20), 10);
    EXPECT_EQ(g.dBAt(212), -60);
    EXPECT_EQ(g.dBAt(g.markTop(0)), 0);
}

TEST(FaderGeometry, VerticalKnobFillingTheHeightDoesNotDivideByZero) {
    for (double knob : {40.0, 60.0}) {
        const VerticalGeometry g{40, knob};
        EXPECT_EQ(g.travel(), 1);
        EXPECT_TRUE(std::isfinite(g.dBAt(0)) && std::isfinite(g.dBAt(40)));
        EXPECT_TRUE(std::isfinite(g.knobTop(-20)));
        EXPECT_GE(g.fillHeight(10), 0);
    }
}

}  // namespace
