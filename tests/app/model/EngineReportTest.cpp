// The engine status text: every warning's line, the order of the lines,
// and names that look like placeholders.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/model/EngineReport.hpp"
#include "tests/app/services/support/QtPrint.hpp"

using namespace velorin;
using W = ostrel::AudioEngineWarning;

namespace {

// Decodes as UTF-8 so that umlauts, dashes and arrows match the composed text.
QString u(const char* text) { return QString::fromUtf8(text); }

// Pins the exact wording for each kind of warning, so any change to a user-visible text has to be
// made here too. The names containing %1 and %2 would be garbled if a value were filled in after
// the name.
TEST(EngineReport, EveryWarningHasItsLine) {
    const std::pair<W, QString> cases[] = {
        {W::noInput("Mikro"), u("Mikro hat keinen Eingang")},
        {W::noOutput("Boxen"), u("Boxen hat keinen Ausgang")},
        {W::multipleStreams("Interface"), u("Interface: Mehrere Streams – nur der erste wird genutzt")},
        {W::sampleRateMismatch({44100, 48000}),
         u("Unterschiedliche Sample Rates (44100, 48000 Hz): Tonhöhe und Tempo stimmen nicht. Bitte angleichen.")},
        {W::ioProcFailed("Boxen", -50), u("Boxen: Audio-Verbindung nicht erstellbar (Fehler -50)")},
        {W::startFailed("Mikro", 2003329396),
         u("Mikro: Start fehlgeschlagen (Fehler 2003329396) – fehlt die Mikrofon-Berechtigung?")},
        // A name that looks like a placeholder is shown as it is.
        {W::startFailed("%2 %1", 7), u("%2 %1: Start fehlgeschlagen (Fehler 7) – fehlt die Mikrofon-Berechtigung?")},
        {W::ioProcFailed("A%1", 3), u("A%1: Audio-Verbindung nicht erstellbar (Fehler 3)")},
    };
    for (const auto& [warning, text] : cases) EXPECT_EQ(EngineReport::warningText(warning), text);
}

// Names are given out of order to show the sorting within each line. It goes by character code, so
// the capital Z comes before a and b. The lines keep a fixed order: running, waiting, missing,
// fallbacks, then warnings.
TEST(EngineReport, LinesComeInTheirOrderWithSortedNames) {
    EngineReport::Input input;
    input.engineRunning = true;
    input.status.running = {"b", "a", "Z"};
    input.status.missing = {"y", "x"};
    input.status.fallbacks = {"Mikro → USB", "Boxen → Kopfhörer"};
    input.status.warnings = {W::noOutput("%1"), W::noInput("c")};
    input.waiting = 1;
    EXPECT_EQ(EngineReport::compose(input), u("Läuft: Z, a, b\n"
                                              "1 Karte(n) warten auf ihr Programm\n"
                                              "Gerät fehlt: x, y\n"
                                              "Ersatz-Gerät aktiv: Boxen → Kopfhörer, Mikro → USB\n"
                                              "%1 hat keinen Ausgang\n"
                                              "c hat keinen Eingang"));
}

// With nothing running, the kind of warning decides the first line. A device without an input
// still reads as ready, but a single failed start or connection is enough for the failure text,
// even next to a harmless warning.
TEST(EngineReport, FirstLineWhenNothingRuns) {
    struct Case {
        std::vector<W> warnings;
        QString firstLine;
    };
    const Case cases[] = {
        {{}, u("Bereit – keine aktiven Verbindungen")},
        {{W::noInput("Mikro")}, u("Bereit – keine aktiven Verbindungen")},
        {{W::noInput("Mikro"), W::startFailed("Boxen", 1)}, u("Start fehlgeschlagen – kein Gerät läuft")},
        {{W::ioProcFailed("Boxen", 1)}, u("Start fehlgeschlagen – kein Gerät läuft")},
    };
    for (const auto& c : cases) {
        // A new input for each case, so apart from the warnings everything stays at its default.
        EngineReport::Input input;
        input.status.warnings = c.warnings;
        const QStringList lines = EngineReport::compose(input).split('\n');
        EXPECT_EQ(lines.first(), c.firstLine);
        // One line per warning after the first, so two warnings make three lines. It also shows
        // that the unset parts, such as waiting cards and the audio system, add no empty lines.
        EXPECT_EQ(lines.size(), qsizetype(1 + c.warnings.size())) << "the warning lines follow";
    }
}

}  // namespace

namespace {

// The same input is filled in step by step, so each check adds one fact to the last. Without a
// name there is no closing line.
TEST(EngineReport, AudioSystemClosesTheReportWhenNamed) {
    EngineReport::Input input;
    input.engineRunning = true;
    input.status.running = {"Mikro"};
    input.status.warnings = {W::noInput("c")};
    EXPECT_EQ(EngineReport::compose(input), u("Läuft: Mikro\nc hat keinen Eingang"));
    input.audioSystem = u("PipeWire");
    EXPECT_EQ(EngineReport::compose(input), u("Läuft: Mikro\nc hat keinen Eingang\nAudiosystem: PipeWire"));
    // realTime has three states: unset gives the bare name, as just checked, while true and false
    // each add their own ending. False must therefore not be treated like unset.
    input.realTime = true;
    // section with -1 picks the last line, which also checks that the audio system still comes
    // after the warnings.
    EXPECT_EQ(EngineReport::compose(input).section(QLatin1Char('\n'), -1),
              u("Audiosystem: PipeWire, mit Echtzeit-Priorität"));
    input.realTime = false;
    EXPECT_EQ(EngineReport::compose(input).section(QLatin1Char('\n'), -1),
              u("Audiosystem: PipeWire, ohne Echtzeit-Priorität"));
}

}  // namespace
