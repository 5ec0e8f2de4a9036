/*
 * Designs high-pass and low-pass sections in two steps: shapeFor turns corner, rate and q into the
 * terms both designs share, and finish adds the common feedback coefficients and narrows to T only
 * at the end.
 */
#include "Ostrel/dsp/filters/Biquad.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ostrel {

namespace {

struct Shape {
    double cosW;
    double alpha;
    double a0;
};

Shape shapeFor(double frequencyHz, double sampleRate, double q) {
    // NaN frequencies fall to the lower bound, so a design is always stable.
    double f = frequencyHz > 10.0 ? frequencyHz : 10.0;
    // The cap keeps w at or below 0.9π, where the sine, and so alpha, stays positive: 30000 Hz at
    // a rate of 48000 becomes 21600.
    f = std::min(f, 0.45 * sampleRate);
    const double w = 2.0 * std::numbers::pi * f / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    return {std::cos(w), alpha, 1.0 + alpha};
}

template <class T>
BasicBiquad<T> finish(double b0, double b1, double b2, const Shape& s) {
    BasicBiquad<T> b;
    b.b0 = static_cast<T>(b0);
    b.b1 = static_cast<T>(b1);
    b.b2 = static_cast<T>(b2);
    b.a1 = static_cast<T>(-2.0 * s.cosW / s.a0);
    b.a2 = static_cast<T>((1.0 - s.alpha) / s.a0);
    return b;
}

}  // namespace

template <class T>
BasicBiquad<T> BasicBiquad<T>::highPass(double frequencyHz, double sampleRate, double q) {
    if (!(sampleRate > 0.0) || !(q > 0.0)) return BasicBiquad{};  // no usable design: pass through
    const Shape s = shapeFor(frequencyHz, sampleRate, q);
    // The outer coefficients sum to the negative of the middle one, so a constant input settles to
    // 0.
    const double edge = (1.0 + s.cosW) / 2.0 / s.a0;
    return finish<T>(edge, -(1.0 + s.cosW) / s.a0, edge, s);
}

template <class T>
BasicBiquad<T> BasicBiquad<T>::lowPass(double frequencyHz, double sampleRate, double q) {
    if (!(sampleRate > 0.0) || !(q > 0.0)) return BasicBiquad{};
    const Shape s = shapeFor(frequencyHz, sampleRate, q);
    const double edge = (1.0 - s.cosW) / 2.0 / s.a0;
    return finish<T>(edge, (1.0 - s.cosW) / s.a0, edge, s);
}

// The design functions are defined only here, so another T would need its own line to link.
template struct BasicBiquad<float>;
template struct BasicBiquad<double>;

}  // namespace ostrel
