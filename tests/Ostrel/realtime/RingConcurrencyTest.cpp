// Producer and consumer on their own threads, with sequence-numbered frames:
// every frame that arrives arrives whole, in order, and nothing is invented.
#include "Ostrel/realtime/rt.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Writes of up to 37 frames and reads of up to 64 share a ring of 256. As 37 doesn't divide 256,
// blocks keep straddling the wrap point at different places.
TEST(RingConcurrency, SequenceSurvivesProducerConsumerRace) {
    constexpr uint32_t kChannels = 3;
    constexpr uint64_t kFrames = 400000;
    rt_ring* ring = rt_ring_create(256, kChannels);
    ASSERT_NE(ring, nullptr);

    std::atomic<bool> done{false};
    // A plain integer is enough: only the producer changes it, and it is read after join.
    uint64_t dropped = 0;
    std::thread producer([&] {
        std::vector<float> block(37 * kChannels);
        uint64_t next = 0;
        while (next < kFrames) {
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(37, kFrames - next));
            // Values stay below 2^20, where a float still holds quarters exactly, so the consumer
            // can compare with !=. Frame 5 on channel 2 carries 5.5.
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t c = 0; c < kChannels; ++c)
                    block[i * kChannels + c] = static_cast<float>((next + i) % 1000000) + 0.25f * c;
            // What doesn't fit is dropped, like a source that outruns its
            // consumer; resend from the first dropped frame to keep the
            // sequence dense.
            const uint32_t written = rt_ring_write(ring, block.data(), n);
            // Counts short calls, not lost frames, to match the ring's own counter.
            if (written < n) ++dropped;
            next += written;
            if (written == 0) std::this_thread::yield();
        }
        done.store(true, std::memory_order_release);
    });

    uint64_t expected = 0;
    bool ordered = true;
    std::vector<float> out(64 * kChannels);
    while (expected < kFrames) {
        rt_ring_readable(ring);
        const uint32_t got = rt_ring_read(ring, out.data(), 64);
        for (uint32_t i = 0; i < got && ordered; ++i) {
            for (uint32_t c = 0; c < kChannels; ++c) {
                const float want = static_cast<float>((expected + i) % 1000000) + 0.25f * c;
                if (out[i * kChannels + c] != want) ordered = false;
            }
        }
        expected += got;
        if (got == 0) {
            // done must be read before the fill level. Once it is seen, no write can follow, so
            // empty is final; the other way round, a last block could slip in between.
            if (done.load(std::memory_order_acquire) && rt_ring_readable(ring) == 0) break;
            std::this_thread::yield();
        }
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(expected, kFrames);
    EXPECT_EQ(rt_ring_overflows(ring), dropped);
    rt_ring_free(ring);
}

TEST(CellConcurrency, ConcurrentMaxKeepsLargest) {
    rt_cell* cell = rt_cell_create(0);
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 4; ++t) {
        threads.emplace_back([cell, t] {
            for (uint32_t i = 0; i < 20000; ++i) rt_cell_max(cell, i * 4 + t);
        });
    }
    for (auto& th : threads) th.join();
    // The last round of thread 3 gives the maximum, 79999.
    EXPECT_EQ(rt_cell_load(cell), 19999u * 4 + 3);
    rt_cell_free(cell);
}

}  // namespace
