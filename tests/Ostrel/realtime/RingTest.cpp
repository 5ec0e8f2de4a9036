/*
 * Exercises the ring buffer on a single thread, then sample clamping and flush-to-zero. Where
 * frames are written, their values are numbered, so lost, repeated or reordered samples show up
 * when the output is compared. Most rings sit in an owning pointer, which frees them even when an
 * ASSERT leaves the test early.
 */
#include "Ostrel/realtime/rt.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace {

struct RingDeleter {
    void operator()(rt_ring* r) const { rt_ring_free(r); }
};
using Ring = std::unique_ptr<rt_ring, RingDeleter>;

// A refused request gives an empty Ring, and unique_ptr skips its deleter for null.
Ring makeRing(uint32_t frames, uint32_t channels) { return Ring(rt_ring_create(frames, channels)); }

// Frame i carries (i, -i) so order and channel placement are both visible.
std::vector<float> stereoRamp(uint32_t first, uint32_t count) {
    // Widened before doubling, so a large count can't wrap in 32 bits.
    std::vector<float> v(size_t{count} * 2);
    for (uint32_t i = 0; i < count; ++i) {
        v[2 * i] = static_cast<float>(first + i);
        v[2 * i + 1] = -static_cast<float>(first + i);
    }
    return v;
}

TEST(RingCreate, RoundsCapacityUpToPowerOfTwo) {
    struct Case { uint32_t request; uint32_t capacity; };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{5, 8}, Case{32768, 32768}, Case{32769, 65536}}) {
        Ring r = makeRing(c.request, 2);
        ASSERT_NE(r, nullptr) << c.request;
        EXPECT_EQ(rt_ring_capacity(r.get()), c.capacity) << c.request;
        EXPECT_EQ(rt_ring_channels(r.get()), 2u);
        EXPECT_EQ(rt_ring_readable(r.get()), 0u);
    }
}

TEST(RingCreate, RefusesZeroAndOversizedRequests) {
    EXPECT_EQ(rt_ring_create(0, 2), nullptr);
    EXPECT_EQ(rt_ring_create(16, 0), nullptr);
    // No 32-bit power of two covers these; must return promptly, not loop.
    EXPECT_EQ(rt_ring_create((1u << 31) + 1, 1), nullptr);
    EXPECT_EQ(rt_ring_create(0xFFFFFFFFu, 1), nullptr);
    rt_ring_free(nullptr);
}

TEST(Ring, EmptyReadLeavesDestinationUntouched) {
    Ring r = makeRing(8, 2);
    std::vector<float> dst(4, 7.0f);
    EXPECT_EQ(rt_ring_read(r.get(), dst.data(), 2), 0u);
    EXPECT_EQ(dst, std::vector<float>(4, 7.0f));
}

TEST(Ring, OverfullWriteKeepsOldestAndCountsOnePerCall) {
    Ring r = makeRing(16, 2);
    const auto src = stereoRamp(0, 26);
    EXPECT_EQ(rt_ring_write(r.get(), src.data(), 26), 16u);
    EXPECT_EQ(rt_ring_overflows(r.get()), 1u);
    // The ring is full, so nothing fits, yet the call still counts as one overflow, just like the
    // earlier call that lost ten frames.
    EXPECT_EQ(rt_ring_write(r.get(), src.data(), 1), 0u);
    EXPECT_EQ(rt_ring_overflows(r.get()), 2u);
    EXPECT_EQ(rt_ring_write(r.get(), src.data(), 0), 0u);
    EXPECT_EQ(rt_ring_overflows(r.get()), 2u) << "a zero-frame write never counts";

    std::vector<float> dst(32);
    EXPECT_EQ(rt_ring_read(r.get(), dst.data(), 16), 16u);
    EXPECT_EQ(dst, stereoRamp(0, 16));
}

