/*
 * Checks FeedSlots, which gives each output's tap one of 32 slots and feeds the same input to all
 * attached taps. attach and detach change the assignments and the slot table together, and feed
 * writes to the rings found in that table. The tests therefore look at both sides: the slot
 * reported for an output, and the ring pointer or the frames that reached its tap.
 */
#include "Ostrel/render/FeedSlots.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

LinkTapRef newTap(int channels = 1) { return std::make_shared<LinkTap>(channels, 512); }

TEST(FeedSlots, AttachesInSlotOrderAndIgnoresTheThirtyThird) {
    FeedSlots feeds;
    // Relies on default-constructed NodeIDs being distinct; equal ones would share a slot.
    std::vector<NodeID> outputs(33);
    std::vector<LinkTapRef> taps;
    for (int i = 0; i < 33; ++i) {
        taps.push_back(newTap());
        // attach returns the tap it replaced, so null comes back for a free slot and also for the
        // ignored 33rd. Only slotOf tells the two apart.
        EXPECT_EQ(feeds.attach(outputs[static_cast<size_t>(i)], taps.back()), nullptr);
    }
    for (uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(feeds.slotOf(outputs[i]), i);
        EXPECT_EQ(rt_slots_load(feeds.table(), i), taps[i]->ring());
    }
    EXPECT_EQ(feeds.slotOf(outputs[32]), std::nullopt);
    EXPECT_EQ(feeds.assignments().size(), 32u);

    // The 33rd output's tap is never fed.
    const float frame = 0.5f;
    feeds.feed(&frame, 1);
    EXPECT_EQ(taps[31]->bufferedFrames(), 1u);
    EXPECT_EQ(taps[32]->bufferedFrames(), 0u);
}

TEST(FeedSlots, ReusesTheLowestFreedSlot) {
    FeedSlots feeds;
    std::vector<NodeID> outputs(6);
    for (auto& o : outputs) feeds.attach(o, newTap());
    // The removed tap is handed back, so the caller decides how long it lives on.
    auto detached = feeds.detach(outputs[3]);
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(rt_slots_load(feeds.table(), 3), nullptr);

    NodeID late;
    auto tap = newTap();
    EXPECT_EQ(feeds.attach(late, tap), nullptr);
    // Slots 0 to 5 were taken and 3 was freed, so the newcomer gets 3 and not 6.
    EXPECT_EQ(feeds.slotOf(late), 3u);
    EXPECT_EQ(rt_slots_load(feeds.table(), 3), tap->ring());
}

TEST(FeedSlots, SecondTapForAnOutputReplacesTheFirstInItsSlot) {
    FeedSlots feeds;
    NodeID first, output;
    feeds.attach(first, newTap());
    auto old = newTap();
    feeds.attach(output, old);
    auto replacement = newTap();
    // The old tap comes back to the caller, and the output keeps slot 1.
    EXPECT_EQ(feeds.attach(output, replacement), old);
    EXPECT_EQ(feeds.slotOf(output), 1u);
    EXPECT_EQ(feeds.assignments().size(), 2u);

    const float frame = 1.0f;
    feeds.feed(&frame, 1);
    EXPECT_EQ(old->bufferedFrames(), 0u);
    EXPECT_EQ(replacement->bufferedFrames(), 1u);
}

TEST(FeedSlots, DetachOfAnUnknownOutputChangesNothing) {
    FeedSlots feeds;
    NodeID output, stranger;
    auto tap = newTap();
    feeds.attach(output, tap);
    EXPECT_EQ(feeds.detach(stranger), nullptr);
    EXPECT_EQ(feeds.slotOf(output), 0u);
    EXPECT_EQ(feeds.detach(output), tap);
    EXPECT_TRUE(feeds.assignments().empty());
    // Attaching null to an output without a tap must not use up a slot.
    EXPECT_EQ(feeds.attach(output, nullptr), nullptr);
    EXPECT_TRUE(feeds.assignments().empty());
}

TEST(FeedSlots, AFullRingLosesOnlyItsOwnNewestFrames) {
    FeedSlots feeds;
    NodeID full, open;
    auto fullTap = newTap(), openTap = newTap();
    feeds.attach(full, fullTap);
    feeds.attach(open, openTap);
    std::vector<float> block(LinkTap::kRingFrames - 2, 0.25f);
    // Written straight to one ring, past feed, so the other tap stays empty. Two frames of room
    // are left.
    rt_ring_write(fullTap->ring(), block.data(), static_cast<uint32_t>(block.size()));

    const float input[] = {1, 2, 3, 4};
    feeds.feed(input, 4);
    EXPECT_EQ(fullTap->bufferedFrames(), LinkTap::kRingFrames);
    // Two of the four frames fit and two are lost, yet the counter reads 1: it counts the short
    // write, not the frames.
    EXPECT_EQ(rt_ring_overflows(fullTap->ring()), 1u);
    EXPECT_EQ(openTap->bufferedFrames(), 4u);
    EXPECT_EQ(rt_ring_overflows(openTap->ring()), 0u);
}

}  // namespace
}  // namespace ostrel
