/*
 * Checks LinkTap, a ring buffer between a source that writes frames and an output that reads them
 * in chunks. A tap first primes: reads deliver nothing until enough frames are buffered. After
 * that each read takes the next frames, fills a shortage with silence and primes again, or drops
 * old frames when too many have piled up. The fixture writes numbered frames, so a lost, repeated
 * or reordered frame shows up as a wrong number.
 */
#include "Ostrel/render/LinkTap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ostrel {
namespace {

// Writes frames carrying their sequence number (1, 2, 3, ...) in every
// channel, the way a source callback would, and reads them back.
class TapFixture : public ::testing::Test {
protected:
    // channels must match the tap, since produce and consume size their blocks by it. next is not
    // reset, so call this once, before any produce.
    void make(int sourceChannels, int targetFrames) {
        tap = std::make_unique<LinkTap>(sourceChannels, targetFrames);
        channels = sourceChannels;
    }
    // Numbers are stored as floats, which are exact up to 2^24 = 16777216; the longest test here
    // writes 1680000 frames.
    void produce(int frames) {
        std::vector<float> block(static_cast<size_t>(frames * channels));
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c) block[static_cast<size_t>(f * channels + c)] = static_cast<float>(next + f);
        next += frames;
        rt_ring_write(tap->ring(), block.data(), static_cast<uint32_t>(frames));
    }
    // Reads one chunk into a mono view (first channel of each frame).
    std::vector<float> consume(int frames, bool& delivered) {
        // -7 marks samples that read did not touch, which 0 could not do because silence is 0 as
        // well.
        std::vector<float> out(static_cast<size_t>(frames * channels), -7.0f);
        delivered = tap->read(out.data(), frames, channels);
        std::vector<float> firsts;
        for (int f = 0; f < frames; ++f) firsts.push_back(out[static_cast<size_t>(f * channels)]);
        return firsts;
    }

    std::unique_ptr<LinkTap> tap;
    int channels = 1;
    // Number of the next frame to be written; the newest one in the ring is next - 1.
    long next = 1;
};

TEST_F(TapFixture, PrimesAtTheThresholdThenDeliversSteadily) {
    make(2, 512);
    // The threshold is 512 here, so 511 frames are one too few.
    produce(511);
    bool delivered = true;
    auto out = consume(256, delivered);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(out[0], -7.0f) << "dst must stay untouched while priming";
    EXPECT_EQ(tap->bufferedFrames(), 511u) << "priming consumes nothing";
    EXPECT_FALSE(tap->primed());

    produce(1);
    out = consume(256, delivered);
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(tap->primed());
    for (int f = 0; f < 256; ++f) ASSERT_EQ(out[static_cast<size_t>(f)], static_cast<float>(f + 1));

    // Producer and consumer at the same pace: every read delivers the next
    // 256 frames in order and the buffered amount stays put.
    for (int cycle = 0; cycle < 20; ++cycle) {
        produce(256);
        out = consume(256, delivered);
        ASSERT_TRUE(delivered);
        // The first read took frames 1 to 256, so cycle 0 starts at 257. Each cycle goes from 256
        // buffered frames to 512 and back.
        EXPECT_EQ(out[0], static_cast<float>(257 + 256 * cycle));
        EXPECT_EQ(tap->bufferedFrames(), 256u);
    }
    EXPECT_EQ(tap->underrunCount(), 0u);
    EXPECT_EQ(tap->trimCount(), 0u);
}

TEST_F(TapFixture, UnderrunDeliversTheRestAsSilenceAndPrimesAgain) {
    make(1, 512);
    produce(512);
    bool delivered = false;
    consume(256, delivered);
    // 512 - 256 - 156 = 100, so the next read of 256 comes up short.
    consume(156, delivered);  // 100 frames left
    ASSERT_EQ(tap->bufferedFrames(), 100u);

    auto out = consume(256, delivered);
    // A short read still counts as delivered; it is the cleared primed state that makes later
    // reads wait.
    EXPECT_TRUE(delivered);
    EXPECT_FALSE(tap->primed());
    EXPECT_EQ(out[0], 413.0f);
    EXPECT_EQ(out[99], 512.0f);
    for (int f = 100; f < 256; ++f) ASSERT_EQ(out[static_cast<size_t>(f)], 0.0f);
    EXPECT_EQ(tap->underrunCount(), 1u);

    // 300 frames would cover the read of 256, but the tap has to reach 512 again first. The 212
    // frames below make up the rest.
    produce(300);
    consume(256, delivered);
    EXPECT_FALSE(delivered) << "re-priming waits for the threshold again";
    produce(212);
    out = consume(256, delivered);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(out[0], 513.0f) << "nothing was lost while priming";
}

TEST_F(TapFixture, TrimsToTheNewestThresholdFrames) {
    make(1, 1024);
    produce(1024);
    bool delivered = false;
    consume(256, delivered);
    ASSERT_TRUE(delivered);
    // 768 frames are left of the first 1024, so this write brings the total to 5000.
    produce(5000 - 768);  // 5000 buffered > 4 x 1024
    ASSERT_EQ(tap->bufferedFrames(), 5000u);

    auto out = consume(256, delivered);
    ASSERT_TRUE(delivered);
    const float newest = static_cast<float>(next - 1);
    // 1024 + 4232 frames were written, so the newest is 5256 and reading resumes at 5256 - 1023 =
    // 4233.
    EXPECT_EQ(out[0], newest - 1023) << "reading starts at the oldest of the 1024 newest frames";
    EXPECT_EQ(out[255], newest - 768);
    EXPECT_EQ(tap->bufferedFrames(), 1024u - 256u);
    EXPECT_EQ(tap->trimCount(), 1u);
}

