/*
 * Checks what makeProcessor builds from stored settings, looking at the concrete type behind the
 * returned pointer. Each test casts to that type, stops if the cast fails, and then reads
 * accessors or runs a few blocks of audio. The effects tests cover the two sources of the active
 * set, the stored one and a shared control, while the mono-to-stereo and ducking tests check how
 * stored numbers are converted.
 */
#include "Ostrel/dsp/ProcessorFactory.hpp"
#include "Ostrel/dsp/effects/DuckingProcessor.hpp"
#include "Ostrel/dsp/effects/EffectsProcessor.hpp"
#include "Ostrel/dsp/effects/MonoToStereoProcessor.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

TEST(EffectsFactory, EffectsWithoutControlPlayTheStoredSet) {
    const ProcessorSettings s{ProcessorSettings::Effects{EffectSet::echo}};
    auto p = makeProcessor(s, 1, 48000);
    ASSERT_NE(dynamic_cast<EffectsProcessor*>(p.get()), nullptr);
    std::vector<float> buf(2 * 15360, 0.0f);
    buf[0] = 1.0f;
    p->process(buf.data(), 4096, 1);
    for (int at = 4096; at < static_cast<int>(buf.size()); at += 4096)
        p->process(buf.data() + at, std::min(4096, static_cast<int>(buf.size()) - at), 1);
    // Frame 15360 is 0.32 s at 48 kHz, one echo delay after the click, which returns at about 0.7
    // once the fade has run.
    EXPECT_GT(buf[15360], 0.5f);
}

TEST(EffectsFactory, EffectsFollowTheGivenControl) {
    const ProcessorSettings s{ProcessorSettings::Effects{EffectSet::echo}};
    auto control = std::make_shared<EffectsControl>(0u);  // the live control wins over the stored set
    auto p = makeProcessor(s, 2, 48000, nullptr, control);
    auto* fx = dynamic_cast<EffectsProcessor*>(p.get());
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->channelCount(), 2);
    std::vector<float> buf(2 * 480, 0.0f);
    p->process(buf.data(), 480, 2);
    EXPECT_EQ(fx->wet()[0], 0.0f);
    // The same processor must pick up a change of the shared control at its next process call,
    // without being rebuilt.
    control->setEffects(EffectSet::reverb);
    p->process(buf.data(), 480, 2);
    EXPECT_GT(fx->wet()[1], 0.0f);
}

TEST(EffectsFactory, MonoToStereoModes) {
    struct Case {
        int64_t mode;
        int built;
    };
    // Modes outside 0 to 2 become -1. The last case has 1 in its low 32 bits, so narrowing it
    // before the range check would build mode 1.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, -1}, Case{-3, -1}, Case{(1ll << 32) + 1, -1}}) {
        auto p = makeProcessor(ProcessorSettings{ProcessorSettings::MonoToStereo{c.mode}}, 2, 48000);
        auto* m = dynamic_cast<MonoToStereoProcessor*>(p.get());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->mode(), c.built) << c.mode;
    }
}

TEST(EffectsFactory, DuckingIsADualInputStageWithItsSettings) {
    auto live = std::make_shared<LiveParams>(std::array<float, 5>{-30, 10, 20, 300, 1});
    auto p = makeProcessor(ProcessorSettings{ProcessorSettings::Ducking{-30, 10, 20, 300, true}}, 2, 44100, live);
    auto* d = dynamic_cast<DuckingProcessor*>(p.get());
    ASSERT_NE(d, nullptr);
    EXPECT_NE(dynamic_cast<DualInputProcessor*>(p.get()), nullptr);
    EXPECT_NEAR(d->threshold(), std::pow(10.0, -30.0 / 20.0), 1e-6);
    EXPECT_NEAR(d->targetGain(), std::pow(10.0, -10.0 / 20.0), 1e-6);
    EXPECT_TRUE(d->includePriority());
    EXPECT_EQ(d->holdSamples(), 11025);
}

}  // namespace
}  // namespace ostrel
