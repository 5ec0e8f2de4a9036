/*
 * Checks how a gain becomes text: a sign, one decimal in the locale's notation and the unit, with
 * minus infinity from -60 dB downwards. The choice of infinity looks at the raw value, while the
 * sign follows the rounded one. Without a locale argument the application's default locale
 * applies.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include "app/mixer/GainText.hpp"

using velorin::formatDB;

namespace {

struct TextCase {
    double dB;
    const char* english;
    const char* german;
};

TEST(GainText, SignedOneDigitInTheLocale) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const TextCase cases[] = {
        {0, "+0.0 dB", "+0,0 dB"},
        {3.5, "+3.5 dB", "+3,5 dB"},
        {-12, "-12.0 dB", "-12,0 dB"},
        {12, "+12.0 dB", "+12,0 dB"},
        {-59.96, "-60.0 dB", "-60,0 dB"},  // a number, though it rounds to -60
        {-0.04, "+0.0 dB", "+0,0 dB"},     // shown as zero, so signed as zero
        {-0.0, "+0.0 dB", "+0,0 dB"},
        {1500, "+1500.0 dB", "+1500,0 dB"},
        {-60, "\u2212\u221E dB", "\u2212\u221E dB"},
        {-75, "\u2212\u221E dB", "\u2212\u221E dB"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(formatDB(c.dB, english), QString::fromUtf8(c.english)) << c.dB;
        EXPECT_EQ(formatDB(c.dB, german), QString::fromUtf8(c.german)) << c.dB;
    }
}

TEST(GainText, FollowsTheCurrentLocale) {
    // The default locale is shared by the whole process, so it is put back at the end; the EXPECT
    // checks let the test run on to that line even when they fail.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatDB(-6.5), QStringLiteral("-6,5 dB"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(formatDB(-6.5), QStringLiteral("-6.5 dB"));
    QLocale::setDefault(saved);
}

}  // namespace
