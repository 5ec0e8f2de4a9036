// One direct-form-I second-order section with the two cookbook designs used
// by the processors (high-pass and low-pass). Coefficients are designed in
// double precision; a0 is normalised to 1. `Biquad` stores them, and its
// memories, as floats; `PreciseBiquad` keeps doubles, for corners far below
// the rate (a low corner at a high device rate puts the poles so close to 1
// that float coefficients leave the filter unstable or with a huge gain).
#pragma once

namespace ostrel {

template <class T>
struct BasicBiquad {
    T b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    T x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // any thread. The design frequency is kept within [10 Hz, 0.45·sampleRate];
    // a rate or q that is not positive gives a pass-through section.
    static BasicBiquad highPass(double frequencyHz, double sampleRate, double q);
    static BasicBiquad lowPass(double frequencyHz, double sampleRate, double q);

    // any thread. Copies the five coefficients of `design`, keeps this
    // section's memories (so a retune does not click).
    void setCoefficients(const BasicBiquad& design) {
        b0 = design.b0;
        b1 = design.b1;
        b2 = design.b2;
        a1 = design.a1;
        a2 = design.a2;
    }

    // audio thread; wait-free. One sample in, one out.
    float process(float in) {
        const T x = in;
        const T y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

using Biquad = BasicBiquad<float>;
using PreciseBiquad = BasicBiquad<double>;

extern template struct BasicBiquad<float>;
extern template struct BasicBiquad<double>;

}  // namespace ostrel
