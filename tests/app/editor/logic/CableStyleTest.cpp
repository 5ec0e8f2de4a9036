/*
 * Checks how a cable on the editor canvas is drawn, from signal level and state down to pens,
 * gradient and glow. The pieces form a chain: cableLevel turns channel levels in dBFS into a
 * number from 0 to 1, a CableState carries such a number beside its flags, cableStyle turns the
 * state into widths, opacities and a dash, and cablePen and cableGlowColor consume that style.
 * Colours travel separately in CableColors, which the gradient and the glow read. The draw key
 * stands apart and tells which changes to a connection count as a new look.
 */
#include "app/editor/logic/CableStyle.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/editor/logic/SectionLook.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"

using namespace velorin;

namespace {

// One row of the table below: a state and the style expected from it. plainInput and glowFromInput
// have no column, because they must equal the spliceTarget flag of the state.
struct StyleCase {
    const char* name;
    // The rows fill this by position: active, selected, spliceTarget, muted, level. Two swapped
    // flags would still compile.
    CableState state;
    double opacity;
    double width;
    QList<qreal> dash;
    double glowOpacity;
    double glowRadius;
};

class CableLooks : public ::testing::TestWithParam<StyleCase> {};

TEST_P(CableLooks, StateGivesOpacityWidthDashAndGlow) {
    const auto& c = GetParam();
    const auto s = cableStyle(c.state);
    EXPECT_NEAR(s.opacity, c.opacity, 1e-9);
    EXPECT_NEAR(s.width, c.width, 1e-9);
    EXPECT_EQ(s.dash, c.dash);
    EXPECT_NEAR(s.glowOpacity, c.glowOpacity, 1e-9);
    EXPECT_NEAR(s.glowRadius, c.glowRadius, 1e-9);
    EXPECT_EQ(s.plainInput, c.state.spliceTarget);
    EXPECT_EQ(s.glowFromInput, c.state.spliceTarget);
}

// Dash lengths alternate on and off and are in points, not in pen widths. An empty list means a
// solid line.
const QList<qreal> solid{};
const QList<qreal> inactiveDash{6, 5};
const QList<qreal> mutedDash{2, 6};

INSTANTIATE_TEST_SUITE_P(
    States, CableLooks,
    ::testing::Values(StyleCase{"silent", {true, false, false, false, 0}, 0.6, 2.5, solid, 0, 2},
                      StyleCase{"fullScale", {true, false, false, false, 1}, 1.0, 3.7, solid, 0.55, 9},
                      StyleCase{"halfLevel", {true, false, false, false, 0.5}, 0.8, 3.1, solid, 0.275, 5.5},
                      StyleCase{"selected", {true, true, false, false, 1}, 1.0, 4.5, solid, 0.9, 7},
                      StyleCase{"muted", {true, false, false, true, 0}, 0.6, 2.5, mutedDash, 0, 2},
                      StyleCase{"mutedSelected", {true, true, false, true, 0}, 1.0, 4.5, mutedDash, 0.9, 7},
                      StyleCase{"inactive", {false, false, false, false, 0}, 0.3, 2.5, inactiveDash, 0, 2},
                      StyleCase{"inactiveSelected", {false, true, false, false, 0}, 0.3, 4.5, inactiveDash, 0.9, 7},
                      StyleCase{"spliceTarget", {true, false, true, false, 0}, 1.0, 6, solid, 0.8, 2},
                      StyleCase{
                          "spliceTargetInactiveSelected", {false, true, true, false, 0}, 1.0, 6, inactiveDash, 0.8, 7},
                      // A level outside 0…1 or not a number cannot widen or hide a cable.
                      StyleCase{"levelAboveOne", {true, false, false, false, 3}, 1.0, 3.7, solid, 0.55, 9},
                      StyleCase{"levelNaN", {true, false, false, false, std::nan("")}, 0.6, 2.5, solid, 0, 2}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The level is (louder + 50) / 50, held between 0 and 1: of -40 and -25 the louder is -25, and 25
// / 50 = 0.5. The two flags are active and muted, in that order.
TEST(CableLevel, FromTheLouderChannelBetweenMinusFiftyAndZeroDBFS) {
    EXPECT_DOUBLE_EQ(cableLevel(true, false, -80, -80), 0);
    EXPECT_DOUBLE_EQ(cableLevel(true, false, -50, -60), 0);
    EXPECT_DOUBLE_EQ(cableLevel(true, false, -40, -25), 0.5);
    EXPECT_DOUBLE_EQ(cableLevel(true, false, 0, -80), 1);
    EXPECT_DOUBLE_EQ(cableLevel(true, false, 6, 3), 1);
    // Comparisons with NaN are false, so a plain maximum could return the NaN, depending on the
    // argument order. The readable channel has to win, and two unreadable ones count as silence.
    EXPECT_DOUBLE_EQ(cableLevel(true, false, std::nanf(""), -25), 0.5);
    EXPECT_DOUBLE_EQ(cableLevel(true, false, std::nanf(""), std::nanf("")), 0);
    // Muted or inactive cables show no level whatever the source does.
    EXPECT_DOUBLE_EQ(cableLevel(true, true, 0, 0), 0);
    EXPECT_DOUBLE_EQ(cableLevel(false, false, 0, 0), 0);
}

TEST(CableColours, IndexInsideTheNineTakesTheSectionColourOutsideTakesTheAccent) {
    const QColor green = Theme::color(ThemeColor::input, false);
    const QColor orange = Theme::color(ThemeColor::filter, false);
    for (bool dark : {false, true}) {
        const auto three = cableColors(3, green, orange, dark);
        EXPECT_EQ(three.start, sectionColors(dark).at(3));
        EXPECT_EQ(three.end, sectionColors(dark).at(3));
        // 9 is the first index past the nine colours and -1 the last one before them, so both
        // edges of the range are covered.
        for (std::int64_t outside : {std::int64_t{9}, std::int64_t{12}, std::int64_t{-1}}) {
            const auto c = cableColors(outside, green, orange, dark);
            EXPECT_EQ(c.start, standardColor(StandardColor::accent, dark)) << outside;
            EXPECT_EQ(c.end, standardColor(StandardColor::accent, dark)) << outside;
        }
    }
    // No index at all is different from an index outside the range: the cable then runs from the
    // source colour to the target colour, and a missing target colour becomes the theme's output
    // colour.
    const auto automatic = cableColors(std::nullopt, green, orange, false);
    EXPECT_EQ(automatic.start, green);
    EXPECT_EQ(automatic.end, orange);
    const auto missingEnd = cableColors(std::nullopt, green, std::nullopt, true);
    EXPECT_EQ(missingEnd.end, Theme::color(ThemeColor::output, true));
}

TEST(CableColours, GradientRunsFromTheCableStartToItsEnd) {
    const CableColors colours{Qt::red, Qt::blue};
    // The target lies left of the source: the source colour still sits at the source.
    const auto g = cableGradient({500, 40}, {120, 300}, colours);
    EXPECT_EQ(g.start(), QPointF(500, 40));
    EXPECT_EQ(g.finalStop(), QPointF(120, 300));
    // Stops the test here if the count is wrong, since first() and last() need a list that is not
    // empty.
    ASSERT_EQ(g.stops().size(), 2);
    EXPECT_EQ(g.stops().first().second, QColor(Qt::red));
    EXPECT_EQ(g.stops().last().second, QColor(Qt::blue));
}

TEST(CablePen, DashLengthsInPointsBecomePenWidthUnits) {
    const auto muted = cableStyle({true, true, false, true, 0});  // 4.5 wide, 2 on 6 off
    const QPen pen = cablePen(muted, QBrush(Qt::black));
    EXPECT_DOUBLE_EQ(pen.widthF(), 4.5);
    ASSERT_EQ(pen.dashPattern().size(), 2);
    // QPen counts dashes in pen widths, so 2 points on a 4.5 wide pen are stored as 0.444.
    // Multiplying by the width gives the points back.
    EXPECT_NEAR(pen.dashPattern()[0] * pen.widthF(), 2, 1e-9);
    EXPECT_NEAR(pen.dashPattern()[1] * pen.widthF(), 6, 1e-9);
    EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
    EXPECT_DOUBLE_EQ(pen.miterLimit(), 10);
    // A dash pattern would turn the pen style into CustomDashLine. The default state must
    // therefore be neither inactive nor muted, as both bring a dash.
    EXPECT_EQ(cablePen(cableStyle({}), QBrush(Qt::black)).style(), Qt::SolidLine);
}

TEST(CableGlow, SpliceTargetGlowsInTheInputAccentOthersInTheEndColour) {
    const CableColors colours{Qt::red, QColor(0, 0, 255)};
    const QColor splice = cableGlowColor(cableStyle({true, false, true, false, 0}), colours, false);
    // rgb() leaves the alpha out, so the hue is compared here and the glow opacity on its own
    // below, to within one step of 8-bit alpha.
    EXPECT_EQ(splice.rgb(), Theme::color(ThemeColor::input, false).rgb());
    EXPECT_NEAR(splice.alphaF(), 0.8, 1.0 / 255);
    const QColor selected = cableGlowColor(cableStyle({true, true, false, false, 0}), colours, false);
    EXPECT_EQ(selected.rgb(), QColor(0, 0, 255).rgb());
    EXPECT_NEAR(selected.alphaF(), 0.9, 1.0 / 255);
}

// The flags are loop, target and dark. A loop wins over a target: with both set the colour is
// still red.
TEST(PendingCable, RedOnLoopGreenOnTargetGreyOtherwise) {
    EXPECT_EQ(pendingCableColor(true, true, false), standardColor(StandardColor::red, false));
    EXPECT_EQ(pendingCableColor(true, false, true), standardColor(StandardColor::red, true));
    EXPECT_EQ(pendingCableColor(false, true, false), standardColor(StandardColor::green, false));
    EXPECT_EQ(pendingCableColor(false, false, false), standardColor(StandardColor::secondary, false));
    const QPen pen = pendingCablePen(Qt::gray);
    EXPECT_DOUBLE_EQ(pen.widthF(), 3);
    ASSERT_EQ(pen.dashPattern().size(), 2);
    EXPECT_NEAR(pen.dashPattern()[0] * 3, 7, 1e-9);
    EXPECT_NEAR(pen.dashPattern()[1] * 3, 5, 1e-9);
}

TEST(CableDrawKey, ChangesWithColourAndMuteButNotWithVolume) {
    // The two fresh ids must differ from each other, or the swapped connection further down would
    // equal the base and its key could not change.
    const ostrel::NodeID a, b;
    const ostrel::Connection base(a, b, 0);
    const auto key = cableDrawKey(base);
    EXPECT_EQ(cableDrawKey(ostrel::Connection(a, b, 0, -12.5)), key);
    EXPECT_NE(cableDrawKey(ostrel::Connection(a, b, 1)), key);
    EXPECT_NE(cableDrawKey(ostrel::Connection(b, a, 0)), key);
    EXPECT_NE(cableDrawKey(ostrel::Connection(a, b, 0, 0, true)), key);
    // No colour and colour 0 are different looks, so different keys.
    EXPECT_NE(cableDrawKey(ostrel::Connection(a, b, 0, 0, false, 0)), key);
    EXPECT_NE(cableDrawKey(ostrel::Connection(a, b, 0, 0, false, 0)),
              cableDrawKey(ostrel::Connection(a, b, 0, 0, false, 1)));
}

}  // namespace
