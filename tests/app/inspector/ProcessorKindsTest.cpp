// The processor editor's data: kinds, defaults, rows with their shown
// values, the source items and the echo canceller's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/inspector/AppDisplayName.hpp"
#include "app/inspector/ProcessorKinds.hpp"
#include "tests/app/services/support/QtPrint.hpp"
#include "tests/platform/support/TempFolder.hpp"

namespace velorin {
namespace {

using S = ostrel::ProcessorSettings;

// Checks the plain functions behind the processor editor without building a widget: the picker's
// kinds and their defaults, the conversion between stored and shown parameter values, the echo
// texts, and the name shown for an app identifier. The rows returned for a kind are passed to
// shownValue and withShownValue, so a row's position in that list decides which field is read or
// replaced. Tests here share no state. The app name test writes its desktop entries into a
// temporary folder and scans that one.
TEST(ProcessorKinds, PickerOrderTitlesAndDefaults) {
    const auto& kinds = allProcessorKinds();
    ASSERT_EQ(kinds.size(), 12u);
    EXPECT_STREQ(processorKindTitle(kinds[5]), "Rauschunterdrückung");
    EXPECT_STREQ(processorKindTitle(kinds[7]), "Noise-Gate");
    EXPECT_FALSE(defaultSettings(ProcessorKind::mixer).has_value());
    // The values stand in the order of the struct's fields, and the pane tests expect the same
    // numbers when Kompressor is chosen, so a changed default has to be changed in both places.
    EXPECT_EQ(defaultSettings(ProcessorKind::compressor), S(S::Compressor{-24, 4, 10, 200, 6}));
    EXPECT_EQ(defaultSettings(ProcessorKind::ducking), S(S::Ducking{-40, 12, 40, 600, true}));
    EXPECT_EQ(defaultSettings(ProcessorKind::effects), S(S::Effects{}));
    // Every kind maps back to itself through its defaults.
    for (ProcessorKind kind : kinds) EXPECT_EQ(processorKind(defaultSettings(kind)), kind);
}

// A row carries the shown range, not the stored one: a strength of 0.6 is shown as 60, and a shown
// 45 goes back as 0.45.
TEST(ProcessorKinds, RowsShowStrengthAsPercentAndKeepTheOtherParameters) {
    const auto rows = parameterRows(S::Kind::noiseReduction);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].shownRange.min, 0);
    EXPECT_EQ(rows[0].shownRange.max, 100);
    EXPECT_DOUBLE_EQ(*shownValue(S(S::NoiseReduction{0.6}), rows[0]), 60);
    EXPECT_DOUBLE_EQ(withShownValue(S(S::NoiseReduction{0.6}), rows[0], 45).get<S::NoiseReduction>()->strength, 0.45);

    const auto compressor = parameterRows(S::Kind::compressor);
    ASSERT_EQ(compressor.size(), 5u);
    EXPECT_STREQ(compressor[2].label, "Attack");
    // Row 2 belongs to the third field. The input differs from the defaults in all but that field,
    // so a result rebuilt from defaults would not compare equal.
    const S edited = withShownValue(S(S::Compressor{-30, 3, 10, 250, 2}), compressor[2], 55.5);
    EXPECT_EQ(edited, S(S::Compressor{-30, 3, 55.5, 250, 2}));

    const auto ducking = parameterRows(S::Kind::ducking);
    // Ducking has five fields but four rows: the flag at the end has no number to show and must
    // pass through an edit untouched.
    ASSERT_EQ(ducking.size(), 4u);
    EXPECT_EQ(withShownValue(S(S::Ducking{-40, 12, 40, 600, false}), ducking[1], 20),
              S(S::Ducking{-40, 20, 40, 600, false}));
    EXPECT_EQ(ducking[3].shownRange.max, 3000);
    EXPECT_TRUE(parameterRows(S::Kind::effects).empty());
    EXPECT_TRUE(parameterRows(S::Kind::monoToStereo).empty());
}

