// The renderer's side of the processor protocol, observed through stand-in
// processors: which call a stage makes, with which buffers, in which order.
#include "RenderHarness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace ostrel {
namespace {

using testing::Patch;
using testing::renderChunk;
using testing::ScriptedReader;

// One record per process call, filled on entry, before the spy alters the buffer.
struct Call {
    int tag;
    bool dual;
    float main0;       // first main sample as the processor received it
    float reference0;  // first reference sample (NaN for a single-input call)
};

// Records every call into a shared log; tagged by the card's gain setting
// so the test can tell the cards apart. Optionally writes NaN.
class SpyProcessor final : public DualInputProcessor {
public:
    // The log is held by reference and shared between spies, so it has to outlive the renderer
    // that owns them. Its order is the order of calls across all stages.
    SpyProcessor(int tag, std::vector<Call>& log, bool emitNaN) : tag_(tag), log_(log), emitNaN_(emitNaN) {}
    // Gain cards are expected to arrive here even though the spy also offers the two-input call,
    // so the card's settings decide which call is made, not the processor's type.
    void process(float* buffer, int frames, int channels) override {
        // NaN marks the missing reference and cannot be mistaken for a silent one, which reads as
        // 0.
        log_.push_back({tag_, false, buffer[0], std::numeric_limits<float>::quiet_NaN()});
        poison(buffer, frames * channels);
    }
    void process(float* main, const float* reference, int frames, int channels) override {
        log_.push_back({tag_, true, main[0], reference[0]});
        poison(main, frames * channels);
    }

private:
    // Overwrites every third sample from index 0: in a buffer of 9, samples 0, 3 and 6 turn into
    // NaN and the other six keep their value.
    void poison(float* buffer, int count) {
        if (emitNaN_)
            for (int k = 0; k < count; k += 3) buffer[k] = std::numeric_limits<float>::quiet_NaN();
    }
    int tag_;
    std::vector<Call>& log_;
    bool emitNaN_;
};

// Tags: a gain card's dB value; echo cancellation 100; ducking 200.
int tagOf(const ProcessorSettings& s) {
    // The decibel value is truncated to an int, so gain cards in one test need distinct whole
    // numbers other than 100 and 200. Any kind that is neither gain nor echo cancellation gets
    // 200.
    if (auto g = s.get<ProcessorSettings::Gain>()) return static_cast<int>(g->db);
    return s.kind() == ProcessorSettings::Kind::echoCancellation ? 100 : 200;
}

// The default nanTag of -1 matches none of the tags used here, so spies pass audio through
// unchanged unless a test names a card. The log is captured by reference and must stay alive while
// the maker and its spies are in use.
SinkRenderer::ProcessorMaker spies(std::vector<Call>& log, int nanTag = -1) {
    return [&log, nanTag](const ProcessorSettings& s, int, double, LiveParamsRef, EffectsControlRef,
                          EchoStatusRef) -> DSPProcessorPtr {
        return std::make_unique<SpyProcessor>(tagOf(s), log, tagOf(s) == nanTag);
    };
}

TEST(RendererStages, ProcessInStageOrderOncePerChunk) {
    Patch patch;
    auto s = patch.source(1);
    auto a = patch.processor(10, ProcessorSettings::Gain{1}), b = patch.processor(20, ProcessorSettings::Gain{2});
    auto c = patch.processor(30, ProcessorSettings::Gain{3}), out = patch.output(99);
    // Card a feeds both b and c, so a walk that followed each path separately would process it
    // twice per chunk.
    patch.cable(s, a), patch.cable(a, b), patch.cable(a, c), patch.cable(b, out), patch.cable(c, out);
    std::vector<Call> log;
    auto renderer = patch.render(out, 1, 4096, 48000, spies(log));
    ScriptedReader reader(1);
    reader.constant(s, 0.25f);
    renderChunk(*renderer, reader, 8);
    renderChunk(*renderer, reader, 8);
    std::vector<int> tags;
    for (const auto& call : log) tags.push_back(call.tag);
    // Two chunks give the same sequence twice, with a ahead of both its consumers.
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 1, 2, 3}));
    for (const auto& call : log) EXPECT_FALSE(call.dual);
}

