/*
 * Builds the German diagnostics text as a list of lines that render() joins at the end. Free text
 * from the input passes through reportLineText() before it enters a line, since a stray line feed
 * would otherwise add a line of its own. Devices, cards and cables each have a function that turns
 * one record into one line. The locale given to render() affects just the order of the devices, as
 * numbers go through helpers that ignore it.
 */
#include "app/shell/DiagnosticsReport.hpp"

#include <QCollator>
#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>
#include <array>
#include <charconv>

namespace velorin {

namespace {

// printf's "%.Nf" in the C locale, whatever the process locale is.
QString fixed(double value, int digits) {
    // 512 characters hold any finite double here: the largest has 309 digits before the point,
    // plus a sign, a point and the one decimal callers ask for at most.
    std::array<char, 512> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, digits);
    if (result.ec != std::errc()) return QStringLiteral("?");
    // to_chars writes no terminating zero, so the length comes from the end pointer. 47999.6 with
    // 0 digits gives "48000".
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

QString number(qint64 value) { return QString::number(value); }

QString yesNo(bool value) { return value ? QStringLiteral("ja") : QStringLiteral("nein"); }

bool isLineBreaking(QChar c) {
    const char16_t u = c.unicode();
    return u <= 0x1F || u == 0x7F || u == 0x2028 || u == 0x2029;
}

// The engine's status keeps its own lines, each indented under "Status: ".
QString indentedReport(const QString& report) {
    // Splitting comes first because reportLineText() turns line feeds into spaces, which would
    // merge the lines into one. "a\nb" becomes "a" and, on the next line, "b" indented by two
    // spaces.
    QStringList lines = report.split(QLatin1Char('\n'));
    for (QString& line : lines) line = reportLineText(line);
    return lines.join(QStringLiteral("\n  "));
}

QString deviceLine(const DiagnosticsInput::Device& d) {
    QString line = QStringLiteral("- ") + reportLineText(d.name);
    if (d.isCable) line += QStringLiteral(" [Velorin-Kabel]");
    line += QStringLiteral(" | Kennung: ");
    // A cable device shows a fixed word; for other devices just the hash prefix gets in, so the
    // raw UID stays out of the report.
    line += d.isCable ? QStringLiteral("Kabel") : DiagnosticsInput::shortID(d.uid);
    line += QStringLiteral(" | Eingang ") + number(d.inputChannels) + QStringLiteral(" Kanäle, Ausgang ") +
            number(d.outputChannels) + QStringLiteral(" Kanäle | ");
    // NaN fails this test too and reads "unbekannt"; 44100.0 reads "44100 Hz".
    line += d.sampleRate > 0 ? fixed(d.sampleRate, 0) + QStringLiteral(" Hz") : QStringLiteral("unbekannt");
    return line;
}

QString cardLine(const DiagnosticsInput::Card& c) {
    QString line = QStringLiteral("- #") + number(c.id) + QLatin1Char(' ') + reportLineText(c.name) +
                   QStringLiteral(" | ") + reportLineText(c.kind) + QStringLiteral(" | ") +
                   reportLineText(c.direction);
    if (c.filter) line += QStringLiteral(" | Filter: ") + reportLineText(*c.filter);
    return line + QStringLiteral(" | aktiv: ") + yesNo(c.active);
}

QString cableLine(const DiagnosticsInput::Cable& c) {
    return QStringLiteral("- ") + reportLineText(c.fromName) + QStringLiteral(" → ") + reportLineText(c.toName) +
           QStringLiteral(" | ") + fixed(c.gainDB, 1) + QStringLiteral(" dB | stumm: ") + yesNo(c.muted);
}

}  // namespace

QString reportLineText(const QString& text) {
    QString out = text;
    // One character becomes one space, so the length stays the same and "a\r\nb" ends up with two
    // spaces between the letters.
    for (QChar& c : out)
        if (isLineBreaking(c)) c = QLatin1Char(' ');
    return out;
}

QString DiagnosticsInput::shortID(const QString& uid) {
    const QByteArray digest = QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(4).toHex());
}

QString DiagnosticsInput::render(const QLocale& locale) const {
    QStringList l;
    l << QStringLiteral("Velorin – Diagnose") << QString() << QStringLiteral("== System ==");
    l << QStringLiteral("App: ") + reportLineText(appVersion) + QStringLiteral(" (Build ") + reportLineText(build) +
             QStringLiteral(")");
    l << QStringLiteral("System: ") + reportLineText(osVersion);
    l << QStringLiteral("Rechner-Modell: ") + reportLineText(machineModel) + QStringLiteral(", Architektur: ") +
             reportLineText(architecture);
    l << QStringLiteral("Bevorzugte Sprache: ") + reportLineText(language);
    l << QString() << QStringLiteral("== Zustand ==");
    l << QStringLiteral("Treiber: ") + reportLineText(driverState);
    l << QStringLiteral("Engine läuft: ") + yesNo(engineRunning);
    l << QStringLiteral("Status: ") + indentedReport(engineReport);
    l << QStringLiteral("Auslastung: ") + fixed(audioLoad, 0) + QStringLiteral(" %, Pufferung: ") +
             fixed(bufferedMs, 0) + QStringLiteral(" ms");
    l << QStringLiteral("Selbst-Update (") + QString::fromUtf8(kUpdateFrameworkName) + QStringLiteral(") aktiv: ") +
             yesNo(selfUpdate);
    l << QString() << QStringLiteral("== Einstellungen ==");
    l << QStringLiteral("Nach Updates suchen: ") + yesNo(checkForUpdates);
    l << QStringLiteral("Rückkopplungen erlauben: ") + yesNo(allowFeedback);
    l << QStringLiteral("Autostart: ") + reportLineText(launchAtLogin);
    l << QStringLiteral("Taskleisten-Symbol ausblenden, wenn Fenster zu: ") + yesNo(hideDockWhenClosed);
    l << QString();

    l << QStringLiteral("== Audiogeräte (") + number(static_cast<qint64>(devices.size())) + QStringLiteral(") ==");
    // Pointers are sorted instead of the records, since this const method must leave the input's
    // order alone. They stay valid because the vector does not change meanwhile.
    std::vector<const Device*> sorted;
    for (const Device& d : devices) sorted.push_back(&d);
    QCollator collator(locale);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Device* a, const Device* b) { return collator.compare(a->name, b->name) < 0; });
    for (const Device* d : sorted) l << deviceLine(*d);
    l << QString() << QStringLiteral("== Setup ==");
    l << QStringLiteral("Karten: ") + number(static_cast<qint64>(cards.size())) + QStringLiteral(", Kabel: ") +
             number(static_cast<qint64>(cables.size())) + QStringLiteral(", Abschnitte: ") + number(sectionCount) +
             QStringLiteral(", Mischpult-Ansichten: ") + number(mixerLayoutCount);
    l << QString() << QStringLiteral("Karten:");
    std::vector<const Card*> byID;
    for (const Card& c : cards) byID.push_back(&c);
    // Cards follow their id, so 3, 1, 2 print as #1, #2, #3; the cables below keep the order of
    // the input.
    std::stable_sort(byID.begin(), byID.end(), [](const Card* a, const Card* b) { return a->id < b->id; });
    for (const Card* c : byID) l << cardLine(*c);
    l << QString() << QStringLiteral("Kabel:");
    for (const Cable& c : cables) l << cableLine(c);
    // join() puts line feeds between entries only, so this last empty entry gives the text its
    // closing line feed.
    l << QString();
    return l.join(QLatin1Char('\n'));
}

}  // namespace velorin
