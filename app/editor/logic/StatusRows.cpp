#include "app/editor/logic/StatusRows.hpp"

#include <QCoreApplication>

#include "app/editor/logic/NumberText.hpp"
#include "app/editor/logic/StandardColors.hpp"

namespace velorin {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("EngineStatusOverlay", text); }

// The thresholds compare the value before truncation; a value that is not a
// number warns of nothing.
StatusTone loadTone(float load) {
    if (load >= 80) return StatusTone::critical;
    if (load >= 50) return StatusTone::warning;
    return StatusTone::normal;
}

}  // namespace

QString StatusRow::text() const { return QStringLiteral("%1 %2").arg(label, value); }

std::vector<StatusRow> statusRows(bool engineRunning, float audioLoad, double bufferedMs) {
    if (!engineRunning) return {};
    const auto figure = [](double v, const char* unitFormat) {
        const auto whole = truncToInt64(v);
        return whole ? QCoreApplication::translate("EngineStatusOverlay", unitFormat).arg(*whole) : noNumberText();
    };
    return {
        StatusRow{QStringLiteral("cpu"), tr("Auslastung"), figure(audioLoad, "%1 %"), loadTone(audioLoad),
                  tr("Nahe 100 Prozent knackt der Ton. Weniger Filter oder ein Release-Build helfen.")},
        StatusRow{QStringLiteral("clock"), tr("Puffer"), figure(bufferedMs, "%1 ms"),
                  bufferedMs >= 150 ? StatusTone::critical : StatusTone::normal,
                  tr("So viel Ton hält Velorin selbst zurück, bevor er ausgegeben wird. Hörst du eine größere "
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