TEST(RendererStages, DualStageGetsItsPortOneCablesAsReference) {
    // mic -> echo (port 0); speaker feed and a gain card -> echo (port 1).
    Patch patch;
    auto mic = patch.source(1), far = patch.source(2), other = patch.source(3);
    auto g = patch.processor(10, ProcessorSettings::Gain{5});
    auto echo = patch.processor(20, ProcessorSettings::defaultEchoCancellation()), out = patch.output(99);
    // The speaker feed passes at half level, 0.5 * 0.5 = 0.25, and the gain card's spy leaves
    // 0.0625 unchanged, so the reference should sum to 0.3125.
    patch.cable(mic, echo), patch.cable(far, echo, 1, -6.0206), patch.cable(other, g), patch.cable(g, echo, 1);
    patch.cable(echo, out);
    std::vector<Call> log;
    auto renderer = patch.render(out, 2, 4096, 48000, spies(log));
    ScriptedReader reader(2);
    reader.constant(mic, 0.125f);
    reader.constant(far, 0.5f);
    reader.constant(other, 0.0625f);
    auto o = renderChunk(*renderer, reader, 16);
    // The gain card is logged first although it only feeds the reference port: a stage's reference
    // inputs have to be rendered before the stage itself.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].tag, 100);
    EXPECT_TRUE(log[1].dual);
    EXPECT_EQ(log[1].main0, 0.125f);
    EXPECT_NEAR(log[1].reference0, 0.25f + 0.0625f, 1e-6f);
    for (float v : o) EXPECT_EQ(v, 0.125f) << "the reference is never mixed into the output";
}

// A ducking card with nothing on port 1 still gets the two-input call, with a reference buffer of
// zeros in place of a missing one.
TEST(RendererStages, DualStageWithoutReferenceCablesGetsSilence) {
    Patch patch;
    auto mic = patch.source(1);
    auto duck = patch.processor(20, ProcessorSettings::defaultDucking()), out = patch.output(99);
    patch.cable(mic, duck), patch.cable(duck, out);
    std::vector<Call> log;
    auto renderer = patch.render(out, 2, 4096, 48000, spies(log));
    ScriptedReader reader(2);
    reader.constant(mic, 0.5f);
    // The second chunk shows that the reference is silent on later calls too, not just on the
    // first.
    for (int n = 0; n < 2; ++n) renderChunk(*renderer, reader, 16);
    ASSERT_EQ(log.size(), 2u);
    for (const auto& call : log) {
        EXPECT_TRUE(call.dual);
        EXPECT_EQ(call.reference0, 0.0f);
    }
}

TEST(RendererStages, ProcessorWithoutInputsProcessesSilence) {
    Patch patch;
    auto lone = patch.processor(10, ProcessorSettings::Gain{7}), out = patch.output(99);
    patch.cable(lone, out);
    std::vector<Call> log;
    auto renderer = patch.render(out, 1, 4096, 48000, spies(log));
    ScriptedReader reader(1);
    // Raising and then taking the meter empties it before rendering begins.
    patch.meters[lone]->raise(0.5f, 0.5f);
    patch.meters[lone]->take();
    for (int n = 0; n < 3; ++n)
        for (float v : renderChunk(*renderer, reader, 8)) ASSERT_EQ(v, 0.0f);
    // The card is processed in each of the three chunks although no cable feeds it, and its input
    // is zeros.
    ASSERT_EQ(log.size(), 3u);
    for (const auto& call : log) EXPECT_EQ(call.main0, 0.0f);
}

