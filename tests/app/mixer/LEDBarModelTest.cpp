/*
 * Checks the arithmetic behind a segmented level bar: which segments light, their colours and
 * rectangles, and what must be repainted between two states. A bar carries a level, a hold value,
 * an orientation and a number of scale segments; layout turns it into that many segments plus a
 * clip segment, which comes last. The scale covers 60 dB, so segment i starts at -60 + i * 60 /
 * count. Two tables of cases drive the lighting and repaint tests, and the remaining tests fix
 * single functions.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/mixer/LEDBarModel.hpp"

using namespace velorin::ledbar;

namespace {

// Collects the indices of the lit scale segments and reports the clip segment apart. The last
// segment is left out of the loop because it is the clip, and back() relies on layout giving at
// least that one, even for a count of zero or less.
std::set<int> litScale(const Bar& bar, bool* clip = nullptr) {
    std::vector<Segment> segments;
    layout(bar, 100.0f, 300.0f, segments);
    std::set<int> lit;
    for (size_t i = 0; i + 1 < segments.size(); ++i)
        if (segments[i].lit) lit.insert(static_cast<int>(i));
    if (clip) *clip = segments.back().lit;
    return lit;
}

// Both ends are included, so range(0, 19) holds twenty indices.
std::set<int> range(int from, int to) {
    std::set<int> s;
    for (int i = from; i <= to; ++i) s.insert(i);
    return s;
}

struct LitCase {
    const char* name;
    int segments;
    float level;
    float hold;
    std::set<int> lit;
    bool clip;
};

class LEDBarLit : public ::testing::TestWithParam<LitCase> {};

TEST_P(LEDBarLit, LightsTheScaleHoldAndClip) {
    const LitCase& c = GetParam();
    bool clip = false;
    EXPECT_EQ(litScale({c.level, c.hold, true, c.segments}, &clip), c.lit);
    EXPECT_EQ(clip, c.clip);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// With 30 segments the step is 2 dB and segment 20 starts at -20 dB. A level lights a segment when
// it is strictly above the start, so -20 stops at 19 and -19.99 reaches 20. The hold lights a
// single segment: -2.1 gives 57.9 / 2 = 28.95, hence 28. The clip segment lights above 0 dB from
// either value, and NaN lights nothing.
INSTANTIATE_TEST_SUITE_P(
    Bars, LEDBarLit,
    ::testing::Values(
        LitCase{"silent", 30, -80.0f, -80.0f, {}, false},
        LitCase{"levelAtMinus60", 30, -60.0f, -60.0f, {}, false},
        LitCase{"levelOnAThresholdStaysDark", 30, -20.0f, -80.0f, range(0, 19), false},
        LitCase{"levelJustAboveAThreshold", 30, -19.99f, -80.0f, range(0, 20), false},
        LitCase{"holdAtMinus1MarksTheTopSegment", 30, -80.0f, -1.0f, {29}, false},
        LitCase{"holdAtMinus2Point1", 30, -80.0f, -2.1f, {28}, false},
        LitCase{"holdOverFullScale", 30, -20.0f, 3.0f, [] { auto s = range(0, 19); s.insert(29); return s; }(), true},
        LitCase{"levelOverFullScale", 30, 0.5f, 0.5f, range(0, 29), true},
        LitCase{"infiniteHold", 24, -80.0f, std::numeric_limits<float>::infinity(), {23}, true},
        LitCase{"nanLevelAndHold", 24, kNaN, kNaN, {}, false},
        LitCase{"noScaleSegments", 0, 3.0f, 3.0f, {}, true},
        LitCase{"negativeSegmentCount", -5, -10.0f, -10.0f, {}, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(LEDBarModel, HoldIndexIsClampedAndAbsentAtTheBottom) {
    EXPECT_EQ(holdIndex(-60.0f, 30), std::nullopt);
    EXPECT_EQ(holdIndex(-59.9f, 30), 0);
    // 0 dB would compute to 60 / 2 = 30, one past the last scale segment, and is clamped to 29.
    EXPECT_EQ(holdIndex(0.0f, 30), 29);
    EXPECT_EQ(holdIndex(1e30f, 40), 39);
    EXPECT_EQ(holdIndex(kNaN, 30), std::nullopt);
    EXPECT_EQ(holdIndex(-10.0f, 0), std::nullopt);
}

TEST(LEDBarModel, YellowFromMinusTenPerSegmentCount) {
    // A segment is yellow when its start is at -10 dB or higher. For 24 segments that is 50 / 2.5
    // = 20; for 40 it is 50 / 1.5 = 33.3, so segment 33 at -10.5 is still green and 34 at -9 is
    // the first yellow one.
    const std::pair<int, int> counts[] = {{24, 20}, {30, 25}, {40, 34}};
    for (auto [segments, firstYellow] : counts) {
        SCOPED_TRACE(segments);
        for (int i = 0; i < segments; ++i)
            EXPECT_EQ(scaleColour(segments, i), i >= firstYellow ? Colour::yellow : Colour::green) << i;
    }
    EXPECT_FLOAT_EQ(thresholdDB(40, 34), -9.0f);
}

TEST(LEDBarModel, HorizontalRectanglesRunLeftToRightWithTheClipLast) {
    const Bar bar{-80.0f, -80.0f, false, 24};
    // 25 segments, clip included, have 24 gaps of 1.2 between them; the rest of the width is
    // shared evenly.
    const float w = (100.0f - 1.2f * 24.0f) / 25.0f;
    EXPECT_EQ(segmentRect(bar, 0, 100.0f, 4.0f), (Rect{0.0f, 0.0f, w, 4.0f}));
    const Rect clip = segmentRect(bar, 24, 100.0f, 4.0f);
    EXPECT_NEAR(clip.x + clip.width, 100.0f, 1e-4f);
    std::vector<Segment> segments;
    layout(bar, 100.0f, 4.0f, segments);
    ASSERT_EQ(segments.size(), 25u);
    EXPECT_EQ(segments.back().colour, Colour::red);
}

TEST(LEDBarModel, VerticalRectanglesRunBottomToTopWithTheClipOnTop) {
    const Bar bar{-80.0f, -80.0f, true, 30};
    const Rect bottom = segmentRect(bar, 0, 14.0f, 232.0f);
    EXPECT_NEAR(bottom.y + bottom.height, 232.0f, 1e-4f);
    EXPECT_EQ(bottom.width, 14.0f);
    EXPECT_NEAR(segmentRect(bar, 30, 14.0f, 232.0f).y, 0.0f, 1e-3f);
    const Rect second = segmentRect(bar, 1, 14.0f, 232.0f);
    // Index 1 lies above index 0, so the gap of 1.5 runs from the lower edge of the second to the
    // top of the first.
    EXPECT_NEAR(bottom.y - (second.y + second.height), 1.5f, 1e-4f);
}

TEST(LEDBarModel, NoScaleSegmentsLeavesOneFiniteClipRectangle) {
    for (bool vertical : {false, true}) {
        std::vector<Segment> segments;
        // The clip segment has no gap to leave here and takes the whole canvas, and the step is 0
        // instead of 60 / 0.
        layout({0.0f, 0.0f, vertical, 0}, 20.0f, 10.0f, segments);
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments[0].rect, (Rect{0.0f, 0.0f, 20.0f, 10.0f}));
        EXPECT_EQ(stepDB(0), 0.0f);
    }
}

// What a meter repaints when its level moves: the segments that change,
// with the gaps beside them, and nothing when the same segments stay lit.
struct ChangeCase {
    const char* name;
    Bar before;
    Bar after;
    std::set<int> changed;  // segment indices, the clip segment at `segments`
};

class LEDBarChange : public ::testing::TestWithParam<ChangeCase> {};

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The result is one rectangle, so it may also span unchanged segments between two changes. It must
// contain each changed segment with its gaps, stay on the canvas and keep off segments further
// away.
TEST_P(LEDBarChange, CoversTheChangedSegmentsAndTheirGapsOnly) {
    const ChangeCase& c = GetParam();
    const float width = c.after.vertical ? 14.0f : 400.0f;
    const float height = c.after.vertical ? 232.0f : 5.0f;
    const auto rect = changedRect(c.before, c.after, width, height);
    if (c.changed.empty()) {
        EXPECT_EQ(rect, std::nullopt) << "the same segments lit: nothing to repaint";
        return;
    }
    ASSERT_TRUE(rect.has_value());
    const float g = gap(c.after.vertical);
    const float eps = 1e-3f;
    EXPECT_GE(rect->x, -eps);
    EXPECT_GE(rect->y, -eps);
    EXPECT_LE(rect->x + rect->width, width + eps);
    EXPECT_LE(rect->y + rect->height, height + eps);
    const int n = scaleSegments(c.after);
    for (int i = 0; i <= n; ++i) {
        SCOPED_TRACE(i);
        Rect s = segmentRect(c.after, i, width, height);
        if (c.changed.count(i)) {
            // The segment and the gaps on both sides, as far as the canvas goes.
            if (c.after.vertical) s = {s.x, std::max(0.0f, s.y - g), s.width, std::min(height, s.y + s.height + g)};
            else s = {std::max(0.0f, s.x - g), s.y, std::min(width, s.x + s.width + g), s.height};
            // Until here the size field holds the far edge, cut off at the canvas; subtracting the
            // start turns it back into a size.
            if (c.after.vertical) s.height -= s.y;
            else s.width -= s.x;
            EXPECT_LE(rect->x, s.x + eps);
            EXPECT_LE(rect->y, s.y + eps);
            EXPECT_GE(rect->x + rect->width, s.x + s.width - eps);
            EXPECT_GE(rect->y + rect->height, s.y + s.height - eps);
        } else if (i < *c.changed.begin() - 1 || i > *c.changed.rbegin() + 1) {
            // The direct neighbours of the outermost changes are not checked, since the rectangle
            // reaches through the gap right up to their edge.
            EXPECT_FALSE(overlaps(*rect, s)) << "a segment away from every change stays as it is";
        }
    }
}

// The indices follow from the 2 dB step of 30 segments. A fall from -9 to -15 goes from 0 to 25
// lit down to 0 to 22 lit, which changes 23, 24 and 25. A hold moving from -30 to -10 darkens 15
// and lights 25. A new segment count moves the rectangles themselves, so all of them change though
// nothing is lit.
INSTANTIATE_TEST_SUITE_P(
    Bars, LEDBarChange,
    ::testing::Values(
        ChangeCase{"levelMovesWithinOneSegment", {-20.5f, -80.0f, true, 30}, {-21.5f, -80.0f, true, 30}, {}},
        ChangeCase{"silentStaysSilent", {-90.0f, -80.0f, true, 30}, {-70.0f, -65.0f, true, 30}, {}},
        ChangeCase{"levelRisesOverOneThreshold", {-21.0f, -80.0f, true, 30}, {-19.0f, -80.0f, true, 30}, {20}},
        ChangeCase{"levelFallsOverSeveral", {-9.0f, -80.0f, true, 30}, {-15.0f, -80.0f, true, 30}, {23, 24, 25}},
        ChangeCase{"holdJumpsUp", {-80.0f, -30.0f, true, 30}, {-80.0f, -10.0f, true, 30}, {15, 25}},
        ChangeCase{"clipLightsOnTop", {-1.0f, -1.0f, true, 30}, {0.5f, 0.5f, true, 30}, {30}},
        ChangeCase{"bottomSegmentOfAHorizontalBar", {-80.0f, -80.0f, false, 40}, {-59.0f, -80.0f, false, 40}, {0}},
        ChangeCase{"otherSegmentCountRepaintsAll",
                   {-80.0f, -80.0f, true, 24},
                   {-80.0f, -80.0f, true, 30},
                   [] { return range(0, 30); }()}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(LEDBarModel, ScaleLabelsSitBelowTheClipSlotDownToTheBottom) {
    // The clip takes one of 31 equal slots at the top, and the labels spread over the rest from 10
    // down to -50. Label 0 is 10 of those 60 dB down, hence a sixth of the remaining height; each
    // offset is then raised by 6.
    const float seg = 232.0f / 31.0f;
    EXPECT_NEAR(scaleLabelOffset(10, 232.0f), seg - 6.0f, 1e-4f);
    EXPECT_NEAR(scaleLabelOffset(-50, 232.0f), 232.0f - 6.0f, 1e-4f);
    EXPECT_NEAR(scaleLabelOffset(0, 232.0f), seg + (232.0f - seg) / 6.0f - 6.0f, 1e-4f);
}

}  // namespace
