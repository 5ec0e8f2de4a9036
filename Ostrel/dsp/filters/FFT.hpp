// In-place radix-2 complex FFT (decimation in time) on split real and
// imaginary float arrays. The tables are built once and only read afterwards,
// so one object may serve any number of transforms on its owner's thread.
#pragma once

#include <vector>

namespace ostrel {

class FFT final {
public:
    // main thread; allocates. n must be a power of two of at least 2.
    explicit FFT(int n);

    int size() const { return n_; }

    // audio thread; wait-free. Unscaled forward transform (kernel e^(-i2πkj/n)).
    void forward(float* re, float* im) const;
    // audio thread; wait-free. Inverse transform, scaled by 1/n.
    void inverse(float* re, float* im) const;

    const std::vector<float>& cosTable() const { return cos_; }
    const std::vector<float>& sinTable() const { return sin_; }
    const std::vector<int>& reversed() const { return reversed_; }

private:
    template <bool Inverse>
    void transform(float* re, float* im) const;

    int n_;
    std::vector<float> cos_;
    std::vector<float> sin_;
    std::vector<int> reversed_;
    // The same twiddles laid out stage by stage (stage of half-size h at
    // offset h - 1), so each butterfly pass reads them contiguously.
    std::vector<float> stageCos_;
    std::vector<float> stageSin_;
};

}  // namespace ostrel
