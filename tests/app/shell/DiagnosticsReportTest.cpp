#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <clocale>

#include "app/shell/DiagnosticsReport.hpp"
#include "tests/app/services/support/QtPrint.hpp"

using velorin::DiagnosticsInput;

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

DiagnosticsInput systemPart() {
    DiagnosticsInput in;
    in.appVersion = QStringLiteral("1.0.0");
    in.build = QStringLiteral("42");
    in.osVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-18-amd64");
    in.machineModel = QStringLiteral("ThinkPad X1");
    in.architecture = QStringLiteral("x86_64");
    in.language = QStringLiteral("de-DE");
    in.driverState = QStringLiteral("installiert, aktuell");
    in.engineReport = QStringLiteral("Engine gestoppt");
    in.launchAtLogin = QStringLiteral("aus");
    return in;
}

const char kHeader[] =
    "Velorin – Diagnose\n"
    "\n"
    "== System ==\n"
    "App: 1.0.0 (Build 42)\n"
    "System: Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-18-amd64\n"
    "Rechner-Modell: ThinkPad X1, Architektur: x86_64\n"
    "Bevorzugte Sprache: de-DE\n"
    "\n"
    "== Zustand ==\n"
    "Treiber: installiert, aktuell\n";

TEST(DiagnosticsReport, EmptyPatchWithoutDevices) {
    const QString expected = QString::fromUtf8(kHeader) + QStringLiteral(
        "Engine läuft: nein\n"
        "Status: Engine gestoppt\n"
        "Auslastung: 0 %, Pufferung: 0 ms\n"
        "Selbst-Update (Update-Framework) aktiv: nein\n"
        "\n"
        "== Einstellungen ==\n"
        "Nach Updates suchen: ja\n"
        "Rückkopplungen erlauben: nein\n"
        "Autostart: aus\n"
        "Taskleisten-Symbol ausblenden, wenn Fenster zu: nein\n"
        "\n"
        "== Audiogeräte (0) ==\n"
        "\n"
        "== Setup ==\n"
        "Karten: 0, Kabel: 0, Abschnitte: 0, Mischpult-Ansichten: 0\n"
        "\n"
        "Karten:\n"
        "\n"
        "Kabel:\n");
    EXPECT_EQ(systemPart().render(kEnglish), expected);
}

DiagnosticsInput fullPatch() {
    DiagnosticsInput in = systemPart();
    in.engineRunning = true;
    in.engineReport = QStringLiteral("Läuft: 2 Ausgänge\nWarnung: Abtastraten 44100 / 48000");
    in.audioLoad = 12.4;
    in.bufferedMs = 20.6;
    in.selfUpdate = false;
    in.checkForUpdates = true;
    in.allowFeedback = true;
    in.launchAtLogin = QStringLiteral("an");
    in.hideDockWhenClosed = true;
    in.devices = {
        {QStringLiteral("USB-Mikrofon"), QStringLiteral("USB-Mikrofon-4711"), 1, 0, 48000, false},
        {QStringLiteral("Anruf"), QStringLiteral("cable-0F7B"), 2, 2, 48000, true},
        {QStringLiteral("Lautsprecher"), QStringLiteral("BuiltInSpeakerDevice"), 0, 2, 0, false},
    };
    in.cards = {
        {2, QStringLiteral("Kopfhörer"), QStringLiteral("Gerät"), QStringLiteral("Ausgang"), std::nullopt, true},
        {1, QStringLiteral("Mikro"), QStringLiteral("Gerät"), QStringLiteral("Eingang"), std::nullopt, true},
        {3, QStringLiteral("Summe"), QStringLiteral("Filter"), QStringLiteral("beides"), QStringLiteral("Mischer"), false},
    };
    in.cables = {
        {QStringLiteral("Mikro"), QStringLiteral("Summe"), -6, true},
        {QStringLiteral("Summe"), QStringLiteral("Kopfhörer"), 3.25, false},
    };
    in.sectionCount = 1;
    in.mixerLayoutCount = 2;
    return in;
}

TEST(DiagnosticsReport, FullPatch) {
    const QString expected = QString::fromUtf8(kHeader) + QStringLiteral(
        "Engine läuft: ja\n"
        "Status: Läuft: 2 Ausgänge\n"
        "  Warnung: Abtastraten 44100 / 48000\n"
        "Auslastung: 12 %, Pufferung: 21 ms\n"
        "Selbst-Update (Update-Framework) aktiv: nein\n"
        "\n"
        "== Einstellungen ==\n"
        "Nach Updates suchen: ja\n"
        "Rückkopplungen erlauben: ja\n"
        "Autostart: an\n"
        "Taskleisten-Symbol ausblenden, wenn Fenster zu: ja\n"
        "\n"
        "== Audiogeräte (3) ==\n"
        "- Anruf [Velorin-Kabel] | Kennung: Kabel | Eingang 2 Kanäle, Ausgang 2 Kanäle | 48000 Hz\n"
        "- Lautsprecher | Kennung: fe8f9fe2 | Eingang 0 Kanäle, Ausgang 2 Kanäle | unbekannt\n"
        "- USB-Mikrofon | Kennung: fa04b9f0 | Eingang 1 Kanäle, Ausgang 0 Kanäle | 48000 Hz\n"
        "\n"
        "== Setup ==\n"
        "Karten: 3, Kabel: 2, Abschnitte: 1, Mischpult-Ansichten: 2\n"
        "\n"
        "Karten:\n"
        "- #1 Mikro | Gerät | Eingang | aktiv: ja\n"
        "- #2 Kopfhörer | Gerät | Ausgang | aktiv: ja\n"
        "- #3 Summe | Filter | beides | Filter: Mischer | aktiv: nein\n"
        "\n"
        "Kabel:\n"
        "- Mikro → Summe | -6.0 dB | stumm: ja\n"
        "- Summe → Kopfhörer | 3.2 dB | stumm: nein\n");
    EXPECT_EQ(fullPatch().render(kEnglish), expected);
}

