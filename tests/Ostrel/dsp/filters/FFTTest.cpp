// The FFT against a direct DFT in double precision, its inverse, and the
// tables it is built from.
#include "Ostrel/dsp/filters/FFT.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

// Checks the transform against a plain quadratic sum. directDFT adds up n products per bin in
// double precision, with sign -1 for the forward transform and +1 for the inverse; it leaves the
// sum unscaled, so the inverse test divides by n itself. Reducing k * j modulo n keeps the angle
// within one turn, where sine and cosine lose no accuracy to large arguments. The
// size-parameterised tests feed both transforms seeded noise, and the last two pin the tables and
// the bin order with values that can be worked out by hand.
std::vector<std::complex<double>> directDFT(const std::vector<float>& re, const std::vector<float>& im, int sign) {
    const size_t n = re.size();
    std::vector<std::complex<double>> out(n);
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> sum;
        for (size_t j = 0; j < n; ++j) {
            const double theta = sign * 2.0 * std::numbers::pi * static_cast<double>((k * j) % n) / static_cast<double>(n);
            sum += std::complex<double>(re[j], im[j]) * std::polar(1.0, theta);
        }
        out[k] = sum;
    }
    return out;
}

class FFTSizes : public ::testing::TestWithParam<int> {};

// The two seeds, 11 + n and 7n, differ for every size tested, so the real and imaginary parts are
// different noise and a swap of the two would show.
TEST_P(FFTSizes, ForwardMatchesDirectDFT) {
    const int n = GetParam();
    auto re = filters_test::whiteNoise(static_cast<size_t>(n), 1.0f, 11u + static_cast<unsigned>(n));
    auto im = filters_test::whiteNoise(static_cast<size_t>(n), 1.0f, 7u * static_cast<unsigned>(n));
    // Taken before the transform runs, because forward overwrites re and im with the spectrum.
    const auto expected = directDFT(re, im, -1);
    ostrel::FFT fft(n);
    fft.forward(re.data(), im.data());
    // Single-precision error grows with log2(n) and the norm of the input.
    const double tolerance = 1e-5 * std::sqrt(static_cast<double>(n)) * std::log2(2.0 * n);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(re[static_cast<size_t>(k)], expected[static_cast<size_t>(k)].real(), tolerance) << "bin " << k;
        EXPECT_NEAR(im[static_cast<size_t>(k)], expected[static_cast<size_t>(k)].imag(), tolerance) << "bin " << k;
    }
}

TEST_P(FFTSizes, InverseMatchesDirectDFTScaledAndUndoesForward) {
    const int n = GetParam();
    const auto re0 = filters_test::whiteNoise(static_cast<size_t>(n), 1.0f, 3u);
    const auto im0 = filters_test::whiteNoise(static_cast<size_t>(n), 1.0f, 4u);
    auto expected = directDFT(re0, im0, +1);
    ostrel::FFT fft(n);
    auto re = re0;
    auto im = im0;
    fft.inverse(re.data(), im.data());
    // The forward bound divided by n, as the output is: sqrt(n) / n = 1 / sqrt(n). For n = 1024
    // that is 1e-5 * 11 / 32, about 3.4e-6.
    const double tolerance = 1e-5 * std::log2(2.0 * n) / std::sqrt(static_cast<double>(n));
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(re[static_cast<size_t>(k)], expected[static_cast<size_t>(k)].real() / n, tolerance);
        EXPECT_NEAR(im[static_cast<size_t>(k)], expected[static_cast<size_t>(k)].imag() / n, tolerance);
    }
    // The inverse above worked in place, so the round trip starts again from the untouched input.
    re = re0;
    im = im0;
    fft.forward(re.data(), im.data());
    fft.inverse(re.data(), im.data());
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(re[static_cast<size_t>(j)], re0[static_cast<size_t>(j)], 1e-5);
        EXPECT_NEAR(im[static_cast<size_t>(j)], im0[static_cast<size_t>(j)], 1e-5);
    }
}

// The exponents are 1, 2, 3, 6, 9 and 10, so both odd and even numbers of halvings are covered,
// down to the smallest transform of two points.
INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FFTSizes, ::testing::Values(2, 4, 8, 64, 512, 1024));

// Entry j is j with its three bits reversed: 3 = 011 becomes 110 = 6. The tables cover half a
// turn, n / 2 entries, and must equal the double-precision value rounded to float, so the
// comparison is exact.
TEST(FFT, TablesForSize8) {
    ostrel::FFT fft(8);
    EXPECT_EQ(fft.size(), 8);
    EXPECT_EQ(fft.reversed(), (std::vector<int>{0, 4, 2, 6, 1, 5, 3, 7}));
    ASSERT_EQ(fft.cosTable().size(), 4u);
    ASSERT_EQ(fft.sinTable().size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(fft.cosTable()[static_cast<size_t>(k)], static_cast<float>(std::cos(std::numbers::pi * k / 4)));
        EXPECT_EQ(fft.sinTable()[static_cast<size_t>(k)], static_cast<float>(std::sin(std::numbers::pi * k / 4)));
    }
}

// A real cosine of 5 cycles splits evenly between bins 5 and 512 - 5 = 507. Forward does not
// scale, so each holds n / 2 = 256 and the rest stay near zero.
TEST(FFT, CosineLandsInItsTwoBins) {
    constexpr int n = 512;
    std::vector<float> re(n), im(n, 0.0f);
    for (int j = 0; j < n; ++j) re[static_cast<size_t>(j)] = static_cast<float>(std::cos(2.0 * std::numbers::pi * 5 * j / n));
    ostrel::FFT(n).forward(re.data(), im.data());
    for (int k = 0; k < n; ++k) {
        const double magnitude = std::hypot(re[static_cast<size_t>(k)], im[static_cast<size_t>(k)]);
        EXPECT_NEAR(magnitude, (k == 5 || k == n - 5) ? n / 2.0 : 0.0, 1e-3) << "bin " << k;
    }
}

}  // namespace
