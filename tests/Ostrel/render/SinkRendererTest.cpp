/*
 * Checks how a renderer plans its work and what it does with the audio of one chunk. The plan
 * cases build a patch, render nothing, and compare the order of stages and sources that follows
 * from walking the cables back from the sink. The other tests drive scripted sources through the
 * renderer and look at the output, the meters and the reader's call log. They cover splitting into
 * chunks, silent sources, the input limiter, clamping and non-finite samples. Node numbers matter
 * throughout, because inputs are visited in id order.
 */
#include "RenderHarness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace ostrel {
namespace {

using testing::orderedID;
using testing::Patch;
using testing::renderChunk;
using testing::ScriptedReader;

// Reads back the last byte of the id, so it recovers the number given to orderedID only for values
// below 256.
std::vector<int> orders(const std::vector<NodeID>& ids) {
    std::vector<int> out;
    for (const auto& id : ids) out.push_back(id.raw.bytes()[15]);
    return out;
}

// --- plan -------------------------------------------------------------------

struct PlanCase {
    const char* name;
    // Runs against an empty patch and adds cards and cables to it. The two lists that follow are
    // the expected plan for the sink it returns.
    std::function<NodeID(Patch&)> build;  // returns the sink
    std::vector<int> stages;              // by ordered id
    std::vector<int> sources;
};

class RendererPlan : public ::testing::TestWithParam<PlanCase> {};

// Nothing is rendered here: the plan is complete as soon as the renderer has been constructed.
TEST_P(RendererPlan, OrdersStagesAndSources) {
    Patch patch;
    const NodeID sink = GetParam().build(patch);
    auto renderer = patch.render(sink);
    EXPECT_EQ(orders(renderer->stageNodes()), GetParam().stages);
    EXPECT_EQ(orders(renderer->sourceNodes()), GetParam().sources);
}

const PlanCase planCases[] = {
    // A -> B -> sink and C -> sink: the sink's inputs in UUID order decide
    // which branch comes first; A always precedes B.
    {"chainsBranchBFirst",
     [](Patch& p) {
         // The sink's inputs are cards 20 and 30. Card 20 is visited first and pulls in its own
         // input 10, so the order is 10, 20 and then 30.
         auto s = p.source(1), a = p.processor(10), b = p.processor(20), c = p.processor(30), out = p.output(99);
         p.cable(s, a), p.cable(a, b), p.cable(b, out), p.cable(s, c), p.cable(c, out);
         return out;
     },
     {10, 20, 30},
     {1}},
    {"chainsBranchCFirst",
     [](Patch& p) {
         // Only b's number differs from the case before. Card 30 now sorts ahead of 40 at the
         // sink, so its branch comes first and 10 is placed just before 40.
         auto s = p.source(1), a = p.processor(10), b = p.processor(40), c = p.processor(30), out = p.output(99);
         p.cable(s, a), p.cable(a, b), p.cable(b, out), p.cable(s, c), p.cable(c, out);
         return out;
     },
     {30, 10, 40},
     {1}},
    // S -> A -> {B, C} -> D -> sink: A once, before both branches; D last.
    {"diamond",
     [](Patch& p) {
         // Card 40 reaches 10 through both 20 and 30, yet 10 appears once, at the place where the
         // first branch needs it.
         auto s = p.source(1), a = p.processor(10), b = p.processor(20), c = p.processor(30), d = p.processor(40);
         auto out = p.output(99);
         p.cable(s, a), p.cable(a, b), p.cable(a, c), p.cable(b, d), p.cable(c, d), p.cable(d, out);
         return out;
     },
     {10, 20, 30, 40},
     {1}},
    {"diamondMirrored",
     [](Patch& p) {
         // Here b is 35 and sorts after c at 30, so the two branches swap places while 10 stays
         // first and 40 last.
         auto s = p.source(1), a = p.processor(10), b = p.processor(35), c = p.processor(30), d = p.processor(40);
         auto out = p.output(99);
         p.cable(s, a), p.cable(a, b), p.cable(a, c), p.cable(b, d), p.cable(c, d), p.cable(d, out);
         return out;
     },
     {10, 30, 35, 40},
     {1}},
    // P -> Q -> P with Q -> sink: the walk stops at the visited card.
    {"processorLoop",
     [](Patch& p) {
         auto s = p.source(1), pc = p.processor(10), q = p.processor(20), out = p.output(99);
         // The third cable closes the loop and needs allowFeedback. The walk goes from the sink to
         // 20, then to 10, finds 20 already visited there, and so places 10 before 20.
         p.cable(s, pc), p.cable(pc, q), p.cable(q, pc, 0, 0, false, true), p.cable(q, out);
         return out;
     },
     {10, 20},
     {1}},
    // Sources in the order of their first cable: stage 0 port 0, stage 0
    // port 1, later stages, then the sink's own cables.
    {"sourcesByFirstCable",
     [](Patch& p) {
         // The numbers are deliberately out of step with the expected order: 5 and 2 come from the
         // echo card's two ports, 3 from the mixer and 1 from the sink. The mic is also cabled to
         // the sink but keeps its first place and is not listed twice.
         auto mic = p.source(5), far = p.source(2), direct = p.source(1), late = p.source(3);
         auto echo = p.processor(10, ProcessorSettings::defaultEchoCancellation());
         auto mixer = p.processor(20);
         auto out = p.output(99);
         p.cable(mic, echo), p.cable(far, echo, 1), p.cable(echo, mixer), p.cable(late, mixer);
         p.cable(mixer, out), p.cable(direct, out), p.cable(mic, out);
         return out;
     },
     {10, 20},
     {5, 2, 3, 1}},
    // A cable from a card the graph does not hold is read like a source.
    {"missingCardIsASource",
     [](Patch& p) {
         auto s = p.source(2), out = p.output(99);
         p.cable(s, out);
         // Inserted straight into the graph's connections, because node 1 was never added as a
         // card. It has no strip, no meter and no link control, and the renderer must cope with
         // that.
         p.graph.connections.insert(Connection(orderedID(1), out));
         return out;
     },
     {},
     {1, 2}},
    // Processors that do not reach the sink are not rendered.
    {"unreachableProcessor",
     [](Patch& p) {
         // The lone card is fed by a source but leads nowhere, and card 11 below has no cables at
         // all. Neither may appear in the plan, while the source stays because it also feeds the
         // sink directly.
         auto s = p.source(1), lone = p.processor(10), out = p.output(99);
         p.cable(s, lone), p.cable(s, out);
         p.processor(11);
         return out;
     },
     {},
     {1}},
};

INSTANTIATE_TEST_SUITE_P(Patches, RendererPlan, ::testing::ValuesIn(planCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(SinkRenderer, LoopCableCarriesNoAudio) {
    Patch patch;
    auto s = patch.source(1), p = patch.processor(10, ProcessorSettings::Gain{-6}),
         q = patch.processor(20, ProcessorSettings::Gain{-6}), out = patch.output(99);
    // The third cable runs from q back to p and is allowed as feedback.
    patch.cable(s, p), patch.cable(p, q), patch.cable(q, p, 0, 0, false, true), patch.cable(q, out);
    auto renderer = patch.render(out, 1);
    ScriptedReader reader(1);
    reader.constant(s, 0.5f);
    // Several chunks are needed, since a loop that carried audio over from the previous chunk
    // would first show in the second one. The expected level is 0.5 * 0.501 * 0.501, about 0.126,
    // in all three.
    for (int chunk = 0; chunk < 3; ++chunk) {
        auto o = renderChunk(*renderer, reader, 64);
        // Through P and Q once each; a Q -> P path would add to it.
        const float once = 0.5f * std::pow(10.0f, -6.0f / 20) * std::pow(10.0f, -6.0f / 20);
        for (float v : o) ASSERT_NEAR(v, once, 1e-5f);
    }
}

TEST(SinkRenderer, ReferenceInputsOnlyForDualKinds) {
    // A port-1 cable into a gain card is not part of its mix.
    Patch patch;
    auto a = patch.source(1), b = patch.source(2), g = patch.processor(10, ProcessorSettings::Gain{0});
    auto out = patch.output(99);
    patch.cable(a, g), patch.cable(g, out);
    // Inserted directly into the graph, so this cable has no entry in links.
    patch.graph.connections.insert(Connection(b, g, 1));
    auto renderer = patch.render(out, 1);
    // The source behind the ignored cable is left out of the plan as well, so it is not read at
    // all.
    EXPECT_EQ(orders(renderer->sourceNodes()), (std::vector<int>{1}));
    ScriptedReader reader(1);
    reader.constant(a, 0.25f);
    reader.constant(b, 0.5f);
    auto o = renderChunk(*renderer, reader, 16);
    // Mixing in the second source would give 0.75, so an exact 0.25 shows that the port-1 cable
    // was left out.
    for (float v : o) EXPECT_EQ(v, 0.25f);
}

// --- chunking -----------------------------------------------------------------

struct ChunkCase {
    int frames, maxFrames;
    // Expected frame counts of the reader calls, in order. With one source there is one read per
    // chunk.
    std::vector<int> chunks;
};

class RendererChunking : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(RendererChunking, SplitsIntoMaxFrameChunks) {
    const auto& c = GetParam();
    Patch patch;
    auto s = patch.source(1), out = patch.output(99);
    patch.cable(s, out);
    auto renderer = patch.render(out, 2, c.maxFrames);
    ScriptedReader reader(2);
    // The left channel climbs from 0 to 0.999 and restarts every 1000 frames, and the right is its
    // negation. A chunk written to the wrong place or a swapped channel therefore changes the
    // values.
    reader.play(s, [](int64_t frame, int ch) { return static_cast<float>(frame % 1000) * 1e-3f * (ch ? -1 : 1); });
    // There is room for at least one frame, so the zero-frame case still has a sample to inspect.
    // The fill of 3 is outside the clamped range and cannot come from the renderer.
    std::vector<float> output(static_cast<size_t>(std::max(c.frames, 1) * 2), 3.0f);
    renderer->renderChunked(output.data(), c.frames, reader);

    std::vector<int> chunks;
    for (const auto& call : reader.calls) chunks.push_back(call.second);
    // For 10000 frames at most 4096 at a time, the reads are 4096, 4096 and the remaining 1808.
    // Zero frames must cause no read at all.
    EXPECT_EQ(chunks, c.chunks);
    // Every chunk lands at its place in the output.
    for (int f = 0; f < c.frames; ++f) {
        ASSERT_FLOAT_EQ(output[static_cast<size_t>(2 * f)], static_cast<float>(f % 1000) * 1e-3f) << f;
        ASSERT_FLOAT_EQ(output[static_cast<size_t>(2 * f + 1)], -static_cast<float>(f % 1000) * 1e-3f) << f;
    }
    // With nothing to render the buffer has to stay untouched.
    if (c.frames == 0) {
        EXPECT_EQ(output[0], 3.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererChunking,
                         ::testing::Values(ChunkCase{10000, 4096, {4096, 4096, 1808}}, ChunkCase{0, 4096, {}},
                                           ChunkCase{4096, 4096, {4096}}, ChunkCase{512, 4096, {512}},
                                           ChunkCase{7, 3, {3, 3, 1}}));

TEST(SinkRenderer, RenderOfMoreThanMaxFramesChunksToo) {
    Patch patch;
    auto s = patch.source(1), out = patch.output(99);
    patch.cable(s, out);
    auto renderer = patch.render(out, 1, 100);
    ScriptedReader reader(1);
    reader.constant(s, 0.5f);
    std::vector<float> output(250, 0.0f);
    // Calls render directly, not renderChunked, with more frames than the limit of 100. It has to
    // split the request into 100, 100 and 50 by itself and still fill the whole buffer.
    renderer->render(output.data(), 250, reader);
    ASSERT_EQ(reader.calls.size(), 3u);
    EXPECT_EQ(reader.calls[2].second, 50);
    for (float v : output) ASSERT_EQ(v, 0.5f);
}

// --- sources ------------------------------------------------------------------

TEST(SinkRenderer, SilentSourceAddsNothingAndLeavesItsMeter) {
    Patch patch;
    auto live = patch.source(1), idle = patch.source(2), out = patch.output(99);
    patch.cable(live, out), patch.cable(idle, out, 0, -6);
    auto renderer = patch.render(out, 2);
    // The second source is not scripted, so the reader returns false for it and leaves the buffer
    // as it was.
    ScriptedReader reader(2);
    reader.constant(live, 0.25f);
    auto o = renderChunk(*renderer, reader, 32);
    for (float v : o) EXPECT_EQ(v, 0.25f);
    // The index follows the order of sourceNodes, which here is the order of the ids: 0 is the
    // live source and 1 the idle one.
    EXPECT_TRUE(renderer->sourceActive(0));
    EXPECT_FALSE(renderer->sourceActive(1));
    EXPECT_EQ(patch.meters[idle]->take(), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(patch.meters[live]->take(), std::make_pair(0.25f, 0.25f));

    // Once it delivers, its cable is heard at its own gain from the start.
    reader.constant(idle, 0.5f);
    // From the first sample the level is 0.25 + 0.5 * 0.501, about 0.501. A source that begins to
    // deliver does not make its cable fade in.
    o = renderChunk(*renderer, reader, 32);
    for (float v : o) EXPECT_NEAR(v, 0.25f + 0.5f * std::pow(10.0f, -6.0f / 20), 1e-6f);
}

TEST(SinkRenderer, InputLimiterRunsOncePerChunkForEveryConsumer) {
    Patch patch;
    auto s = patch.source(1, /*inputLimiter=*/true), a = patch.processor(10), b = patch.processor(20);
    auto out = patch.output(99);
    // The source reaches the sink over two mixers at half level each, so the sum equals the
    // limited source itself. That lets the output be compared directly with the limiter's ceiling.
    patch.cable(s, a), patch.cable(s, b), patch.cable(a, out, 0, -6.0206), patch.cable(b, out, 0, -6.0206);
    auto renderer = patch.render(out, 1, 4096, 48000);
    ASSERT_TRUE(renderer->hasInputLimiter(0));
    ScriptedReader reader(1);
    reader.constant(s, 1.0f);
    auto first = renderChunk(*renderer, reader, 256);
    // One look-ahead of delay (72 frames at 48 kHz), not two.
    for (int f = 0; f < 72; ++f) ASSERT_EQ(first[static_cast<size_t>(f)], 0.0f) << f;
    // Sound starts at frame 72 exactly. Running the limiter again for the second consumer would
    // change this delay or the level.
    EXPECT_GT(first[72], 0.0f);
    // The first chunk is left out of the ceiling check, and four more are held to it with a small
    // rounding allowance. After them the output is expected to have settled close to the ceiling.
    for (int chunk = 0; chunk < 4; ++chunk) {
        auto o = renderChunk(*renderer, reader, 256);
        for (float v : o) ASSERT_LE(v, 0.8912509f * 1.0001f);
    }
    auto o = renderChunk(*renderer, reader, 256);
    EXPECT_NEAR(o.back(), 0.8912509f, 1e-3f);
    // The meter sees the source after its limiter.
    patch.meters[s]->take();
    renderChunk(*renderer, reader, 256);
    EXPECT_NEAR(patch.meters[s]->take().first, 0.8912509f, 1e-3f);
}

TEST(SinkRenderer, OutputIsClampedAfterItsMeter) {
    Patch patch;
    auto a = patch.source(1), b = patch.source(2), out = patch.output(99);
    patch.cable(a, out), patch.cable(b, out);
    auto renderer = patch.render(out, 2);
    ScriptedReader reader(2);
    reader.play(a, [](int64_t f, int) { return f == 1 ? -0.9f : 0.8f; });
    reader.play(b, [](int64_t f, int) { return f == 1 ? -0.9f : 0.8f; });
    auto o = renderChunk(*renderer, reader, 4);
    // Frame 1 sums to -1.8 and becomes -1, and the others sum to 1.6 and become 1, on both
    // channels.
    EXPECT_EQ(o, (std::vector<float>{1, 1, -1, -1, 1, 1, 1, 1}));
    // The meter reports 1.8, the size of the negative peak before clamping, so it shows how far
    // the mix went over.
    EXPECT_NEAR(patch.meters[out]->take().first, 1.8f, 1e-6f);
}

// --- non-finite samples --------------------------------------------------------

TEST(SinkRenderer, StageThatOverflowsIsScrubbedBeforeItsMeterAndConsumers) {
    // Two gains at the top of the float range turn the second card's
    // output into infinities.
    Patch patch;
    auto s = patch.source(1), big = patch.processor(10, ProcessorSettings::Gain{1000}),
         huge = patch.processor(15, ProcessorSettings::Gain{1000}),
         comp = patch.processor(20, ProcessorSettings::defaultCompressor()), out = patch.output(99);
    patch.cable(s, big), patch.cable(big, huge), patch.cable(huge, comp), patch.cable(comp, out);
    // A second, direct path at half level gives a known 0.2 * 0.5 = 0.1 at the sink, against which
    // anything leaking from the overloaded chain would be seen.
    patch.cable(s, out, 0, -6.0206);
    // No maker is passed, so this test runs without spies. The compressor sits after the overflow,
    // where a non-finite input could spoil its later output.
    auto renderer = patch.render(out, 1);
    ScriptedReader reader(1);
    reader.constant(s, 0.2f);
    // Repeating the chunk shows that the overflow leaves no lasting trace in the processors
    // downstream.
    for (int chunk = 0; chunk < 3; ++chunk) {
        auto o = renderChunk(*renderer, reader, 64);
        for (float v : o) ASSERT_NEAR(v, 0.1f, 1e-4f) << "only the direct cable is heard";
        // Taken after each chunk, so the finite check applies to every chunk separately.
        auto [left, right] = patch.meters[huge]->take();
        EXPECT_TRUE(std::isfinite(left));
        EXPECT_TRUE(std::isfinite(right));
    }
}

}  // namespace
}  // namespace ostrel