// Numbers follow the C formatting rules (ties on exact binary halves go to
// the even digit, as printf does), whatever the locale.
TEST(DiagnosticsReport, NumbersInTheCLocaleUnderAGermanLocale) {
    const QLocale saved;
    QLocale::setDefault(kGerman);
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string restore = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    DiagnosticsInput in = fullPatch();
    in.audioLoad = 12.5;
    in.bufferedMs = 1234567.0;
    in.devices = {{QStringLiteral("Gerät"), QStringLiteral("x"), 2, 2, 44100.4, false}};
    in.cables = {{QStringLiteral("A"), QStringLiteral("B"), -0.25, false}};
    const QStringList lines = in.render().split(QLatin1Char('\n'));

    std::setlocale(LC_NUMERIC, restore.c_str());
    QLocale::setDefault(saved);
    EXPECT_TRUE(lines.contains(QStringLiteral("Auslastung: 12 %, Pufferung: 1234567 ms")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("- Gerät | Kennung: 2d711642 | Eingang 2 Kanäle, Ausgang 2 Kanäle | 44100 Hz")));
    EXPECT_TRUE(lines.contains(QStringLiteral("- A → B | -0.2 dB | stumm: nein")));
}

TEST(DiagnosticsReport, DevicesSortByNameInTheUsersCollationAndKeepTiesInOrder) {
    DiagnosticsInput in = systemPart();
    in.devices = {
        {QStringLiteral("Zimmer"), QStringLiteral("z"), 0, 2, 48000, false},
        {QStringLiteral("Ärger"), QStringLiteral("first"), 0, 2, 48000, false},
        {QStringLiteral("Bose"), QStringLiteral("b"), 0, 2, 48000, false},
        {QStringLiteral("Ärger"), QStringLiteral("second"), 0, 2, 48000, false},
    };
    QStringList names;
    for (const QString& line : in.render(kGerman).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("- ")) && line.contains(QStringLiteral("Kennung")))
            names << line.section(QStringLiteral(" | "), 0, 1);
    EXPECT_EQ(names, (QStringList{QStringLiteral("- Ärger | Kennung: ") + DiagnosticsInput::shortID("first"),
                                  QStringLiteral("- Ärger | Kennung: ") + DiagnosticsInput::shortID("second"),
                                  QStringLiteral("- Bose | Kennung: ") + DiagnosticsInput::shortID("b"),
                                  QStringLiteral("- Zimmer | Kennung: ") + DiagnosticsInput::shortID("z")}));
}

// Names come from imported setups and from the system: none may start a
// line of its own or be read as a format.
TEST(DiagnosticsReport, HostileNamesStayOnTheirLine) {
    DiagnosticsInput in = systemPart();
    const QString forged = QStringLiteral("x\n== System ==\r\nApp: 9.9\u2028Y\u2029Z\x7F%1 %s %@ %n\t\x01");
    in.devices = {{forged, QStringLiteral("u"), 0, 2, 48000, false}};
    in.cards = {{1, forged, QStringLiteral("Gerät"), QStringLiteral("Eingang"), std::nullopt, true}};
    in.cables = {{forged, forged, 0, false}};
    in.engineReport = QStringLiteral("Läuft\nKarte ") + forged;
    const QString text = in.render(kEnglish);
    const QString flat = QStringLiteral("x == System ==  App: 9.9 Y Z %1 %s %@ %n  ");
    const QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.count(QStringLiteral("== System ==")), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("- ") + flat + QStringLiteral(" | Kennung: ") +
                               DiagnosticsInput::shortID("u") +
                               QStringLiteral(" | Eingang 0 Kanäle, Ausgang 2 Kanäle | 48000 Hz")));
    EXPECT_TRUE(lines.contains(QStringLiteral("- #1 ") + flat + QStringLiteral(" | Gerät | Eingang | aktiv: ja")));
    EXPECT_TRUE(lines.contains(QStringLiteral("- ") + flat + QStringLiteral(" → ") + flat +
                               QStringLiteral(" | 0.0 dB | stumm: nein")));
    // The status keeps its line feeds, but each continuation is indented,
    // so it never stands as a heading.
    EXPECT_TRUE(lines.contains(QStringLiteral("  == System == ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  App: 9.9 Y Z %1 %s %@ %n  ")));
    EXPECT_EQ(lines.size(), systemPart().render(kEnglish).split(QLatin1Char('\n')).size() + 6);
}

TEST(DiagnosticsReport, ShortIDIsTheSha256Prefix) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "ba7816bf"},
        {"", "e3b0c442"},
        {"BuiltInSpeakerDevice", "fe8f9fe2"},
        {"Gerät-ü", "30b40310"},  // UTF-8 bytes
    };
    for (auto [uid, id] : cases) EXPECT_EQ(DiagnosticsInput::shortID(QString::fromUtf8(uid)), QString::fromLatin1(id));
}

}  // namespace
