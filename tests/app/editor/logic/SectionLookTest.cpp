/*
 * Checks which colour a section gets and how its frame and program label look in each state. The
 * index cases build sections that differ only in the chosen colour and the first byte of the id,
 * then compare the resulting colour with the list for dark and light. A separate test ties that
 * list to the named standard colours, so together they lead from a section to a definite colour.
 */
#include "app/editor/logic/SectionLook.hpp"

#include <gtest/gtest.h>

#include "app/editor/logic/StandardColors.hpp"
#include "tests/app/services/support/QtPrint.hpp"

using namespace velorin;

namespace {

// Only the first byte of the id varies and the other bytes stay fixed, so a change of automatic
// colour can come from that byte alone.
ostrel::GraphSection sectionWith(std::optional<std::int64_t> colorIndex, std::uint8_t firstByte = 0) {
    ostrel::UUID::Bytes bytes{};
    bytes[0] = firstByte;
    bytes[15] = 0x42;
    return ostrel::GraphSection{ostrel::SectionID(ostrel::UUID(bytes)), "Abschnitt", std::nullopt, colorIndex};
}

struct IndexCase {
    // Empty means that no colour was chosen and firstByte decides. Otherwise the expected index
    // must not depend on firstByte.
    std::optional<std::int64_t> chosen;
    std::uint8_t firstByte;
    int index;
};

class SectionColourIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(SectionColourIndex, ChosenIndexIsClampedAndAutomaticOnesComeFromTheFirstByte) {
    const auto& c = GetParam();
    const auto section = sectionWith(c.chosen, c.firstByte);
    EXPECT_EQ(sectionColorIndex(section), c.index);
    for (bool dark : {false, true}) EXPECT_EQ(sectionColor(section, dark), sectionColors(dark).at(c.index));
}

// Chosen values are held within 0 to 8: -2 becomes 0 and 12 becomes 8. The automatic results fit a
// pick from the indices 0, 1, 2 and 5 by the byte's remainder modulo 4: 0x06 leaves 2 and gives 2,
// while 0x07 and 0xFF both leave 3 and give 5.
INSTANTIATE_TEST_SUITE_P(Rule, SectionColourIndex,
                         ::testing::Values(IndexCase{3, 0, 3},   // pink
                                           IndexCase{-2, 0, 0},  // clamped to blue
                                           IndexCase{12, 0, 8},  // clamped to gray
                                           IndexCase{INT64_MIN, 0, 0}, IndexCase{std::nullopt, 0x06, 2},  // teal
                                           IndexCase{std::nullopt, 0x07, 5},                              // mint
                                           IndexCase{std::nullopt, 0x04, 0},                              // blue
                                           IndexCase{std::nullopt, 0x05, 1},                              // purple
                                           IndexCase{std::nullopt, 0xFF, 5},
                                           IndexCase{0, 0x07, 0}));  // a choice beats the id

TEST(SectionColours, NineStandardColoursInTheirOrder) {
    using C = StandardColor;
    // A section's colorIndex is a position in this order, so moving an entry would recolour
    // sections that already hold an index.
    const C order[] = {C::blue, C::purple, C::teal, C::pink, C::orange, C::mint, C::red, C::yellow, C::gray};
    for (bool dark : {false, true}) {
        const auto colours = sectionColors(dark);
        // Guards the element access in the loop, which runs to sectionColorCount.
        ASSERT_EQ(colours.size(), sectionColorCount);
        for (int i = 0; i < sectionColorCount; ++i) EXPECT_EQ(colours.at(i), standardColor(order[i], dark)) << i;
    }
}

TEST(SectionFrame, SelectionAndWaitingChangeTheLook) {
    const auto plain = sectionFrameLook(false, false);
    EXPECT_DOUBLE_EQ(plain.viewOpacity, 1);
    EXPECT_DOUBLE_EQ(plain.fillOpacity, 0.05);
    EXPECT_DOUBLE_EQ(plain.borderOpacity, 0.38);
    EXPECT_DOUBLE_EQ(plain.borderWidth, 1.3);
    // With both flags set the fill halves from 0.05 to 0.025, while the border gets stronger and
    // wider.
    const auto selectedWaiting = sectionFrameLook(true, true);
    EXPECT_DOUBLE_EQ(selectedWaiting.viewOpacity, 0.65);
    EXPECT_DOUBLE_EQ(selectedWaiting.fillOpacity, 0.025);
    EXPECT_DOUBLE_EQ(selectedWaiting.borderOpacity, 0.95);
    EXPECT_DOUBLE_EQ(selectedWaiting.borderWidth, 2.2);
}

TEST(SectionFrame, ProgramLabelRunningAndWaiting) {
    const auto running = programLabel(true, "Studio");
    EXPECT_EQ(running.symbol, "link");
    EXPECT_EQ(running.text, "Studio");
    EXPECT_EQ(running.tone, LabelTone::running);
    EXPECT_DOUBLE_EQ(running.iconOpacity, 1);
    EXPECT_EQ(labelToneColor(running.tone, false), standardColor(StandardColor::green, false));

    // A name that looks like a placeholder is shown as it is.
    const auto waiting = programLabel(false, "Mix %1 & <b>Live</b>");
    EXPECT_EQ(waiting.symbol, "link.badge.plus");
    EXPECT_EQ(waiting.text, "wartet auf Mix %1 & <b>Live</b>");
    EXPECT_EQ(waiting.tone, LabelTone::waiting);
    EXPECT_DOUBLE_EQ(waiting.iconOpacity, 0.5);
    EXPECT_EQ(labelToneColor(waiting.tone, true), standardColor(StandardColor::secondary, true));
}

}  // namespace
