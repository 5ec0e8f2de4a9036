/*
 * Converts between dB and knob position along two straight lines that meet at kKnee, then maps
 * positions onto the two knob geometries. Drawing uses faderPosition; drags return through
 * faderDB, which also snaps, so a round trip need not give the same value.
 */
#include "app/mixer/FaderLaw.hpp"

#include <algorithm>
#include <cmath>

namespace velorin::fader {

double faderPosition(double dB) {
    // Written as a negation so that NaN also lands at the start.
    if (!(dB > kMinDB)) return 0.0;
    if (dB < 0.0) return (dB - kMinDB) / -kMinDB * kKnee;
    return std::min(dB, kMaxDB) / kMaxDB * (1.0 - kKnee) + kKnee;
}

double rawFaderDB(double position) {
    if (position > 1.0) return kMaxDB;
    if (position < kKnee) return position / kKnee * -kMinDB + kMinDB;
    // The 4.0 is 1 / (1 - kKnee) and must change with it: 0.875 gives 0.125 * 40 = 5 dB.
    return (position - kKnee) * 4.0 * kMaxDB;
}

double snapFaderDB(double raw) {
    if (std::fabs(raw) < kSnapDB) return 0.0;
    return std::round(raw * 10.0) / 10.0;
}

double faderDB(double position) {
    if (!(position > 0.0)) return kMinDB;
    return snapFaderDB(rawFaderDB(position));
}

double adjustFaderDB(Adjustment direction, double dB) {
    if (direction == Adjustment::increment) return std::min(dB + 1.0, kMaxDB);
    const double next = dB - 1.0;
    // From -59.5 the step would reach -60.5, so it stops at -60.
    return next <= kMinDB ? kMinDB : next;
}

double HorizontalGeometry::travel() const { return std::max(width - knob, 1.0); }
double HorizontalGeometry::knobX(double dB) const { return travel() * faderPosition(dB); }
double HorizontalGeometry::fillWidth(double dB) const { return knobX(dB) + knob / 2.0; }
double HorizontalGeometry::zeroMarkX() const { return travel() * kKnee + knob / 2.0; }
double HorizontalGeometry::dBAt(double x) const { return faderDB((x - knob / 2.0) / travel()); }

double VerticalGeometry::travel() const { return std::max(height - knobHeight, 1.0); }
double VerticalGeometry::knobTop(double dB) const { return (1.0 - faderPosition(dB)) * travel(); }
double VerticalGeometry::fillHeight(double dB) const {
    return std::max(height - (knobTop(dB) + knobHeight / 2.0), 0.0);
}
double VerticalGeometry::markTop(double markDB) const {
    return travel() * (1.0 - faderPosition(markDB)) + knobHeight / 2.0;
}
double VerticalGeometry::dBAt(double y) const { return faderDB(1.0 - (y - knobHeight / 2.0) / travel()); }

}  // namespace velorin::fader