// An index is given only for a stored value that has an item; the rest yield nullopt, so the
// picker can show no choice instead of a wrong one.
TEST(ProcessorKinds, SourceItemsOnlyForTheThreeModes) {
    EXPECT_EQ(monoSourceIndex(0), 0);
    EXPECT_EQ(monoSourceIndex(2), 2);
    EXPECT_EQ(monoSourceIndex(3), std::nullopt);
    EXPECT_EQ(monoSourceIndex(-1), std::nullopt);
    // Would read as 1 once narrowed to 32 bits.
    EXPECT_EQ(monoSourceIndex((std::int64_t{1} << 32) + 1), std::nullopt);
}

TEST(ProcessorKinds, EchoTexts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::optional<float> value;
        QString reference;
        QString reduction;
    };
    // The fraction is cut off, not rounded: -23.8 gives -23 and 12.9 gives 12. The reference shows
    // a dash at -70 and starts above it; -0.3 becomes 0 dB without a minus sign. The reduction
    // still shows a dash at 0.5 and begins above that, so 0.6 reads 0 dB.
    const std::vector<Case> cases{
        {std::nullopt, QStringLiteral("–"), QStringLiteral("–")},
        {-70.0f, QStringLiteral("–"), QStringLiteral("–")},
        {-69.5f, QStringLiteral("-69 dB"), QStringLiteral("–")},
        {-23.8f, QStringLiteral("-23 dB"), QStringLiteral("–")},
        {-0.3f, QStringLiteral("0 dB"), QStringLiteral("–")},
        {0.5f, QStringLiteral("0 dB"), QStringLiteral("–")},
        {0.6f, QStringLiteral("0 dB"), QStringLiteral("0 dB")},
        {12.9f, QStringLiteral("12 dB"), QStringLiteral("12 dB")},
        {nan, QStringLiteral("–"), QStringLiteral("–")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(echoReferenceText(c.value), c.reference);
        EXPECT_EQ(echoReductionText(c.value), c.reduction);
    }
    EXPECT_FALSE(showsReferenceWarning(false, std::nullopt));
    EXPECT_TRUE(showsReferenceWarning(true, std::nullopt));
    // The warning needs the first argument to be true and a level that is absent or below -70. At
    // exactly -70 there is no warning, although the reference text is already a dash.
    EXPECT_TRUE(showsReferenceWarning(true, -90.0f));
    EXPECT_FALSE(showsReferenceWarning(true, -70.0f));
    EXPECT_FALSE(showsReferenceWarning(true, -69.5f));
}

TEST(AppDisplayName, EntryNameWithOneTrailingSuffixRemoved) {
    EXPECT_EQ(withoutAppSuffix(QStringLiteral("Foo.appliance.app")), QStringLiteral("Foo.appliance"));
    // One suffix goes, not each of them, and a name that is nothing but the suffix stays whole, so
    // the result is not empty.
    EXPECT_EQ(withoutAppSuffix(QStringLiteral("Foo.app.app")), QStringLiteral("Foo.app"));
    EXPECT_EQ(withoutAppSuffix(QStringLiteral(".app")), QStringLiteral(".app"));
    EXPECT_EQ(withoutAppSuffix(QStringLiteral("Editor")), QStringLiteral("Editor"));

    const DesktopEntryIndex none;
    // Identifiers are looked up only: one that looks like a path stays text.
    EXPECT_EQ(appDisplayName(QStringLiteral("../../etc/passwd"), none), QStringLiteral("../../etc/passwd"));
    EXPECT_EQ(appDisplayName(QStringLiteral("org.example.Gone"), none), QStringLiteral("org.example.Gone"));

    test::TempFolder folder;
    test::writeText(folder.path() / "org.example.Tool.desktop",
                    "[Desktop Entry]\nType=Application\nName=Tool.appliance.app\nExec=tool\n");
    test::writeText(folder.path() / "org.example.Unnamed.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
    // An entry's Name wins and loses its suffix; an entry without a Name falls back to the
    // identifier, as an unknown one does.
    const DesktopEntryIndex entries = DesktopEntryIndex::scan({folder.path()}, {}, "de");
    EXPECT_EQ(appDisplayName(QStringLiteral("org.example.Tool"), entries), QStringLiteral("Tool.appliance"));
    EXPECT_EQ(appDisplayName(QStringLiteral("org.example.Unnamed"), entries), QStringLiteral("org.example.Unnamed"));
}

}  // namespace
}  // namespace velorin
