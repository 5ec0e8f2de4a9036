/*
 * Runs tables of version texts through AppVersion::parse and checks what comes out: the parts, the
 * kept text, the order and the hash. The parse table settles which texts count as versions, and
 * the order table then compares pairs that must both parse. The last test ties equality and hash
 * together by using versions as keys of an unordered set.
 */
#include "Ostrel/release/AppVersion.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

#include "tests/Ostrel/release/QuotedText.hpp"

using ostrel::AppVersion;

namespace {

struct ParseCase {
    const char* text;
    std::vector<int64_t> parts;  // empty: the text is no version
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as ParseCase.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << ostrel::test::quoted(c.text); }

class AppVersionParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AppVersionParse, GivesPartsOrNone) {
    const ParseCase& c = GetParam();
    const auto version = AppVersion::parse(c.text);
    // Refused texts end here, because the checks below read a value that does not exist for them.
    if (c.parts.empty()) {
        EXPECT_FALSE(version.has_value()) << c.text;
        return;
    }
    ASSERT_TRUE(version.has_value()) << c.text;
    EXPECT_EQ(version->parts, c.parts);
    // For " 2.0 " the parts are {2, 0}, while the text still has both spaces.
    EXPECT_EQ(version->text, c.text) << "the text stays as handed in, untrimmed";
}

// A leading hyphen never makes a part negative: "-1.2" gives {1, 2}. One above INT64_MAX is
// refused instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Table, AppVersionParse,
    ::testing::Values(ParseCase{"1.4.2", {1, 4, 2}}, ParseCase{" 2.0 ", {2, 0}}, ParseCase{"\t3\t", {3}},
                      ParseCase{"\u00A01.2\u3000", {1, 2}},  // no-break and ideographic spaces are Zs
                      ParseCase{"1.4.2-beta3", {1, 4, 2}}, ParseCase{"-1.2", {1, 2}}, ParseCase{"--1.2--x", {1, 2}},
                      ParseCase{"+1.+2", {1, 2}}, ParseCase{"007", {7}},
                      ParseCase{"9223372036854775807", {INT64_MAX}},
                      // not versions
                      ParseCase{"9223372036854775808", {}}, ParseCase{"v1.2", {}}, ParseCase{"1.2.", {}},
                      ParseCase{"1.x", {}}, ParseCase{"1. 2", {}}, ParseCase{"", {}}, ParseCase{"   ", {}},
                      ParseCase{"-", {}}, ParseCase{"1..2", {}}, ParseCase{"1.2\n", {}}, ParseCase{"+", {}},
                      ParseCase{"1.+-2", {}}, ParseCase{"\u0661.2", {}},  // Arabic-Indic digit is no 0-9
                      ParseCase{"1.2\u200B", {}}));                        // zero-width space is not Zs

struct OrderCase {
    const char* a;
    const char* b;
    // The exact result of compare(a, b): -1, 0 or 1, not merely its sign.
    int expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.a << " vs " << c.b; }

class AppVersionOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(AppVersionOrder, ComparesByPartsWithMissingAsZero) {
    const OrderCase& c = GetParam();
    const auto a = AppVersion::parse(c.a);
    const auto b = AppVersion::parse(c.b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(AppVersion::compare(*a, *b), c.expected);
    // Swapping the arguments must flip the sign: "1.10" against "1.9" gives 1, the other way round
    // -1.
    EXPECT_EQ(AppVersion::compare(*b, *a), -c.expected);
    EXPECT_EQ(*a == *b, c.expected == 0);
    EXPECT_EQ(*a < *b, c.expected < 0);
    EXPECT_EQ(*a <= *b, c.expected <= 0);
    EXPECT_EQ(*a > *b, c.expected > 0);
    EXPECT_EQ(*a >= *b, c.expected >= 0);
    // Checked in this direction only, since unequal versions may share a hash.
    if (c.expected == 0) {
        EXPECT_EQ(a->hash(), b->hash()) << "equal versions hash alike";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AppVersionOrder,
                         ::testing::Values(OrderCase{"1.2", "1.2.0", 0}, OrderCase{"1.2", "1.2.0.0", 0},
                                           OrderCase{" 1.2 ", "1.2-rc1", 0}, OrderCase{"1.2", "1.2.1", -1},
                                           OrderCase{"1.10", "1.9", 1}, OrderCase{"2", "1.99.99", 1},
                                           OrderCase{"0", "0.0.0", 0}, OrderCase{"1.0.0.1", "1", 1},
                                           OrderCase{"9223372036854775807", "1", 1}));

TEST(AppVersionHash, UsableAsSetKeyAcrossTrailingZeros) {
    std::unordered_set<AppVersion> set;
    set.insert(*AppVersion::parse("1.2"));
    // Found only if hash and equality both ignore the trailing zero; a differing hash could miss
    // the key before equality is asked.
    EXPECT_EQ(set.count(*AppVersion::parse("1.2.0")), 1u);
    EXPECT_EQ(set.count(*AppVersion::parse("1.2.1")), 0u);
    EXPECT_EQ(AppVersion::parse("0.0")->hash(), AppVersion::parse("0")->hash());
}

}  // namespace
