// Sources fed through their feed slots into link taps, read by a renderer,
// all on one thread in lock step: the delay the output shows is the one the
// taps' priming promises.
#include "Ostrel/render/FeedSlots.hpp"
#include "RenderHarness.hpp"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::Patch;

TEST(RenderThroughTaps, OutputLagsByThePrimingThresholdLessOneChunk) {
    constexpr int kChunk = 256;
    Patch patch;
    auto mono = patch.source(1), six = patch.source(2), out = patch.output(99);
    patch.cable(mono, out), patch.cable(six, out, 0, -6.0206);
    auto renderer = patch.render(out, 2, kChunk);

    std::map<NodeID, std::unique_ptr<FeedSlots>> feeds;
    std::map<NodeID, LinkTapRef> taps;
    const std::map<NodeID, int> channels{{mono, 1}, {six, 6}};
    for (const auto& source : renderer->sourceNodes()) {
        taps[source] = std::make_shared<LinkTap>(channels.at(source), 512);
        feeds[source] = std::make_unique<FeedSlots>();
        feeds[source]->attach(out, taps[source]);
    }
    auto read = [&](const NodeID& node, float* buffer, int frames) {
        auto it = taps.find(node);
        return it != taps.end() && it->second->read(buffer, frames, renderer->channels());
    };

    // Frame t of the mono source carries t * 1e-5; the six-channel source
    // carries the same on channel 0, its negation on channel 1 and 0.9 on
    // channels 2 to 5, which the stereo output drops.
    std::vector<float> output(kChunk * 2);
    std::vector<float> monoBlock(kChunk), sixBlock(kChunk * 6);
    for (int cycle = 0; cycle < 12; ++cycle) {
        for (int f = 0; f < kChunk; ++f) {
            const float v = static_cast<float>(cycle * kChunk + f) * 1e-5f;
            monoBlock[static_cast<size_t>(f)] = v;
            for (int c = 0; c < 6; ++c) sixBlock[static_cast<size_t>(f * 6 + c)] = c == 0 ? v : c == 1 ? -v : 0.9f;
        }
        feeds[mono]->feed(monoBlock.data(), kChunk);
        feeds[six]->feed(sixBlock.data(), kChunk);
        renderer->render(output.data(), kChunk, read);

        if (cycle == 0) {
            for (float v : output) ASSERT_EQ(v, 0.0f) << "both taps are still priming";
            continue;
        }
        for (int f = 0; f < kChunk; ++f) {
            const float delayed = static_cast<float>((cycle - 1) * kChunk + f) * 1e-5f;
            ASSERT_NEAR(output[static_cast<size_t>(2 * f)], delayed * 1.5f, 1e-6f) << cycle << ":" << f;
            ASSERT_NEAR(output[static_cast<size_t>(2 * f + 1)], delayed * 0.5f, 1e-6f) << cycle << ":" << f;
        }
        for (const auto& [node, tap] : taps) ASSERT_EQ(tap->bufferedFrames(), static_cast<uint32_t>(kChunk));
    }
}

}  // namespace
}  // namespace ostrel
