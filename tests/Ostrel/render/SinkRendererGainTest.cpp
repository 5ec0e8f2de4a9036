/*
 * Checks how strip and cable gains reach the audio, using a constant signal through a chain of
 * source, mixer and sink. A test may set controls before build, which fixes the gains a renderer
 * starts with, or between chunks, which makes it ramp. Strip gains move once per frame, cable
 * gains once per interleaved sample, and both arrive at their target on the last step of one
 * chunk. Renderer, reader and controls keep their state from chunk to chunk, so the order of set
 * and chunk calls is part of each test. Meter readings are compared with the same expected gains.
 */
#include "RenderHarness.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace ostrel {
namespace {

using testing::Patch;
using testing::renderChunk;
using testing::ScriptedReader;

// With 64 frames of two channels, a strip ramp has 64 steps and a cable ramp 128, which lets the
// tests tell them apart.
constexpr int kFrames = 64;
constexpr int kChannels = 2;
// One half is exact in binary floating point, so unity gain can be checked with exact equality.
constexpr float kInput = 0.5f;

// Converts decibels to an amplitude factor: -6 gives about 0.501 and 0 gives 1.
float dB(double value) { return std::pow(10.0f, static_cast<float>(value) / 20.0f); }

// source -> mixer card -> sink, each with its own strip and cable controls.
struct Chain {
    Patch patch;
    NodeID source, mixer, sink;
    // Connection is built here from two ids, so blank ones hold the place until the constructor
    // assigns the real cables.
    Connection inCable{NodeID(), NodeID()}, outCable{NodeID(), NodeID()};
    std::unique_ptr<SinkRenderer> renderer;
    ScriptedReader reader{kChannels};

