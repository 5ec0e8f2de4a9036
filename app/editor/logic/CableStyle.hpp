#pragma once
// How a cable looks in each of its states: colours at its two ends, the
// gradient between them, width, opacity, dash and glow, and the pending
// cable drawn while the user drags out of an output port.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QPen>
#include <QPointF>

#include "Ostrel/model/Connection.hpp"

namespace velorin {

// What the canvas knows about one cable at a redraw.
struct CableState {
    bool active = true;  // both end cards exist and are active
    bool selected = false;
    bool spliceTarget = false;  // a dragged item hovers over it
    bool muted = false;
    double level = 0;  // source level fraction 0…1, see cableLevel
};

// The source level as a fraction: 0 at −50 dBFS and below, 1 at 0 dBFS; 0
// for an inactive or muted cable and for a level that is not a number.
double cableLevel(bool active, bool muted, float leftDB, float rightDB);

struct CableStyle {
    bool plainInput;  // splice target: plain input accent, no gradient, full opacity
    double opacity;   // of the gradient paint
    double width;
    QList<qreal> dash;   // on/off lengths in points; empty draws solid
    bool glowFromInput;  // glow in the input accent (splice target), else in the end colour
    double glowOpacity;
    double glowRadius;
};

CableStyle cableStyle(const CableState& state);

struct CableColors {
    QColor start;
    QColor end;
};

// Without a colour index both ends take their card's accent (a missing card
// counts as an output); with one inside 0…8 both ends take that section
// colour, and with one outside it both take the accent colour. Unlike a
// section's, a cable's index is not clamped.
CableColors cableColors(std::optional<std::int64_t> colorIndex, std::optional<QColor> fromAccent,
                        std::optional<QColor> toAccent, bool dark);

// From the cable's start to its end, so the source colour lies at the source.
QLinearGradient cableGradient(QPointF start, QPointF end, const CableColors& colors);

// The stroke for a style: round caps, miter joins (limit 10), the dash
// converted to Qt's pen-width units.
QPen cablePen(const CableStyle& style, const QBrush& brush);
QColor cableGlowColor(const CableStyle& style, const CableColors& colors, bool dark);

// Red when the cable would close a loop, green over an input that takes it,
// otherwise the secondary colour.
QColor pendingCableColor(bool wouldFeedback, bool hasTarget, bool dark);
QPen pendingCablePen(const QColor& color);

// Width of the stroke around the curve that takes clicks (8 points each side).
inline constexpr double cableHitWidth = 16;

// The identity under which the canvas keeps a cable's item: it changes with
// the ends, the port, the colour index and the mute state, not the volume.
std::size_t cableDrawKey(const ostrel::Connection& cable);

}  // namespace velorin
