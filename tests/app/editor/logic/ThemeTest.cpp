/*
 * Checks the theme's colours for dark and light, how a palette is judged to be dark, and when a
 * change of appearance is announced. Most tests pass the appearance in directly. Those on the
 * Appearance fixture change the palette and the override of the whole process, which is why the
 * fixture puts both back. In them the watcher and its spy must exist before the change that is to
 * be counted.
 */
#include "app/editor/logic/Theme.hpp"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>

using namespace velorin;

namespace {

struct ColourCase {
    ThemeColor which;
    QRgb dark;
    QRgb light;
};

class ThemeColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ThemeColours, EachPairGivesItsDarkAndLightValue) {
    const auto& c = GetParam();
    // QColor::fromRgb ignores the alpha bits and makes the colour opaque, so the table can give
    // plain six-digit values.
    EXPECT_EQ(Theme::color(c.which, true), QColor::fromRgb(c.dark));
    EXPECT_EQ(Theme::color(c.which, false), QColor::fromRgb(c.light));
}

INSTANTIATE_TEST_SUITE_P(Pairs, ThemeColours,
                         ::testing::Values(ColourCase{ThemeColor::canvas, 0x14161C, 0xE9EBF0},
                                           ColourCase{ThemeColor::surface, 0x1E2129, 0xFFFFFF},
                                           ColourCase{ThemeColor::cardTop, 0x272B35, 0xF6F7FA},
                                           ColourCase{ThemeColor::well, 0x0F1115, 0xDDE0E7},
                                           ColourCase{ThemeColor::input, 0x4FD1A5, 0x14A57A},
                                           ColourCase{ThemeColor::output, 0x58A6FF, 0x1F7BE0},
                                           ColourCase{ThemeColor::filter, 0xFFB347, 0xD98A1B},
                                           ColourCase{ThemeColor::effect, 0xC792FF, 0x8F4FE0}));

TEST(Theme, HairlineIsThePrimaryForegroundAtNinePercentAndAlertIsOneRed) {
    for (bool dark : {false, true}) {
        const QColor h = Theme::color(ThemeColor::hairline, dark);
        // rgb() leaves the alpha out, so this compares the base colour alone and the next line
        // checks the transparency.
        EXPECT_EQ(h.rgb(), Theme::primary(dark).rgb());
        // Allows one step of an 8-bit channel: 0.09 * 255 = 22.95 has no exact value, and 23 / 255
        // is about 0.0902.
        EXPECT_NEAR(h.alphaF(), 0.09, 1.0 / 255);
        const QColor a = Theme::color(ThemeColor::alert, dark);
        EXPECT_NEAR(a.redF(), 1.0, 1e-3);
        EXPECT_NEAR(a.greenF(), 0.3, 1e-3);
        EXPECT_NEAR(a.blueF(), 0.28, 1e-3);
        EXPECT_EQ(a.alpha(), 255);
    }
    // Shows that the hairline follows the appearance, unlike the alert colour, which the loop
    // holds to the same red in both.
    EXPECT_NE(Theme::color(ThemeColor::hairline, true).rgb(), Theme::color(ThemeColor::hairline, false).rgb());
}

// Sets only the window and its text, the two roles named in the darkness rule, and leaves the
// others at their defaults.
QPalette paletteOf(QColor window, QColor text) {
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    return p;
}

TEST(Theme, DarkWhenTheWindowIsDarkerThanItsText) {
    EXPECT_TRUE(Theme::paletteIsDark(paletteOf(QColor(0x20, 0x20, 0x20), Qt::white)));
    EXPECT_FALSE(Theme::paletteIsDark(paletteOf(QColor(0xF0, 0xF0, 0xF0), Qt::black)));
    // A high-contrast dark scheme is dark too.
    EXPECT_TRUE(Theme::paletteIsDark(paletteOf(Qt::black, Qt::yellow)));
}

class Appearance : public ::testing::Test {
protected:
    void SetUp() override { saved = QGuiApplication::palette(); }
    // Runs after a failed ASSERT as well, so an override or palette left by one test does not
    // reach the next.
    void TearDown() override {
        Theme::setDarkOverride(std::nullopt);
        QGuiApplication::setPalette(saved);
    }
    QPalette saved;
};

TEST_F(Appearance, PaletteChangeFlipsTheColoursAndTellsTheWatcherOnce) {
    QGuiApplication::setPalette(paletteOf(QColor(0xF0, 0xF0, 0xF0), Qt::black));
    // Created after the light palette is set, so that first change is not among the signals
    // counted.
    AppearanceWatcher watcher;
    QSignalSpy spy(&watcher, &AppearanceWatcher::changed);
    ASSERT_FALSE(Theme::isDark());
    EXPECT_EQ(Theme::color(ThemeColor::surface), QColor(0xFF, 0xFF, 0xFF));

    QGuiApplication::setPalette(paletteOf(QColor(0x1A, 0x1A, 0x1A), QColor(0xEE, 0xEE, 0xEE)));
    // Checked with no event loop in between, so the signal must come during setPalette itself. It
    // also guards at(0) on the next line.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(watcher.isDark());
    EXPECT_EQ(Theme::color(ThemeColor::surface), QColor(0x1E, 0x21, 0x29));

    // Another dark palette is no change of appearance.
    QGuiApplication::setPalette(paletteOf(QColor(0x10, 0x10, 0x30), Qt::white));
    // The palette differs, but its window is still darker than its text, so the count stays at 1.
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(Appearance, OverrideWinsOverThePaletteUntilCleared) {
    QGuiApplication::setPalette(paletteOf(QColor(0xF0, 0xF0, 0xF0), Qt::black));
    AppearanceWatcher watcher;
    QSignalSpy spy(&watcher, &AppearanceWatcher::changed);
    Theme::setDarkOverride(true);
    EXPECT_TRUE(Theme::isDark());
    EXPECT_EQ(spy.count(), 1);
    Theme::setDarkOverride(std::nullopt);
    EXPECT_FALSE(Theme::isDark());
    // Clearing the override falls back to the light palette, which is a second flip and a second
    // signal.
    EXPECT_EQ(spy.count(), 2);
}

}  // namespace