    Chain() {
        source = patch.source(1);
        mixer = patch.processor(10);
        sink = patch.output(99);
        inCable = patch.cable(source, mixer);
        outCable = patch.cable(mixer, sink);
        reader.constant(source, kInput);
    }
    // Kept apart from the constructor so that a test can set controls before the renderer exists.
    // It must run before chunk, which dereferences the renderer.
    void build() { renderer = patch.render(sink, kChannels); }
    std::vector<float> chunk() { return renderChunk(*renderer, reader, kFrames); }
};

enum class Strip { source, stage, sink };

// Returns the shared control itself, so a set on it after build is a live change. The stage value
// selects the mixer card.
StripControl& stripOf(Chain& c, Strip which) {
    const NodeID& id = which == Strip::source ? c.source : which == Strip::stage ? c.mixer : c.sink;
    return *c.patch.strips.at(id);
}

class StripRamp : public ::testing::TestWithParam<Strip> {};

// The same expectation holds for all three cards, because the other gains in the chain stay at
// unity.
TEST_P(StripRamp, LiveChangeRampsPerFrameAcrossOneChunk) {
    Chain c;
    c.build();
    auto steady = c.chunk();
    for (float v : steady) ASSERT_EQ(v, kInput);

    stripOf(c, GetParam()).set(-6, false);
    const float g = dB(-6);
    auto ramp = c.chunk();
    for (int j = 0; j < kFrames; ++j) {
        // The ramp takes its first step on frame 0 and reaches the target on frame 63. For -6 dB,
        // frame 0 has gain 1 - 0.499 / 64, about 0.992, and so a sample of about 0.496.
        const float expected = kInput * (1.0f + (g - 1.0f) * static_cast<float>(j + 1) / kFrames);
        ASSERT_NEAR(ramp[static_cast<size_t>(j * 2)], expected, 1e-5f) << j;
        ASSERT_EQ(ramp[static_cast<size_t>(j * 2)], ramp[static_cast<size_t>(j * 2 + 1)]) << "one gain per frame";
    }
    auto settled = c.chunk();
    for (float v : settled) ASSERT_NEAR(v, kInput * g, 1e-6f);
}

TEST_P(StripRamp, NewRendererStartsAtTheControlsGain) {
    // A card muted right now (say by a mute switch) must not be heard fading
    // out when the patch is rebuilt around it, and a card at -6 dB starts at
    // -6 dB.
    Chain c;
    // The mute is set before build, so the first chunk has to be exactly zero with no fade down
    // from unity.
    stripOf(c, GetParam()).set(0, true);
    c.build();
    for (float v : c.chunk()) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(c.patch.meters[c.sink]->take(), std::make_pair(0.0f, 0.0f));

    // The same renderer now gets a live change and ramps from 0: frame 0 carries 0.5 / 64, about
    // 0.0078, and frame 63 the full 0.5.
    stripOf(c, GetParam()).set(0, false);
    auto up = c.chunk();
    for (int j = 0; j < kFrames; ++j)
        ASSERT_NEAR(up[static_cast<size_t>(j * 2)], kInput * static_cast<float>(j + 1) / kFrames, 1e-6f);

    // A second chain is needed because the starting gain can only be observed in a renderer's
    // first chunk.
    Chain quieter;
    stripOf(quieter, GetParam()).set(-6, false);
    quieter.build();
    for (float v : quieter.chunk()) ASSERT_NEAR(v, kInput * dB(-6), 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cards, StripRamp, ::testing::Values(Strip::source, Strip::stage, Strip::sink),
                         [](const auto& caseInfo) {
                             return caseInfo.param == Strip::source  ? std::string("source")
                                    : caseInfo.param == Strip::stage ? std::string("stage")
                                                                 : std::string("sink");
                         });

TEST(CableRamp, PlainAtUnityThenRampsPerSampleToMuteThenSkips) {
    Chain c;
    c.build();
    for (float v : c.chunk()) ASSERT_EQ(v, kInput);

    // Muting the cable into the sink fades it over 128 interleaved samples: sample 0 is 0.5 * 127
    // / 128, about 0.496, and sample 127 is exactly on target at 0.
    c.patch.links.at(c.outCable)->set(0, true);
    auto ramp = c.chunk();
    const int count = kFrames * kChannels;
    for (int k = 0; k < count; ++k) {
        const float expected = kInput * (1.0f - static_cast<float>(k + 1) / count);
        ASSERT_NEAR(ramp[static_cast<size_t>(k)], expected, 1e-5f) << k;
    }
    EXPECT_NE(ramp[0], ramp[1]) << "the cable ramp runs across interleaved samples";
    // After the ramp has ended the cable adds nothing, so the comparison is exact.
    for (float v : c.chunk()) ASSERT_EQ(v, 0.0f);

    // Coming back, the ramp starts from the muted gain of 0. The first sample is 1/128 of the
    // target, about 0.002, and the last is the full 0.251.
    c.patch.links.at(c.outCable)->set(-6, false);
    auto back = c.chunk();
    EXPECT_NEAR(back[static_cast<size_t>(count - 1)], kInput * dB(-6), 1e-6f);
    EXPECT_NEAR(back[0], kInput * dB(-6) / count, 1e-6f);
}

TEST(CableRamp, WaitsWhileItsSourceIsSilent) {
    // The cable is muted while its source delivers nothing; the fade-out
    // happens in the first chunk the source is heard again.
    Chain c;
    c.build();
    // One audible chunk at unity comes first, so the later fade has a gain of 1 to start from.
    c.chunk();
    c.reader.silence(c.source);
    c.patch.links.at(c.inCable)->set(0, true);
    for (float v : c.chunk()) ASSERT_EQ(v, 0.0f);
    c.reader.constant(c.source, kInput);
    auto back = c.chunk();
    // Had the ramp run during the silent chunk, this sample would be 0. Instead it is the first of
    // 128 steps down from unity, about 0.496.
    EXPECT_NEAR(back[0], kInput * (1.0f - 1.0f / (kFrames * kChannels)), 1e-6f);
    EXPECT_NEAR(back.back(), 0.0f, 1e-6f);
}

// Uses the cable into the mixer, so the starting gain is checked on a stage's input as well as on
// strips.
TEST(CableRamp, NewRendererStartsEachCableAtItsGain) {
    Chain c;
    c.patch.links.at(c.inCable)->set(-6, false);
    c.build();
    for (float v : c.chunk()) ASSERT_NEAR(v, kInput * dB(-6), 1e-6f);
}

struct SilenceCase {
    // The name becomes part of the test's name, and apply runs before the renderer is built.
    const char* name;
    std::function<void(Chain&)> apply;
};

class Silence : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(Silence, IsExactFromTheFirstChunk) {
    Chain c;
    GetParam().apply(c);
    c.build();
    // Exact zero matters for the -60 dB cases: a plain conversion would give a factor of 0.001 and
    // leave samples of 0.0005, so that level has to act as a full mute.
    for (int n = 0; n < 3; ++n)
        for (float v : c.chunk()) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(c.patch.meters[c.sink]->take(), std::make_pair(0.0f, 0.0f));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Silence,
    ::testing::Values(SilenceCase{"mutedSource", [](Chain& c) { c.patch.strips[c.source]->set(0, true); }},
                      SilenceCase{"sourceAtMinus60", [](Chain& c) { c.patch.strips[c.source]->set(-60, false); }},
                      SilenceCase{"stageAtMinus80", [](Chain& c) { c.patch.strips[c.mixer]->set(-80, false); }},
                      SilenceCase{"mutedSinkLoud", [](Chain& c) { c.patch.strips[c.sink]->set(12, true); }},
                      SilenceCase{"mutedCable", [](Chain& c) { c.patch.links[c.inCable]->set(0, true); }},
                      SilenceCase{"cableAtMinus60", [](Chain& c) { c.patch.links[c.outCable]->set(-60, false); }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The gains add up along the chain: the source meter reads 0.5 * 0.501, about 0.251, and the mixer
// and sink meters both read about 0.126, because the sink's own strip is at unity. The mixer is
// checked on the second value of its pair, the others on the first.
TEST(Meters, SeeEachCardAfterItsStrip) {
    Chain c;
    c.patch.strips[c.source]->set(-6, false);
    c.patch.strips[c.mixer]->set(-6, false);
    c.build();
    c.chunk();
    EXPECT_NEAR(c.patch.meters[c.source]->take().first, kInput * dB(-6), 1e-6f);
    EXPECT_NEAR(c.patch.meters[c.mixer]->take().second, kInput * dB(-6) * dB(-6), 1e-6f);
    EXPECT_NEAR(c.patch.meters[c.sink]->take().first, kInput * dB(-6) * dB(-6), 1e-6f);
}

}  // namespace
}  // namespace ostrel
