/*
 * Builds the German status text of the audio engine from the result of a start. compose picks one
 * headline, then appends a line for each further fact that applies, with warningText wording the
 * single warnings. The fixed texts for other engine states stand beside it and share the same
 * translation lookup.
 */
#include "app/model/EngineReport.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QStringList>

namespace velorin::EngineReport {
namespace {

using Kind = ostrel::AudioEngineWarning::Kind;

// The context is part of the lookup key, so translations for these texts must be filed under
// "GraphModel".
QString tr(const char* text) { return QCoreApplication::translate("GraphModel", text); }

QString text(const std::string& s) { return QString::fromStdString(s); }

// Plain string order: UTF-8 bytes compare as code points.
QString sortedList(std::vector<std::string> names) {
    // The list is taken by value, so sorting leaves the order in the caller's status alone.
    std::sort(names.begin(), names.end());
    QStringList parts;
    for (const auto& name : names) parts << text(name);
    return parts.join(QStringLiteral(", "));
}

// These two kinds decide the headline when nothing runs; the others only add their own line.
bool isStartFailure(const ostrel::AudioEngineWarning& w) {
    return w.kind == Kind::ioProcFailed || w.kind == Kind::startFailed;
}

}  // namespace

QString stoppedText() { return tr("Engine gestoppt"); }
QString startingText() { return tr("Starte …"); }
QString overloadText() {
    return tr("Engine angehalten: Die Audio-Verarbeitung war dauerhaft überlastet. "
              "Entferne Filter oder Effekte und starte neu.");
}
QString driverNotLoadedText() {
    return tr("Treiber ist installiert, wurde vom System aber noch nicht geladen. Bitte das System neu starten.");
}

QString warningText(const ostrel::AudioEngineWarning& w) {
    const QString name = text(w.node);
    const QString code = QString::number(w.code);
    switch (w.kind) {
    case Kind::noInput: return tr("%1 hat keinen Eingang").arg(name);
    case Kind::noOutput: return tr("%1 hat keinen Ausgang").arg(name);
    case Kind::multipleStreams: return tr("%1: Mehrere Streams – nur der erste wird genutzt").arg(name);
    case Kind::sampleRateMismatch: {
        QStringList rates;
        for (int rate : w.rates) rates << QString::number(rate);
        // Rates of 44100 and 48000 appear as "44100, 48000 Hz", in the order the warning lists
        // them.
        return tr("Unterschiedliche Sample Rates (%1 Hz): Tonhöhe und Tempo stimmen nicht. Bitte angleichen.")
            .arg(rates.join(QStringLiteral(", ")));
    }
    // Both values go into one arg call; chained calls would let a "%2" inside the device name be
    // replaced by the error code.
    case Kind::ioProcFailed: return tr("%1: Audio-Verbindung nicht erstellbar (Fehler %2)").arg(name, code);
    case Kind::startFailed:
        return tr("%1: Start fehlgeschlagen (Fehler %2) – fehlt die Mikrofon-Berechtigung?").arg(name, code);
    }
    return {};
}

QString compose(const Input& input) {
    const auto& status = input.status;
    QStringList lines;
    // Running wins over failed: if one device starts and another does not, the headline lists the
    // running one and the failure follows as a warning line.
    if (input.engineRunning) {
        lines << tr("Läuft: %1").arg(sortedList(status.running));
    } else if (std::any_of(status.warnings.begin(), status.warnings.end(), isStartFailure)) {
        // Nothing runs because devices failed: "ready" would hide that.
        lines << tr("Start fehlgeschlagen – kein Gerät läuft");
    } else {
        lines << tr("Bereit – keine aktiven Verbindungen");
    }
    if (input.waiting > 0) lines << tr("%1 Karte(n) warten auf ihr Programm").arg(input.waiting);
    if (!status.missing.empty()) lines << tr("Gerät fehlt: %1").arg(sortedList(status.missing));
    if (!status.fallbacks.empty()) lines << tr("Ersatz-Gerät aktiv: %1").arg(sortedList(status.fallbacks));
    for (const auto& warning : status.warnings) lines << warningText(warning);
    if (!input.audioSystem.isEmpty()) {
        // The optional is tested before its value, so an unknown priority is left out rather than
        // reported as missing.
        if (!input.realTime) lines << tr("Audiosystem: %1").arg(input.audioSystem);
        else if (*input.realTime) lines << tr("Audiosystem: %1, mit Echtzeit-Priorität").arg(input.audioSystem);
        else lines << tr("Audiosystem: %1, ohne Echtzeit-Priorität").arg(input.audioSystem);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace velorin::EngineReport