TEST_F(TapFixture, NonFiniteSamplesArriveAsZero) {
    make(2, 4);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float block[] = {nan, 0.5f, -inf, inf, 0.25f, -0.25f, 1e30f, -nan};
    rt_ring_write(tap->ring(), block, 4);
    std::vector<float> out(8, 9.0f);
    // Two reads of 2 frames, because two chunks then equal the 4 frames written. A single read of
    // 4 would need 8 frames to prime.
    ASSERT_TRUE(tap->read(out.data(), 2, 2));
    ASSERT_TRUE(tap->read(out.data() + 4, 2, 2));
    // Only NaN and the infinities become 0; a huge finite value such as 1e30 passes unchanged.
    EXPECT_EQ(out, (std::vector<float>{0, 0.5f, 0, 0, 0.25f, -0.25f, 1e30f, 0}));
}

// In these rows the threshold is the larger of the target and two chunks: 512 and 4096 give 8192.
// Trimming starts above four thresholds, or earlier where that would leave no room in the ring: 4
// x 8192 gives way to 24576.
TEST(LinkTap, ThresholdsForChunkSizes) {
    struct Case {
        int target, frames;
        uint32_t threshold, trimAbove;
    };
    const Case cases[] = {
        {512, 256, 512, 2048},      // target dominates
        {512, 512, 1024, 4096},     // two chunks dominate
        {1024, 256, 1024, 4096},
        {512, 4096, 8192, 24576},   // four thresholds would be the whole ring
        {512, 8192, 16384, 16384},  // the largest read
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "target " << c.target << " frames " << c.frames);
        EXPECT_EQ(LinkTap::thresholdFor(c.target, c.frames), c.threshold);
        EXPECT_EQ(LinkTap::trimAboveFor(c.target, c.frames), c.trimAbove);
    }
    // At every chunk size a tap can prime and can trim before its ring fills.
    for (int frames = 1; frames <= LinkTap::kTempFrames; ++frames) {
        const uint32_t threshold = LinkTap::thresholdFor(512, frames);
        const uint32_t trim = LinkTap::trimAboveFor(512, frames);
        // With the trim limit below the threshold, a tap could have to drop frames before it was
        // even primed.
        ASSERT_LE(threshold, trim);
        // Two more chunks must fit on top of the trim limit. At 8192 frames this is exact: 16384 +
        // 2 x 8192 fills the ring.
        ASSERT_LE(static_cast<uint64_t>(trim) + 2u * static_cast<uint64_t>(frames), LinkTap::kRingFrames);
    }
}

TEST_F(TapFixture, LargeChunksStillTrimSoLatencyStaysBounded) {
    // A source a little faster than the output, at 4096-frame chunks: the
    // buffered amount must be cut back long before the ring is full.
    make(2, 512);
    bool delivered = false;
    uint32_t most = 0;
    for (int cycle = 0; cycle < 400; ++cycle) {
        // Each cycle leaves 104 frames over, 41600 in 400 cycles. That is more than the ring
        // holds, so without trimming it would overflow.
        produce(4200);
        consume(4096, delivered);
        most = std::max(most, tap->bufferedFrames());
    }
    EXPECT_GT(tap->trimCount(), 0u);
    EXPECT_EQ(rt_ring_overflows(tap->ring()), 0u);
    // Measured after each read, the level can pass the trim limit by no more than one written
    // block.
    EXPECT_LE(most, LinkTap::trimAboveFor(512, 4096) + 4200u);
}

TEST_F(TapFixture, ConvertsToTheOutputLayout) {
    make(2, 2);
    const float stereo[] = {0.5f, 0.25f, -1.0f, 0.0f};
    rt_ring_write(tap->ring(), stereo, 2);
    float mono[2] = {};
    // Reading one frame at a time keeps the threshold at 2, which the two written frames just
    // meet. The first gives (0.5 + 0.25) / 2 = 0.375.
    ASSERT_TRUE(tap->read(mono, 1, 1));
    ASSERT_TRUE(tap->read(mono + 1, 1, 1));
    EXPECT_EQ(mono[0], 0.375f);
    EXPECT_EQ(mono[1], -0.5f);
}

TEST_F(TapFixture, UnderrunThroughAConversionIsSilentToo) {
    make(1, 2);
    produce(4);
    std::vector<float> stereo(8, -7.0f);
    ASSERT_TRUE(tap->read(stereo.data(), 2, 2));
    // This empties the ring exactly, which is no underrun, so the tap stays primed for the short
    // read below.
    ASSERT_TRUE(tap->read(stereo.data() + 4, 2, 2));
    stereo.assign(8, -7.0f);
    produce(1);
    ASSERT_TRUE(tap->read(stereo.data(), 4, 2));  // primed, one frame left
    // Frame 5 goes to both channels, and the other three frames must be 0 in the output layout,
    // not the -7 from before.
    EXPECT_EQ(stereo, (std::vector<float>{5, 5, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(tap->primed());
}

// GoogleTest runs the statement in a child process, so the abort on zero channels does not end the
// whole test run.
TEST(LinkTapDeathTest, NoChannelsIsFatal) {
    EXPECT_DEATH({ LinkTap tap(0, 512); }, "");
}

}  // namespace
}  // namespace ostrel
