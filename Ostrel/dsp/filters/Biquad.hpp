// One direct-form-I second-order section with the two cookbook designs used
// by the processors (high-pass and low-pass). Coefficients are designed in
// double precision and stored as floats; a0 is normalised to 1.
#pragma once

namespace ostrel {

struct Biquad {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    // any thread. The design frequency is kept within [10 Hz, 0.45·sampleRate];
    // a rate or q that is not positive gives a pass-through section.
    static Biquad highPass(double frequencyHz, double sampleRate, double q);
    static Biquad lowPass(double frequencyHz, double sampleRate, double q);

    // any thread. Copies the five coefficients of `design`, keeps this
    // section's memories (so a retune does not click).
    void setCoefficients(const Biquad& design) {
        b0 = design.b0;
        b1 = design.b1;
        b2 = design.b2;
        a1 = design.a1;
        a2 = design.a2;
    }

    // audio thread; wait-free. One sample in, one out.
    float process(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

}  // namespace ostrel