TEST(RendererStages, NaNFromAProcessorStopsAtItsStage) {
    // Card 1 emits NaN; card 2 downstream and the meter of card 1 must see
    // only finite samples, and the output carries zeros in those places.
    Patch patch;
    auto s = patch.source(1);
    auto bad = patch.processor(10, ProcessorSettings::Gain{1}), next = patch.processor(20, ProcessorSettings::Gain{2});
    auto out = patch.output(99);
    patch.cable(s, bad), patch.cable(bad, next), patch.cable(next, out);
    std::vector<Call> log;
    auto renderer = patch.render(out, 1, 4096, 48000, spies(log, /*nanTag=*/1));
    ScriptedReader reader(1);
    reader.constant(s, 0.25f);
    auto o = renderChunk(*renderer, reader, 9);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].main0, 0.0f) << "the NaN at sample 0 was scrubbed before card 2";
    // Samples 0, 3 and 6 come out as 0 and the rest keep 0.25, so scrubbing replaces single
    // samples and does not drop the whole chunk.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(o[static_cast<size_t>(k)], k % 3 == 0 ? 0.0f : 0.25f) << k;
    // A single-channel renderer reports the same peak on both sides of the meter. A peak of 0.25
    // also shows that the NaN samples did not reach it.
    auto [left, right] = patch.meters[bad]->take();
    EXPECT_EQ(left, 0.25f);
    EXPECT_EQ(right, 0.25f);
}

// A one-pole smoother with no guard of its own: one NaN in its state and
// it outputs NaN for good.
class Smoother final : public DSPProcessor {
public:
    void process(float* buffer, int frames, int channels) override {
        // One state runs through the interleaved samples of both channels. With a steady input,
        // the distance to it halves on each sample.
        for (int k = 0; k < frames * channels; ++k) buffer[k] = state_ = 0.5f * state_ + 0.5f * buffer[k];
    }

private:
    float state_ = 0;
};

TEST(RendererStages, NonFiniteSourceBurstDoesNotPoisonARecursiveProcessor) {
    Patch patch;
    auto s = patch.source(1), smooth = patch.processor(10, ProcessorSettings::Gain{0}), out = patch.output(99);
    patch.cable(s, smooth), patch.cable(smooth, out);
    auto renderer = patch.render(out, 2, 4096, 48000,
                                 [](const ProcessorSettings&, int, double, LiveParamsRef, EffectsControlRef,
                                    EchoStatusRef) -> DSPProcessorPtr { return std::make_unique<Smoother>(); });
    ScriptedReader reader(2);
    reader.play(s, [](int64_t f, int ch) {
        // Frame 3 carries NaN on the left channel and infinity on the right, so both kinds of
        // non-finite value are covered by one burst.
        if (f == 3) return ch ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
        return 0.25f;
    });
    // The burst falls into this first chunk. The 60 frames after it give the smoother 120 samples
    // to settle, far more than the tolerance needs.
    renderChunk(*renderer, reader, 64);
    // This chunk reads frames 64 to 127, where the source is clean, so any deviation could only
    // come from state left behind by the burst.
    auto o = renderChunk(*renderer, reader, 64);
    for (float v : o) ASSERT_NEAR(v, 0.25f, 1e-6f);
}

TEST(RendererStages, PlainMixerSumsWithoutAProcessor) {
    Patch patch;
    auto a = patch.source(1), b = patch.source(2), mixer = patch.processor(10), out = patch.output(99);
    // The second cable halves its source, so the mixer should deliver 0.25 + 0.5 * 0.5 = 0.5.
    patch.cable(a, mixer), patch.cable(b, mixer, 0, -6.0206), patch.cable(mixer, out);
    std::vector<Call> log;
    auto renderer = patch.render(out, 2, 4096, 48000, spies(log));
    ScriptedReader reader(2);
    reader.constant(a, 0.25f);
    reader.constant(b, 0.5f);
    for (float v : renderChunk(*renderer, reader, 8)) EXPECT_NEAR(v, 0.5f, 1e-6f);
    // A card without settings is rendered as a bare sum, so no spy is ever called for it.
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace ostrel
