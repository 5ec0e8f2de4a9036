/*
 * Checks the two status rows, engine load first and buffer time second, which exist only while the
 * engine runs. Each parameterised test varies one figure and keeps the other at 0, so the
 * thresholds are pinned separately. The shown number is cut to a whole one, while the tone follows
 * the uncut figure. Figures that cannot be shown as a number become a dash but still get a tone.
 */
#include "app/editor/logic/StatusRows.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/editor/logic/StandardColors.hpp"
#include "tests/app/services/support/QtPrint.hpp"

using namespace velorin;

namespace {

// Both figures lie in the critical range, 95 above 80 and 400 above 150, so only the stopped
// engine can explain the empty result.
TEST(StatusRows, StoppedEngineShowsNoFiguresWhateverTheyHold) { EXPECT_TRUE(statusRows(false, 95, 400).empty()); }

struct LoadCase {
    float load;
    const char* value;
    StatusTone tone;
};

class LoadRow : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadRow, TruncatedValueAndToneFromTheValueBeforeTruncation) {
    const auto rows = statusRows(true, GetParam().load, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].symbol, "cpu");
    EXPECT_EQ(rows[0].label, "Auslastung");
    // The expected text may hold a dash outside ASCII, so its bytes are read as UTF-8.
    EXPECT_EQ(rows[0].value, QString::fromUtf8(GetParam().value));
    EXPECT_EQ(rows[0].tone, GetParam().tone);
}

// A threshold belongs to the higher tone: 79.9 shows 79 and warns, 80.0 is critical. NaN is not at
// or above a threshold and stays normal, while infinity lies above 80 and is critical, though both
// show a dash.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, LoadRow,
    ::testing::Values(LoadCase{49.9f, "49 %", StatusTone::normal}, LoadCase{50.0f, "50 %", StatusTone::warning},
                      LoadCase{79.9f, "79 %", StatusTone::warning}, LoadCase{80.0f, "80 %", StatusTone::critical},
                      LoadCase{0.0f, "0 %", StatusTone::normal}, LoadCase{std::nanf(""), "–", StatusTone::normal},
                      LoadCase{std::numeric_limits<float>::infinity(), "–", StatusTone::critical}));

struct BufferCase {
    double ms;
    const char* value;
    StatusTone tone;
};

class BufferRow : public ::testing::TestWithParam<BufferCase> {};

TEST_P(BufferRow, RedFromOneHundredFiftyMilliseconds) {
    const auto rows = statusRows(true, 0, GetParam().ms);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].symbol, "clock");
    EXPECT_EQ(rows[1].label, "Puffer");
    EXPECT_EQ(rows[1].value, QString::fromUtf8(GetParam().value));
    EXPECT_EQ(rows[1].tone, GetParam().tone);
}

// There is no warning step here: 149.99 is normal and 150.0 critical. 1e300 is finite but far too
// large for an integer, and converting it would be undefined, so it shows a dash.
INSTANTIATE_TEST_SUITE_P(Thresholds, BufferRow,
                         ::testing::Values(BufferCase{149.0, "149 ms", StatusTone::normal},
                                           BufferCase{149.99, "149 ms", StatusTone::normal},
                                           BufferCase{150.0, "150 ms", StatusTone::critical},
                                           BufferCase{1e300, "–", StatusTone::critical},
                                           BufferCase{std::nan(""), "–", StatusTone::normal}));

TEST(StatusRows, LineTextToolTipsAndToneColours) {
    // 12.5 tells cutting from rounding up: the row must say 12, not 13.
    const auto rows = statusRows(true, 12.5f, 20);
    EXPECT_EQ(rows[0].text(), "Auslastung 12 %");
    EXPECT_EQ(rows[1].text(), "Puffer 20 ms");
    EXPECT_EQ(rows[0].toolTip, "Nahe 100 Prozent knackt der Ton. Weniger Filter oder ein Release-Build helfen.");
    // Only the beginning is pinned, so the rest of the text can change without touching this test.
    EXPECT_TRUE(rows[1].toolTip.startsWith(QString::fromUtf8("So viel Ton hält Velorin selbst zurück")));
    EXPECT_EQ(statusToneColor(StatusTone::critical, true), standardColor(StandardColor::red, true));
    EXPECT_EQ(statusToneColor(StatusTone::warning, false), standardColor(StandardColor::orange, false));
    EXPECT_EQ(statusToneColor(StatusTone::normal, false), standardColor(StandardColor::secondary, false));
}

}  // namespace
