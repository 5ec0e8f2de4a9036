// A source callback and an output callback on their own threads, sharing
// only the tap's ring and the slot table, while the main thread observes
// and changes live controls.
#include "Ostrel/render/FeedSlots.hpp"
#include "RenderHarness.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ostrel {
namespace {

constexpr int kChannels = 2;
constexpr long kTotalFrames = 200000;

TEST(TapThreads, SequenceArrivesInOrderWithoutTornFrames) {
    FeedSlots feeds;
    NodeID output;
    auto tap = std::make_shared<LinkTap>(kChannels, 512);
    feeds.attach(output, tap);
    std::atomic<bool> done{false};

    std::thread producer([&] {
        std::vector<float> block(128 * kChannels);
        long next = 1;
        while (next <= kTotalFrames) {
            for (int f = 0; f < 128; ++f, ++next)
                for (int c = 0; c < kChannels; ++c) block[static_cast<size_t>(f * kChannels + c)] = static_cast<float>(next);
            feeds.feed(block.data(), 128);
            std::this_thread::yield();
        }
        done.store(true, std::memory_order_release);
    });

    long last = 0, delivered = 0, reads = 0;
    bool torn = false, backwards = false;
    std::thread consumer([&] {
        std::vector<float> out(256 * kChannels);
        for (;;) {
            const bool finished = done.load(std::memory_order_acquire);
            if (!tap->read(out.data(), 256, kChannels)) {
                if (finished) break;
                std::this_thread::yield();
                continue;
            }
            ++reads;
            for (int f = 0; f < 256; ++f) {
                const float l = out[static_cast<size_t>(f * kChannels)], r = out[static_cast<size_t>(f * kChannels + 1)];
                if (l != r) torn = true;
                if (l == 0.0f) continue;  // silence after an underrun
                const long seq = static_cast<long>(l);
                if (seq <= last) backwards = true;
                last = seq;
                ++delivered;
            }
        }
    });

    // The main thread only observes the ring.
    uint32_t most = 0;
    while (!done.load(std::memory_order_acquire)) most = std::max(most, tap->bufferedFrames());
    producer.join();
    consumer.join();

    EXPECT_FALSE(torn);
    EXPECT_FALSE(backwards);
    EXPECT_GT(reads, 0);
    EXPECT_GT(delivered, 0);
    EXPECT_LE(most, LinkTap::kRingFrames);
    // Frames are lost only where the tap trimmed or the ring was full.
    if (tap->trimCount() == 0 && rt_ring_overflows(tap->ring()) == 0) {
        EXPECT_EQ(last - delivered, 0);
    }
}

TEST(TapThreads, AttachAndDetachWhileTheSourceFeeds) {
    // The main thread moves taps in and out of the slots while the source
    // callback feeds; every tap stays alive until the feeding has stopped,
    // as the engine's delayed release guarantees.
    FeedSlots feeds;
    std::vector<NodeID> outputs(40);
    std::vector<LinkTapRef> keep;
    for (size_t i = 0; i < outputs.size(); ++i) keep.push_back(std::make_shared<LinkTap>(1, 512));
    // Fill the slots before the source starts, so a source thread that runs
    // to its end before the main thread gets scheduled still feeds taps.
    for (size_t i = 0; i < FeedSlots::kSlotCount; ++i) feeds.attach(outputs[i], keep[i]);
    std::atomic<bool> done{false};
    std::thread source([&] {
        std::vector<float> block(64, 0.5f);
        for (int i = 0; i < 20000; ++i) feeds.feed(block.data(), 64);
        done.store(true);
    });
    size_t round = FeedSlots::kSlotCount;
    while (!done.load()) {
        const size_t i = round % outputs.size();
        if (feeds.slotOf(outputs[i])) feeds.detach(outputs[i]);
        else feeds.attach(outputs[i], keep[i]);
        ++round;
    }
    source.join();
    EXPECT_LE(feeds.assignments().size(), FeedSlots::kSlotCount);
    uint64_t fed = 0;
    for (const auto& tap : keep) fed += tap->bufferedFrames();
    EXPECT_GT(fed, 0u);
}

TEST(RendererThreads, RendersWhileTheMainThreadEditsControls) {
    testing::Patch patch;
    auto s = patch.source(1, true), g = patch.processor(10, ProcessorSettings::Gain{-3});
    auto lim = patch.processor(20, ProcessorSettings::defaultLimiter()), out = patch.output(99);
    auto c1 = patch.cable(s, g);
    patch.cable(g, lim), patch.cable(lim, out);
    auto renderer = patch.render(out, kChannels, 512);
    std::atomic<bool> stop{false};

    std::thread audio([&] {
        testing::ScriptedReader reader(kChannels);
        reader.constant(s, 0.5f);
        std::vector<float> buffer(512 * kChannels);
        for (int i = 0; i < 2000; ++i) renderer->render(buffer.data(), 512, reader);
        stop.store(true);
    });
    int edits = 0;
    while (!stop.load()) {
        patch.strips[s]->set(edits % 2 ? -6 : 0, edits % 3 == 0);
        patch.links[c1]->set(-1.5, edits % 5 == 0);
        updateLiveParams(*patch.live[g], ProcessorSettings::Gain{edits % 2 ? -12.0 : 0.0});
        patch.meters[out]->take();
        ++edits;
        std::this_thread::yield();
    }
    audio.join();
    EXPECT_GT(edits, 0);
}

}  // namespace
}  // namespace ostrel
