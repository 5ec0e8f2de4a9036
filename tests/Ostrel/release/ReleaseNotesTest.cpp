/*
 * Checks how raw release notes become lines fit for display. cleanLine handles one line: it trims,
 * drops bullets and emphasis marks, cuts to a length, and gives nothing if no text is left.
 * displayLines splits a whole text at line breaks and returns the cleaned lines up to a maximum
 * count. The tables pin down the single-line rules, and the later tests cover splitting, counting
 * and broken input.
 */
#include "Ostrel/release/ReleaseNotes.hpp"

#include <gtest/gtest.h>

#include "tests/Ostrel/release/QuotedText.hpp"

namespace RN = ostrel::ReleaseNotes;

namespace {

std::string repeat(std::string_view piece, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += piece;
    return out;
}

struct CleanCase {
    std::string line;
    // nullopt means the line has nothing to show, which is different from an empty string.
    std::optional<std::string> expected;
};

void PrintTo(const CleanCase& c, std::ostream* os) { *os << ostrel::test::quoted(c.line); }

class CleanLine : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanLine, Table) {
    // The limit of 300 is far above every text in the table, so cutting plays no part here.
    EXPECT_EQ(RN::cleanLine(GetParam().line, 300), GetParam().expected) << GetParam().line;
}

// Order matters in these cases. "- " is trimmed to "-" first and then has no space after it, so it
// is no longer a bullet and stays. "***" loses one "**" and keeps the single star that is left.
INSTANTIATE_TEST_SUITE_P(
    Table, CleanLine,
    ::testing::Values(
        CleanCase{"- Neuer **Limiter** im Mixer", "Neuer Limiter im Mixer"},
        CleanCase{"* - Doppelt", "Doppelt"},                    // marks removed one after another
        CleanCase{"\u2022 Punkt", "Punkt"}, CleanCase{"\u00B7 Mittelpunkt", "Mittelpunkt"},
        CleanCase{"-Kein Abstand", "-Kein Abstand"},           // no space after the mark
        CleanCase{"-   ", "-"},                                 // trimming leaves no space behind it
        CleanCase{"**", std::nullopt}, CleanCase{"***", "*"}, CleanCase{"- ", "-"},
        CleanCase{"   \t  ", std::nullopt}, CleanCase{"", std::nullopt},
        CleanCase{"__Fett__ und `Code`", "Fett und Code"},
        CleanCase{"- `  `", std::nullopt},                     // empty after the marks go
        CleanCase{"\u00A0- Text\u00A0", "Text"},               // Zs trimmed before the bullet test
        CleanCase{"-\u00A0Text", "-\u00A0Text"},               // only a plain space follows a bullet
        CleanCase{"-\u0301 Text", "-\u0301 Text"},             // "-" with a combining mark is no bullet
        CleanCase{"* ** Fett", "Fett"},                        // the second bullet survives until marks go
        CleanCase{"<b>Fett</b>", "<b>Fett</b>"}));             // markup stays text

struct LengthCase {
    // May span several code points and bytes; the cut must fall between units, never inside one.
    std::string unit;  // one user-perceived character
    size_t count;
    size_t expectedCharacters;  // before the ellipsis
    bool ellipsis;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.count << " x " << ostrel::test::quoted(c.unit); }

class CleanLineLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CleanLineLength, CountsUserPerceivedCharacters) {
    const LengthCase& c = GetParam();
    const auto line = RN::cleanLine(repeat(c.unit, c.count), 300);
    ASSERT_TRUE(line);
    // 300 times "a" with a combining mark is 600 code points and 900 bytes, yet it counts as 300
    // and is not cut.
    EXPECT_EQ(*line, repeat(c.unit, c.expectedCharacters) + (c.ellipsis ? "\u2026" : ""));
}

// The flag is two code points that form one character, so counting code points would cut at 150
// flags instead of 300.
INSTANTIATE_TEST_SUITE_P(Table, CleanLineLength,
                         ::testing::Values(LengthCase{"a", 300, 300, false}, LengthCase{"a", 301, 300, true},
                                           LengthCase{"\u00E4", 300, 300, false},  // two bytes each
                                           LengthCase{"a\u0308", 300, 300, false},  // base + combining mark
                                           LengthCase{"a\u0308", 301, 300, true},
                                           LengthCase{"\U0001F1E9\U0001F1EA", 301, 300, true},  // flag pairs
                                           LengthCase{"\U0001F600", 300, 300, false}));

TEST(DisplayLines, SplitsAtEveryLineBreakAndDropsEmptyPieces) {
    // The "\r\n" pair and the run of breaks at the end must not leave empty entries in the result.
    const std::string text = "eins\ndrei\r\nvier\rf\u00FCnf\vsechs\fsieben\u0085acht\u2028neun\u2029zehn\n\n\r\n";
    EXPECT_EQ(RN::displayLines(text, 30, 300),
              (std::vector<std::string>{"eins", "drei", "vier", "f\u00FCnf", "sechs", "sieben", "acht", "neun",
                                        "zehn"}));
}

TEST(DisplayLines, KeepsTheFirstLinesAndEmptyLinesDoNotCount) {
    std::string text;
    // Each round adds four lines, of which only the first has text. If the others counted towards
    // the limit of 30, the result would stop at "Zeile 8".
    for (int i = 1; i <= 40; ++i) text += "- Zeile " + std::to_string(i) + "\n\n  \n**\n";
    const auto lines = RN::displayLines(text, 30, 300);
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines.front(), "Zeile 1");
    EXPECT_EQ(lines.back(), "Zeile 30");
}

TEST(DisplayLines, EmptyTextAndZeroLimit) {
    EXPECT_TRUE(RN::displayLines("", 30, 300).empty());
    EXPECT_TRUE(RN::displayLines("a\nb", 0, 300).empty());
    // A last line without a break still counts as a line, and the length limit is passed on to it:
    // four characters and the ellipsis.
    EXPECT_EQ(RN::displayLines("last line without break", 30, 4), (std::vector<std::string>{"last\u2026"}));
}

TEST(DisplayLines, InvalidUtf8StaysWithoutCrash) {
    // The text ends in the first two bytes of a three-byte sequence, so a decoder that trusts the
    // lead byte would read past the end.
    const std::string text = std::string("ok\n\xFF\xFE x\n") + "\xE2\x80";  // broken and cut sequences
    const auto lines = RN::displayLines(text, 30, 300);
    // Broken bytes count as content, so their lines are kept; how they look is left open, and only
    // the intact line is compared.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ok");
}

}  // namespace
