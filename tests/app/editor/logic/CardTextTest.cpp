/*
 * Checks the texts on a card: the processor summary, the subtitle and the number formatting
 * beneath them. The words are German in either locale, and the locale changes just the decimal
 * separator. cardSubtitle picks among waiting text, device name, channel text and processor
 * summary, using the node and a SubtitleContext that supplies what the node doesn't know. Numbers
 * that cannot be shown become a dash at the formatting step, so a damaged value still yields a
 * readable line.
 */
#include "app/editor/logic/CardText.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/editor/logic/NumberText.hpp"
#include "tests/app/services/support/QtPrint.hpp"

using namespace velorin;
using S = ostrel::ProcessorSettings;
using ostrel::NodeDirection;
using ostrel::NodeKind;

namespace {

// One locale with a decimal comma and one with a decimal point, named explicitly so that the
// results don't depend on the machine's settings.
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale english(QLocale::English, QLocale::UnitedStates);

// One processor setting with its summary in both locales. An empty setting stands for the mixer.
struct SummaryCase {
    const char* name;
    std::optional<S> settings;
    const char* german;
    const char* english;
};

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, TextWithNumbersInTheLocale) {
    const auto& c = GetParam();
    EXPECT_EQ(processorSummary(c.settings, german), QString::fromUtf8(c.german));
    EXPECT_EQ(processorSummary(c.settings, english), QString::fromUtf8(c.english));
}

constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, Summary,
    ::testing::Values(
        SummaryCase{"mixer", std::nullopt, "Mixer", "Mixer"},
        SummaryCase{"gain", S(S::Gain{-3.46}), "Gain -3,5 dB", "Gain -3.5 dB"},
        SummaryCase{"gainZero", S(S::Gain{0}), "Gain 0,0 dB", "Gain 0.0 dB"},
        SummaryCase{"limiter", S(S::Limiter{-1, 80}), "Limiter bei -1,0 dB", "Limiter bei -1.0 dB"},
        SummaryCase{"compressor", S(S::Compressor{-24.5, 4, 10, 200, 6}), "Kompressor -24 dB, 4,0:1",
                    "Kompressor -24 dB, 4.0:1"},
        SummaryCase{"highPass", S(S::HighPass{80.9}), "Rumpelfilter 80 Hz", "Rumpelfilter 80 Hz"},
        SummaryCase{"highPassNoGrouping", S(S::HighPass{12000}), "Rumpelfilter 12000 Hz", "Rumpelfilter 12000 Hz"},
        SummaryCase{"gate", S(S::NoiseGate{-50, 150}), "Noise-Gate bei -50,0 dB", "Noise-Gate bei -50.0 dB"},
        SummaryCase{"denoise", S(S::NoiseReduction{0.6}), "Rauschunterdrückung, Stärke 60",
                    "Rauschunterdrückung, Stärke 60"},
        SummaryCase{"rnnoise", S(S::RNNoise{1.0}), "Rauschunterdrückung (RNNoise), Stärke 100",
                    "Rauschunterdrückung (RNNoise), Stärke 100"},
        SummaryCase{"echo", S(S::EchoCancellation{0.7}), "Echo-Unterdrückung, Stärke 70",
                    "Echo-Unterdrückung, Stärke 70"},
        SummaryCase{"monoLeft", S(S::MonoToStereo{1}), "Mono → Stereo, nur links", "Mono → Stereo, nur links"},
        SummaryCase{"monoRight", S(S::MonoToStereo{2}), "Mono → Stereo, nur rechts", "Mono → Stereo, nur rechts"},
        SummaryCase{"monoOther", S(S::MonoToStereo{5}), "Mono → Stereo, automatisch", "Mono → Stereo, automatisch"},
        SummaryCase{"ducking", S(S::Ducking{-40, 12.9, 40, 600, true}), "Vorrang: senkt um 12 dB",
                    "Vorrang: senkt um 12 dB"},
        SummaryCase{"effects", S(S::Effects{}), "Echo, Hall und mehr per Knopfdruck",
                    "Echo, Hall und mehr per Knopfdruck"},
        // Values only a hand-edited document can hold show a dash, never garbage.
        SummaryCase{"gainNaN", S(S::Gain{std::nan("")}), "Gain – dB", "Gain – dB"},
        SummaryCase{"compressorInfinite", S(S::Compressor{-inf, inf, 10, 200, 6}), "Kompressor – dB, –:1",
                    "Kompressor – dB, –:1"},
        SummaryCase{"highPassHuge", S(S::HighPass{1e300}), "Rumpelfilter – Hz", "Rumpelfilter – Hz"},
        SummaryCase{"denoiseHuge", S(S::NoiseReduction{1e17}), "Rauschunterdrückung, Stärke –",
                    "Rauschunterdrückung, Stärke –"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Converting a double outside the integer's range is undefined in C++, so the range is tested
// first and an empty result reports a miss. The lower bound -2^63 is itself valid, the upper bound
// 2^63 is not. INT64_MAX has no exact double and rounds up to 2^63, so an inclusive comparison
// with it would let 2^63 through.
TEST(WholeNumbers, TruncatedTowardZeroAndGuardedAtTheIntegerRange) {
    EXPECT_EQ(truncToInt64(-24.9), -24);
    EXPECT_EQ(truncToInt64(79.99), 79);
    EXPECT_EQ(truncToInt64(-0.5), 0);
    EXPECT_EQ(truncToInt64(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(truncToInt64(9223372036854774784.0), 9223372036854774784LL);  // largest double below 2^63
    EXPECT_EQ(truncToInt64(9223372036854775808.0), std::nullopt);
    // The next double below -2^63, since doubles of that size are 2048 apart.
    EXPECT_EQ(truncToInt64(-9223372036854777856.0), std::nullopt);
    // NaN fails each comparison, so a check has to ask whether the value is inside the range, not
    // whether it is outside.
    EXPECT_EQ(truncToInt64(std::nan("")), std::nullopt);
    EXPECT_EQ(truncToInt64(inf), std::nullopt);
    EXPECT_EQ(truncToInt64(-inf), std::nullopt);
    // The text functions share this guard: what has no whole number, or no finite value, is shown
    // as a dash.
    EXPECT_EQ(wholeText(-1e300), QString::fromUtf8("–"));
    EXPECT_EQ(oneDecimalText(inf, german), QString::fromUtf8("–"));
}

ostrel::AudioNode card(NodeKind kind, NodeDirection direction, std::optional<S> settings = std::nullopt) {
    return ostrel::AudioNode(ostrel::NodeID(), "Karte", kind, direction, std::nullopt, settings);
}

// A German context with no device name and no section program; tests set those on their own copy.
// The lookup knows one program and returns any other identifier unchanged.
SubtitleContext context(bool active = true) {
    SubtitleContext c;
    c.active = active;
    c.locale = german;
    c.programName = [](const QString& id) { return id == "org.example.studio" ? QString("Studio") : id; };
    return c;
}

// Input and output cards start with their direction, cards with both directions have no such
// prefix. A processor shows its summary here.
TEST(Subtitle, BaseTextByKindAfterTheDirection) {
    EXPECT_EQ(cardSubtitle(card(NodeKind::virtualChannel, NodeDirection::input), context()),
              QString::fromUtf8("Eingang · Programme spielen hierhin"));
    EXPECT_EQ(cardSubtitle(card(NodeKind::virtualChannel, NodeDirection::output), context()),
              QString::fromUtf8("Ausgang · Programme nehmen hier auf"));
    EXPECT_EQ(cardSubtitle(card(NodeKind::virtualChannel, NodeDirection::both), context()), "Virtueller Kanal");
    EXPECT_EQ(cardSubtitle(card(NodeKind::processor, NodeDirection::both, S(S::Gain{6})), context()), "Gain 6,0 dB");

    auto withDevice = context();
    // Chained QString::arg calls would take the %2 inside the name for a place marker and replace
    // it.
    withDevice.deviceName = "USB-Mikro %2 & Co";  // a device name is inserted as it is
    EXPECT_EQ(cardSubtitle(card(NodeKind::hardwareDevice, NodeDirection::input), withDevice),
              QString::fromUtf8("Eingang · USB-Mikro %2 & Co"));
    // With no device name in the context, the card asks the user to choose one.
    EXPECT_EQ(cardSubtitle(card(NodeKind::hardwareDevice, NodeDirection::input), context()),
              QString::fromUtf8("Eingang · Gerät wählen …"));
    EXPECT_EQ(cardSubtitle(card(NodeKind::hardwareDevice, NodeDirection::output), context()),
              QString::fromUtf8("Ausgang · Gerät wählen …"));
}

// The order of choice is the card's own program, then the section's program, then the ordinary
// text. The first two count only while the card is inactive.
TEST(Subtitle, WaitingCardNamesItsOwnProgramOrElseItsSectionsProgram) {
    auto own = card(NodeKind::virtualChannel, NodeDirection::input);
    own.boundAppBundleID = "org.example.studio";
    EXPECT_EQ(cardSubtitle(own, context(false)), "wartet auf Studio");
    // While active the binding changes nothing.
    EXPECT_EQ(cardSubtitle(own, context(true)), QString::fromUtf8("Eingang · Programme spielen hierhin"));

    auto inSection = card(NodeKind::processor, NodeDirection::both);
    auto waiting = context(false);
    waiting.sectionBundleID = "com.unknown.tool";  // unknown programs show their identifier
    EXPECT_EQ(cardSubtitle(inSection, waiting), "wartet auf com.unknown.tool");
    own.boundAppBundleID = "org.example.studio";
    // Both bindings are present here, and the card's own wins over the section's.
    EXPECT_EQ(cardSubtitle(own, waiting), "wartet auf Studio");

    // Inactive without any binding: the ordinary text.
    EXPECT_EQ(cardSubtitle(inSection, context(false)), "Mixer");
}

}  // namespace
