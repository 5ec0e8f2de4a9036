// The number field's reading, clamping and shown text, under a German and
// an English user locale, and the rule that only edited text commits.
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include <QLocale>

#include "app/inspector/NumberEntryController.hpp"
#include "tests/app/services/support/QtPrint.hpp"

namespace velorin {
namespace {

// Sets the user's locale for Qt and, when the system has it, for the C
// library too, which is what the application object does at start.
class UserLocale {
public:
    // The name is copied into saved_ before the second call, because a later setlocale() may
    // overwrite the string the first one returned. If the system lacks cName, setlocale() returns
    // null and leaves the C locale unchanged, while the Qt default is set all the same.
    UserLocale(QLocale::Language language, QLocale::Country country, const char* cName) {
        QLocale::setDefault(QLocale(language, country));
        const char* before = std::setlocale(LC_ALL, nullptr);
        saved_ = before ? before : "C";
        std::setlocale(LC_ALL, cName);
    }
    // Runs on an early return from a failed ASSERT too, so the locale does not leak into the next
    // test. The C library gets its former locale back; Qt's default goes to the C locale, whatever
    // it was before.
    ~UserLocale() {
        std::setlocale(LC_ALL, saved_.c_str());
        QLocale::setDefault(QLocale::c());
    }

private:
    std::string saved_;
};

// One typed text and its outcome. The committed value is the same under both locales and only the
// shown text differs; without a commit the field goes back to showing the old value 3.
struct Typed {
    const char* name;
    QString text;
    std::optional<double> committed;  // none: no call
    QString germanText;               // shown afterwards
    QString englishText;
};

// Range −36…24 with the value 3 before each entry.
const std::vector<Typed>& typedCases() {
    // Comma and point both work as decimal sign under either locale. Values are clamped after
    // reading: 1e3 is 1000 and commits 24, -1e9 commits -36, and 0x1p3 is 1 times 2 to the 3rd, so
    // 8. "+3,24" commits 3.24 in full although 3,2 is shown. Spaces and tabs around a number are
    // dropped, but a line break, an inner space, a unit or a mix of both separators rejects the
    // whole text.
    static const std::vector<Typed> cases{
        {"comma", QStringLiteral("12,5"), 12.5, QStringLiteral("12,5"), QStringLiteral("12.5")},
        {"pointWithSpaces", QStringLiteral(" 12.5 "), 12.5, QStringLiteral("12,5"), QStringLiteral("12.5")},
        {"tabAndNoBreakSpace", QStringLiteral("\t-4\u00A0"), -4, QStringLiteral("-4,0"), QStringLiteral("-4.0")},
        {"exponentClamped", QStringLiteral("1e3"), 24, QStringLiteral("24,0"), QStringLiteral("24.0")},
        {"hexadecimal", QStringLiteral("0x10"), 16, QStringLiteral("16,0"), QStringLiteral("16.0")},
        {"hexFloat", QStringLiteral("0x1p3"), 8, QStringLiteral("8,0"), QStringLiteral("8.0")},
        {"plusSign", QStringLiteral("+3,24"), 3.24, QStringLiteral("3,2"), QStringLiteral("3.2")},
        {"infinityToUpperBound", QStringLiteral("inf"), 24, QStringLiteral("24,0"), QStringLiteral("24.0")},
        {"minusInfinity", QStringLiteral("-Infinity"), -36, QStringLiteral("-36,0"), QStringLiteral("-36.0")},
        {"hugeNegative", QStringLiteral("-1e9"), -36, QStringLiteral("-36,0"), QStringLiteral("-36.0")},
        {"overflow", QStringLiteral("1e999"), 24, QStringLiteral("24,0"), QStringLiteral("24.0")},
        {"notANumber", QStringLiteral("nan"), std::nullopt, QStringLiteral("3,0"), QStringLiteral("3.0")},
        {"empty", QString(), std::nullopt, QStringLiteral("3,0"), QStringLiteral("3.0")},
        {"onlySpaces", QStringLiteral("   "), std::nullopt, QStringLiteral("3,0"), QStringLiteral("3.0")},
        {"unitLeftOver", QStringLiteral("12.5abc"), std::nullopt, QStringLiteral("3,0"), QStringLiteral("3.0")},
        {"numberWithUnit", QStringLiteral("5 dB"), std::nullopt, QStringLiteral("3,0"), QStringLiteral("3.0")},
        {"trailingLineBreak", QStringLiteral("3\n"), std::nullopt, QStringLiteral("3,0"), QStringLiteral("3.0")},
        {"leadingLineBreak", QStringLiteral("\n7"), std::nullopt, QStringLiteral("3,0"), QStringLiteral("3.0")},
        {"thousandsSeparator", QStringLiteral("1,000.5"), std::nullopt, QStringLiteral("3,0"), QStringLiteral("3.0")},
        {"innerSpace", QStringLiteral("3\u00A03"), std::nullopt, QStringLiteral("3,0"), QStringLiteral("3.0")},
        {"letters", QStringLiteral("abc"), std::nullopt, QStringLiteral("3,0"), QStringLiteral("3.0")},
    };
    return cases;
}

// Records each call of the change callback, so a test can tell no commit from a commit of the same
// value.
struct Commits {
    std::vector<double> values;
    NumberEntryController make(double value) {
        NumberEntryController c;
        // QLocale() is the default at this moment, so the test's UserLocale must exist before
        // make() is called.
        c.setLocale(QLocale());
        c.setRange(-36, 24);
        // The callback keeps a pointer to this Commits, not to the controller, so returning the
        // controller by value is fine as long as the Commits object stays in place and outlives
        // it. Tests declare `commits` first for that reason.
        c.setOnChange([this](double v) { values.push_back(v); });
        // Set after the callback is in place: the tests that expect no values also prove that
        // setValue() itself does not commit.
        c.setValue(value);
        return c;
    }
};

// The calls a focused field makes when the user types a text and presses Return.
void typeAndReturn(NumberEntryController& c, const QString& text) {
    c.focusIn();
    c.textEdited(text);
    c.returnPressed();
}

TEST(NumberEntry, TypedTextsUnderAGermanLocale) {
    const UserLocale german(QLocale::German, QLocale::Germany, "de_DE.UTF-8");
    for (const Typed& t : typedCases()) {
        SCOPED_TRACE(t.name);
        Commits commits;
        NumberEntryController c = commits.make(3);
        EXPECT_EQ(c.text(), QStringLiteral("3,0"));
        typeAndReturn(c, t.text);
        if (t.committed) {
            // The size is asserted before values[0] is read; a failure here ends the test with the
            // remaining cases unrun.
            ASSERT_EQ(commits.values.size(), 1u);
            EXPECT_DOUBLE_EQ(commits.values[0], *t.committed);
        } else {
            EXPECT_TRUE(commits.values.empty());
        }
        EXPECT_EQ(c.text(), t.germanText);
    }
}

TEST(NumberEntry, TypedTextsUnderAnEnglishLocale) {
    const UserLocale english(QLocale::English, QLocale::UnitedStates, "en_US.UTF-8");
    for (const Typed& t : typedCases()) {
        SCOPED_TRACE(t.name);
        Commits commits;
        NumberEntryController c = commits.make(3);
        typeAndReturn(c, t.text);
        EXPECT_EQ(commits.values.size(), t.committed ? 1u : 0u);
        // The size check above only records a failure, so this guard keeps values[0] valid and the
        // loop goes on.
        if (t.committed && !commits.values.empty()) {
            EXPECT_DOUBLE_EQ(commits.values[0], *t.committed);
        }
        EXPECT_EQ(c.text(), t.englishText);
    }
}

// 1500 gets no thousands separator, which the field would refuse when read back. The sign survives
// rounding to zero: -0.04 becomes "-0.0".
TEST(NumberEntry, FormatsOneDigitWithoutGrouping) {
    EXPECT_EQ(formatNumber(1500, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1500,0"));
    EXPECT_EQ(formatNumber(1500, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("1500.0"));
    EXPECT_EQ(formatNumber(3.14159, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("3,1"));
    EXPECT_EQ(formatNumber(-0.04, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("-0.0"));
}

// Walking through the fields must not round or clamp stored values.
TEST(NumberEntry, FocusAndLeaveWithoutTypingCommitsNothing) {
    const UserLocale german(QLocale::German, QLocale::Germany, "de_DE.UTF-8");
    Commits commits;
    // The shown "3,1" is not the stored 3.14159, so committing the text on leaving would lose
    // digits.
    NumberEntryController c = commits.make(3.14159);
    c.focusIn();
    c.focusOut();
    c.focusIn();
    c.returnPressed();
    EXPECT_TRUE(commits.values.empty());
    EXPECT_EQ(c.text(), QStringLiteral("3,1"));

    // A stored value outside the range is shown as it is, also afterwards.
    NumberEntryController outside = commits.make(250);
    // 250 lies above the upper bound 24: setValue() takes it unclamped, and leaving the field must
    // not turn it into 24.
    outside.focusIn();
    outside.focusOut();
    EXPECT_TRUE(commits.values.empty());
    EXPECT_EQ(outside.text(), QStringLiteral("250,0"));

    // Typing the shown text back is no edit either.
    c.focusIn();
    // The text passes through "3," and ends as it was, so what counts is the final text, not
    // whether a key was pressed.
    c.textEdited(QStringLiteral("3,"));
    c.textEdited(QStringLiteral("3,1"));
    c.focusOut();
    EXPECT_TRUE(commits.values.empty());
}

TEST(NumberEntry, FocusLossCommitsAnEditedTextOnce) {
    const UserLocale english(QLocale::English, QLocale::UnitedStates, "en_US.UTF-8");
    Commits commits;
    NumberEntryController c = commits.make(0);
    c.focusIn();
    c.textEdited(QStringLiteral("12"));
    // Return commits 12; the focus loss that follows finds the same text and must not commit it
    // again.
    c.returnPressed();
    c.focusOut();
    ASSERT_EQ(commits.values.size(), 1u);
    EXPECT_DOUBLE_EQ(commits.values[0], 12);
}

TEST(NumberEntry, ANewValueWaitsWhileFocused) {
    const UserLocale english(QLocale::English, QLocale::UnitedStates, "en_US.UTF-8");
    Commits commits;
    NumberEntryController c = commits.make(1);
    c.focusIn();
    c.textEdited(QStringLiteral("7"));
    // The new value must not overwrite what the user is typing. On leaving, the typed 7 is
    // committed and wins over the 2; once the focus is gone, setValue(5) shows at once.
    c.setValue(2);
    EXPECT_EQ(c.text(), QStringLiteral("7"));
    c.focusOut();
    EXPECT_EQ(commits.values, std::vector<double>{7});
    c.setValue(5);
    EXPECT_EQ(c.text(), QStringLiteral("5.0"));
}

}  // namespace
}  // namespace velorin
