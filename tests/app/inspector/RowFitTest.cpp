// How a label and its field share a row's width.
#include <gtest/gtest.h>

#include "app/inspector/RowFit.hpp"

namespace velorin {
namespace {

// Runs fitRow over a table of widths and checks three results: whether the field goes under the
// label, and the width that each of them gets.
TEST(RowFit, SideBySideWhileBothFitThenTheLabelWrapsThenTheFieldGoesUnder) {
    struct Case {
        const char* what;
        int width, labelLine, labelWord, fieldMinimum, fieldNatural;
        bool fill;
        RowFit expected;
    };
    // With a gap of 8, a row of 150 and a field of 90 leave 150 - 90 - 8 = 52 for the label. A
    // longest word of 40 fits, so the label wraps at 52; one of 60 does not, so the field goes
    // under. A filling field gets the rest instead: 256 - 40 - 8 = 208.
    const Case cases[] = {
        {"room for both: the label on one line, the field at its width", 256, 100, 60, 70, 90, false, {false, 100, 90}},
        {"narrower: the label wraps beside the field's whole width", 150, 100, 40, 70, 90, false, {false, 52, 90}},
        {"the field does not fit beside the longest word: it goes under at its width", 150, 100, 60, 70, 90, false,
         {true, 150, 90}},
        {"the longest word and the field do not fit: the field goes under", 120, 100, 60, 70, 90, false, {true, 120, 90}},
        {"under the label a field keeps its natural width at most", 120, 100, 60, 70, 200, false, {true, 120, 120}},
        {"a filling field takes what the label leaves", 256, 40, 40, 60, 200, true, {false, 40, 208}},
        {"a filling field gives way to the label's one line", 256, 130, 60, 90, 120, true, {false, 130, 118}},
        {"a filling field wider than the row goes under", 256, 40, 40, 240, 300, true, {true, 256, 256}},
        {"no label: the field alone", 256, 0, 0, 70, 90, false, {false, 0, 90}},
        {"a field wider than the row still is never laid out wider", 50, 0, 0, 70, 90, false, {true, 50, 50}},
    };
    for (const Case& c : cases) {
        const RowFit fit = fitRow(c.width, c.labelLine, c.labelWord, c.fieldMinimum, c.fieldNatural, c.fill, 8);
        // The row's description is printed on failure, since the numbers alone don't tell which
        // case broke.
        EXPECT_EQ(fit.stacked, c.expected.stacked) << c.what;
        EXPECT_EQ(fit.labelWidth, c.expected.labelWidth) << c.what;
        EXPECT_EQ(fit.fieldWidth, c.expected.fieldWidth) << c.what;
    }
}

}  // namespace
}  // namespace velorin
