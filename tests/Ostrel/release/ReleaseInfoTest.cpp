/*
 * Checks how ReleaseInfo is read from JSON, written back and asked for its notes in a language.
 * The decode table fixes what is accepted, and one test follows a full object through decode,
 * toJson and fromJson. The remaining tests build a ReleaseInfo directly and look at noteLines,
 * which picks one language's text and returns it as cleaned, limited lines.
 */
#include "Ostrel/release/ReleaseInfo.hpp"

#include <gtest/gtest.h>

#include <utility>

using ostrel::ReleaseInfo;

namespace {

struct DecodeCase {
    // Becomes the end of the test's name through the lambda in the table, so it must be unique and
    // hold only letters, digits or underscores.
    const char* name;
    const char* json;
    bool ok;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class ReleaseInfoDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ReleaseInfoDecode, StrictAboutRequiredKeysAndTypes) {
    EXPECT_EQ(ReleaseInfo::decode(GetParam().json).has_value(), GetParam().ok) << GetParam().json;
}

// Null is accepted for the optional date and channel but not for version. An optional key of the
// wrong type still fails the whole decode, as "numberDate" shows, and so does a single bad entry
// among good notes.
INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseInfoDecode,
    ::testing::Values(DecodeCase{"minimal", R"({"version":"1.2","notes":{}})", true},
                      DecodeCase{"full", R"({"version":"1.2","date":"2026-01-02","channel":"beta","notes":{"de":"x"}})", true},
                      DecodeCase{"nullOptionals", R"({"version":"1.2","date":null,"channel":null,"notes":{}})", true},
                      DecodeCase{"unknownKey", R"({"version":"1.2","notes":{},"extra":[1,2]})", true},
                      DecodeCase{"missingNotes", R"({"version":"1.2"})", false},
                      DecodeCase{"missingVersion", R"({"notes":{}})", false},
                      DecodeCase{"numberVersion", R"({"version":1.2,"notes":{}})", false},
                      DecodeCase{"nullVersion", R"({"version":null,"notes":{}})", false},
                      DecodeCase{"numberNote", R"({"version":"1","notes":{"de":"a","en":3}})", false},
                      DecodeCase{"notesArray", R"({"version":"1","notes":["a"]})", false},
                      DecodeCase{"numberDate", R"({"version":"1","date":5,"notes":{}})", false},
                      DecodeCase{"array", R"([{"version":"1","notes":{}}])", false},
                      DecodeCase{"notJson", R"({"version":"1","notes":{})", false},
                      DecodeCase{"empty", "", false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ReleaseInfo, ReadsAllFieldsAndRoundTrips) {
    const auto info = ReleaseInfo::decode(R"({"version":"2.1","date":"3. Mai","notes":{"de":"a","en":"b"}})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, "2.1");
    // The date is plain text: "3. Mai" comes through unchanged, so no date format is imposed.
    EXPECT_EQ(info->date, "3. Mai");
    EXPECT_FALSE(info->channel);
    EXPECT_EQ(info->notes.size(), 2u);
    EXPECT_FALSE(info->toJson().contains("channel")) << "absent optionals are left out";
    // The written object has no "channel" key, so this also needs fromJson to turn the missing key
    // back into an empty optional.
    EXPECT_EQ(ReleaseInfo::fromJson(info->toJson()), *info);
}

struct LanguageCase {
    std::map<std::string, std::string> notes;
    const char* requested;
    std::vector<std::string> expected;
};

// The requested language and the languages on offer.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.requested << " from {";
    const char* separator = "";
    // exchange hands out the empty separator once and ", " from then on, so notes in de and en
    // print as "de, en".
    for (const auto& note : c.notes) *os << std::exchange(separator, ", ") << note.first;
    *os << "}";
}

class NoteLanguage : public ::testing::TestWithParam<LanguageCase> {};

// The fallback picks a whole language; lines from different languages are not mixed.
TEST_P(NoteLanguage, ExactThenEnglishThenGermanThenAny) {
    ReleaseInfo info{"1.0", std::nullopt, std::nullopt, GetParam().notes};
    EXPECT_EQ(info.noteLines(GetParam().requested), GetParam().expected);
}

// Asked for "it" with de and fr on offer, there is no exact match and no English, so German wins.
// Asked for "de" with only fr, the French text is used. Notes that clean down to nothing and an
// empty map both give an empty list.
INSTANTIATE_TEST_SUITE_P(
    Table, NoteLanguage,
    ::testing::Values(LanguageCase{{{"de", "- Deutsch"}, {"en", "- English"}}, "de", {"Deutsch"}},
                      LanguageCase{{{"de", "- Deutsch"}, {"en", "- English"}}, "fr", {"English"}},
                      LanguageCase{{{"de", "- Deutsch"}, {"fr", "- Fran\u00E7ais"}}, "it", {"Deutsch"}},
                      LanguageCase{{{"fr", "- Fran\u00E7ais"}}, "de", {"Fran\u00E7ais"}},
                      LanguageCase{{{"de", "x"}}, "DE", {"x"}},  // exact key only, then fallbacks
                      LanguageCase{{{"en", "\n\n**\n"}}, "en", {}}, LanguageCase{{}, "de", {}}));

TEST(NoteLines, LimitsCountAndLength) {
    std::string text;
    // Goes over both limits at once: 40 lines against 30, and 301 characters against 300.
    for (int i = 0; i < 40; ++i) text += std::string(301, 'x') + "\n";
    const ReleaseInfo info{"1.0", std::nullopt, std::nullopt, {{"en", text}}};
    const auto lines = info.noteLines("en");
    ASSERT_EQ(lines.size(), 30u);
    // The ellipsis comes on top of the 300 kept characters, so a cut line is 301 characters long.
    EXPECT_EQ(lines[0], std::string(300, 'x') + "\u2026");
}

}  // namespace
