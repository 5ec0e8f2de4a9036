#pragma once
// The figure rows of the engine status panel on the canvas: callback load
// and the audio held back before output, each with its colour warning.

#include <cstdint>
#include <optional>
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

// What the rows show of the three figures: equal figures give equal rows,
// so a view rebuilds only when these change.
struct StatusFigures {
    bool running = false;
    std::optional<std::int64_t> load;  // whole percent; none: not a number
    StatusTone loadTone = StatusTone::normal;
    std::optional<std::int64_t> buffer;  // whole milliseconds
    StatusTone bufferTone = StatusTone::normal;
    friend bool operator==(const StatusFigures&, const StatusFigures&) = default;
};
StatusFigures statusFigures(bool engineRunning, float audioLoad, double bufferedMs);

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
