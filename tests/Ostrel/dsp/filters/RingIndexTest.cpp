// Ring and delay-line indices wrap into [0, n) also when the offset runs
// behind the start, which C++'s % alone does not do.
#include "Ostrel/dsp/filters/RingIndex.hpp"

#include <gtest/gtest.h>

namespace {

struct WrapCase {
    long long index;
    int n;
    int expected;
};

TEST(WrapIndex, StaysInsideTheRing) {
    const WrapCase cases[] = {
        {0, 1, 0},   {5, 1, 0},     {-5, 1, 0},    {0, 48, 0},    {47, 48, 47},        {48, 48, 0},
        {49, 48, 1}, {-1, 48, 47},  {-47, 48, 1},  {-48, 48, 0},  {-49, 48, 47},       {-1, 4, 3},
        {-4, 4, 0},  {-5, 4, 3},    {-511, 512, 1}, {-(1LL << 40), 48, static_cast<int>((48 - (1LL << 40) % 48) % 48)},
        {(1LL << 40) + 3, 512, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ostrel::wrapIndex(c.index, c.n), c.expected) << c.index << " mod " << c.n;
        EXPECT_GE(ostrel::wrapIndex(c.index, c.n), 0);
        EXPECT_LT(ostrel::wrapIndex(c.index, c.n), c.n);
    }
    static_assert(ostrel::wrapIndex(-3, 8) == 5);
}

}  // namespace
