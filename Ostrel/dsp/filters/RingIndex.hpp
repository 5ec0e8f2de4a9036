// Index arithmetic for rings and delay lines. C++'s % keeps the sign of the
// dividend, so (pos - delay) % n is negative whenever delay > pos; reading
// there would run off the front of the buffer.
#pragma once

namespace ostrel {

// any thread; wait-free. i mod n in [0, n) for any i and n > 0.
constexpr int wrapIndex(long long i, int n) {
    const long long r = i % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

}  // namespace ostrel
