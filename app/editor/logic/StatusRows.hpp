#pragma once
// The figure rows of the engine status panel on the canvas: callback load
// and the audio held back before output, each with its colour warning.

#include <vector>

#include <QColor>
#include <QString>

namespace velorin {

enum class StatusTone { normal, warning, critical };  // secondary text, orange, red

struct StatusRow {
    QString symbol;   // "cpu" or "clock"
    QString label;    // "Auslastung" or "Puffer"
    QString value;    // "79 %", "150 ms", or "–" for a value that is not a number
    StatusTone tone;  // for symbol, label and value alike
    QString toolTip;

    // Label and value as one line (accessibility, copy).
    QString text() const;
};

// Empty while the engine is stopped: the panel then shows the report alone.
std::vector<StatusRow> statusRows(bool engineRunning, float audioLoad, double bufferedMs);

QColor statusToneColor(StatusTone tone, bool dark);

struct StatusOverlayMetrics {
    static constexpr double fontPt = 11;
    static constexpr double rowSpacing = 4;
    static constexpr double itemSpacing = 4;
    static constexpr double padding = 8;
    static constexpr double cornerRadius = 10;
    static constexpr double backgroundOpacity = 0.92;  // of the surface colour
    static constexpr double borderWidth = 1;           // in the hairline colour
    static constexpr double margin = 10;
};

}  // namespace velorin