TEST(Ring, WrapAroundReadsBackInOrder) {
    Ring r = makeRing(8, 2);
    std::vector<float> dst(16);
    auto a = stereoRamp(0, 6);
    ASSERT_EQ(rt_ring_write(r.get(), a.data(), 6), 6u);
    ASSERT_EQ(rt_ring_read(r.get(), dst.data(), 5), 5u);
    auto b = stereoRamp(6, 7);  // storage positions 6,7,0..4
    ASSERT_EQ(rt_ring_write(r.get(), b.data(), 7), 7u);
    // Frame 5 was left over from the first write; with seven new frames the ring is exactly full.
    EXPECT_EQ(rt_ring_readable(r.get()), 8u);
    ASSERT_EQ(rt_ring_read(r.get(), dst.data(), 8), 8u);
    EXPECT_EQ(dst, stereoRamp(5, 8));
}

TEST(Ring, DiscardToKeepsNewest) {
    Ring r = makeRing(16, 2);
    auto src = stereoRamp(0, 12);
    rt_ring_write(r.get(), src.data(), 12);
    rt_ring_discard_to(r.get(), 12);
    EXPECT_EQ(rt_ring_readable(r.get()), 12u);
    // A target above the current fill changes nothing.
    rt_ring_discard_to(r.get(), 20);
    EXPECT_EQ(rt_ring_readable(r.get()), 12u);
    // Drops the 12 - 5 = 7 oldest frames, so reading resumes at frame 7.
    rt_ring_discard_to(r.get(), 5);
    EXPECT_EQ(rt_ring_readable(r.get()), 5u);
    std::vector<float> dst(10);
    rt_ring_read(r.get(), dst.data(), 5);
    EXPECT_EQ(dst, stereoRamp(7, 5));
}

TEST(Ring, KeepsWorkingPastThirtyTwoBitIndices) {
    // Pass more than 2^32 frames through a one-frame-per-channel ring in big
    // blocks: the indices are 64-bit, their differences stay small.
    Ring r = makeRing(1u << 20, 1);
    std::vector<float> block(1u << 20);
    std::iota(block.begin(), block.end(), 0.0f);
    std::vector<float> out(1u << 20);
    // 2^32 / 2^20 = 4096 passes bring the indices to 2^32, and two more run beyond it.
    const uint64_t passes = ((uint64_t{1} << 32) >> 20) + 2;
    for (uint64_t p = 0; p < passes; ++p) {
        // Two half blocks fill the ring to the last frame and the read empties it, so no pass may
        // count an overflow.
        ASSERT_EQ(rt_ring_write(r.get(), block.data(), 1u << 19), 1u << 19);
        ASSERT_EQ(rt_ring_write(r.get(), block.data() + (1u << 19), 1u << 19), 1u << 19);
        ASSERT_EQ(rt_ring_readable(r.get()), 1u << 20);
        ASSERT_EQ(rt_ring_read(r.get(), out.data(), 1u << 20), 1u << 20);
    }
    EXPECT_EQ(out, block);
    EXPECT_EQ(rt_ring_overflows(r.get()), 0u);
}

TEST(Clamp, MapsSpecialValues) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v{std::numeric_limits<float>::quiet_NaN(), -3.0f, -1.0f, 0.5f, 2.0f, inf, -inf};
    rt_clamp_samples(v.data(), static_cast<uint32_t>(v.size()));
    EXPECT_EQ(v, (std::vector<float>{0.0f, -1.0f, -1.0f, 0.5f, 1.0f, 1.0f, -1.0f}));
    // 0.0f == -0.0f holds, so the comparison above can't tell the sign of zero.
    EXPECT_FALSE(std::signbit(v[0])) << "NaN becomes +0";
}

TEST(FlushToZero, FlushesDenormalsOnThisThread) {
    rt_enable_flush_to_zero();
    // Enabling twice must leave the mode on.
    rt_enable_flush_to_zero();
    EXPECT_TRUE(rt_flush_to_zero_enabled());
    // volatile keeps the compiler from folding the product, which would bypass the processor mode.
    // Half the smallest normal float is denormal, so it is nonzero unless flushed.
    volatile float tiny = std::numeric_limits<float>::min();
    volatile float half = 0.5f;
    const float product = tiny * half;
    EXPECT_EQ(product, 0.0f);
}

}  // namespace
