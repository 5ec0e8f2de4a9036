/*
 * Turns the engine's running flag, load and buffer time into the rows of the status panel.
 * statusFigures truncates the numbers and picks the tones; statusRows adds labels, units and tool
 * tips to its result.
 */
#include "app/editor/logic/StatusRows.hpp"

#include <QCoreApplication>

#include "app/editor/logic/NumberText.hpp"
#include "app/editor/logic/StandardColors.hpp"

namespace velorin {
namespace {

// Shares the translation context of the EngineStatusOverlay view.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(EngineStatusOverlay)
};

// The thresholds compare the value before truncation; a value that is not a
// number warns of nothing.
StatusTone loadTone(float load) {
    // The higher threshold comes first, or it would never be reached. 79.9 shows as 79 and is a
    // warning; 80 is critical.
    if (load >= 80) return StatusTone::critical;
    if (load >= 50) return StatusTone::warning;
    return StatusTone::normal;
}

}  // namespace

// Both markers are filled in one pass, so a percent sign inside the label or value is not taken
// for a marker.
QString StatusRow::text() const { return QStringLiteral("%1 %2").arg(label, value); }

StatusFigures statusFigures(bool engineRunning, float audioLoad, double bufferedMs) {
    // Dropping the numbers of a stopped engine makes all stopped states compare equal, whatever
    // load or buffer is passed.
    if (!engineRunning) return {};
    // The buffer has no middle step: 149.9 shows as 149 in the normal tone, 150 is critical.
    return {true, truncToInt64(audioLoad), loadTone(audioLoad), truncToInt64(bufferedMs),
            bufferedMs >= 150 ? StatusTone::critical : StatusTone::normal};
}

std::vector<StatusRow> statusRows(bool engineRunning, float audioLoad, double bufferedMs) {
    const StatusFigures f = statusFigures(engineRunning, audioLoad, bufferedMs);
    if (!f.running) return {};
    const auto figure = [](const std::optional<std::int64_t>& whole, const QString& unitFormat) {
        return whole ? unitFormat.arg(*whole) : noNumberText();
    };
    return {
        StatusRow{QStringLiteral("cpu"), Texts::tr("Auslastung"), figure(f.load, Texts::tr("%1 %")), f.loadTone,
                  Texts::tr("Nahe 100 Prozent knackt der Ton. Weniger Filter oder ein Release-Build helfen.")},
        StatusRow{QStringLiteral("clock"), Texts::tr("Puffer"), figure(f.buffer, Texts::tr("%1 ms")), f.bufferTone,
                  Texts::tr("So viel Ton hält Velorin selbst zurück, bevor er ausgegeben wird. Hörst du eine größere "
                            "Verzögerung, kommt sie aus einem anderen Programm oder Gerät.")},
    };
}

QColor statusToneColor(StatusTone tone, bool dark) {
    switch (tone) {
        case StatusTone::critical: return standardColor(StandardColor::red, dark);
        case StatusTone::warning: return standardColor(StandardColor::orange, dark);
        case StatusTone::normal: break;
    }
    return standardColor(StandardColor::secondary, dark);
}

}  // namespace velorin
