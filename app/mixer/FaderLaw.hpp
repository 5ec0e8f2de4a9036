#pragma once
// The gain faders' position law and knob geometry: -60 dB at the start of
// the travel, 0 dB at three quarters, +10 dB at the end, linear in dB on
// each side of the knee; drags snap to 0 dB near it and otherwise land on
// multiples of 0.1 dB.
namespace velorin::fader {

inline constexpr double kMinDB = -60.0;
inline constexpr double kMaxDB = 10.0;
inline constexpr double kKnee = 0.75;     // position of 0 dB
inline constexpr double kSnapDB = 1.2;    // |raw| below this snaps to 0 dB

// Position 0…1 of a value in dB; values outside -60…+10 sit at the ends.
double faderPosition(double dB);
// The unsnapped value of a position, before rounding.
double rawFaderDB(double position);
// Snaps a raw value to 0 within the snap zone, else rounds it to 0.1 dB,
// halves away from zero.
double snapFaderDB(double raw);
// The value of a position: exactly -60 at or before the start, then the
// raw value snapped and rounded.
double faderDB(double position);

// Accessibility steps of exactly 1 dB from whatever the value was, without
// snapping, capped at +10 and floored at -60.
enum class Adjustment { increment, decrement };
double adjustFaderDB(Adjustment direction, double dB);

// Horizontal fader of `width` points with a knob `knob` points wide.
struct HorizontalGeometry {
    double width = 0;
    double knob = 18;

    // Usable travel, at least 1 point so a fader narrower than its knob
    // still maps drags.
    double travel() const;
    double knobX(double dB) const;       // the knob's leading edge
    double fillWidth(double dB) const;   // from the leading edge to the knob's centre
    double zeroMarkX() const;            // where the knob's centre stands at 0 dB
    double dBAt(double x) const;         // a drag at x puts the knob's centre there
};

// Vertical fader `height` points high with a knob `knobHeight` high; the
// top is +10 dB.
struct VerticalGeometry {
    double height = 232;
    double knobHeight = 40;

    // Usable travel, at least 1 point, so a knob that fills the height does
    // not divide by zero.
    double travel() const;
    double knobTop(double dB) const;
    double fillHeight(double dB) const;     // from the knob's centre down, never negative
    double markTop(double markDB) const;    // top edge of a scale mark
    double dBAt(double y) const;            // y measured from the top
};

inline constexpr double kVerticalScaleMarks[] = {-50, -40, -30, -20, -10, 0, 10};

}  // namespace velorin::fader
