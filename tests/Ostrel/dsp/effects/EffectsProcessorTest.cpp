/*
 * Drives EffectsProcessor with clicks, sines, seeded noise and silence, and compares samples and
 * exposed state with expected values. A test typically sets the shared control, builds a processor
 * on it and runs buffers through in chunks; changing the control between runs starts a fade of the
 * per-effect levels read back through wet(). Because those levels and the delay lines persist
 * between calls, several tests first run a warm-up buffer so that the fade is finished before they
 * measure.
 */
#include "Ostrel/dsp/effects/EffectsProcessor.hpp"
#include "tests/Ostrel/dsp/ProcessorChecks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace ostrel {
namespace {

class EffectsProcessorTest : public ::testing::Test {
protected:
    // Starts with no effect on. GoogleTest builds a new fixture for each test, so a set chosen in
    // one test does not carry over to the next.
    std::shared_ptr<EffectsControl> control = std::make_shared<EffectsControl>(0u);

    // Processes `buf` (interleaved) in chunks of 512 frames.
    static void run(EffectsProcessor& p, std::vector<float>& buf, int channels, int chunk = 512) {
        testing::processInChunks(p, buf, channels, chunk);
    }
    static std::vector<float> noise(size_t n, unsigned seed = 7) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> d(-0.5f, 0.5f);
        std::vector<float> v(n);
        for (float& x : v) x = d(gen);
        return v;
    }
    static std::vector<float> sine(int frames, double hz, double rate, float amp = 0.5f) {
        std::vector<float> v(static_cast<size_t>(frames));
        for (int n = 0; n < frames; ++n) v[static_cast<size_t>(n)] = amp * static_cast<float>(std::sin(2 * std::numbers::pi * hz * n / rate));
        return v;
    }
    // Power of `x` at `hz` (Goertzel), over the given range.
    static double powerAt(const std::vector<float>& x, size_t from, double hz, double rate) {
        // Correlates the signal with a cosine and a sine and divides by the squared length, so a
        // sine of amplitude A yields about A²/4: 0.5 gives 0.0625. Starting n at `from` only turns
        // the phase, which the sum of squares ignores.
        const double w = 2 * std::numbers::pi * hz / rate;
        double re = 0, im = 0;
        for (size_t n = from; n < x.size(); ++n) {
            re += x[n] * std::cos(w * static_cast<double>(n));
            im += x[n] * std::sin(w * static_cast<double>(n));
        }
        const double len = static_cast<double>(x.size() - from);
        return (re * re + im * im) / (len * len);
    }
    // Power within ±30 Hz of `hz` over 0.25 s from `from` (the main lobe
    // there is ±4 Hz wide, so 2 Hz steps catch every line), normalised to
    // the analysis length.
    static double bandPower(const std::vector<float>& x, size_t from, double hz, double rate) {
        // Needs 12000 samples after `from`, which is 0.25 s only at 48 kHz; a shorter buffer would
        // be read past its end.
        const std::vector<float> part(x.begin() + static_cast<std::ptrdiff_t>(from),
                                      x.begin() + static_cast<std::ptrdiff_t>(from + 12000));
        double sum = 0;
        for (int k = -15; k <= 15; ++k) sum += powerAt(part, 0, hz + 2.0 * k, rate);
        return sum / 2.0;  // neighbouring steps share half a lobe
    }
};

TEST_F(EffectsProcessorTest, AllOffLeavesTheSignalExactlyAsItIs) {
    for (const int channels : {1, 2, 3}) {
        EffectsProcessor p(control, channels, 48000);
        auto buf = noise(static_cast<size_t>(channels) * 48000);
        const auto before = buf;
        run(p, buf, channels, 480);
        ASSERT_EQ(buf, before) << channels;
    }
}

TEST_F(EffectsProcessorTest, NonFiniteSampleDoesNotRingInTheDelayLines) {
    // Echo and reverb feed back on themselves; a NaN or infinity let in once
    // would make every later output non-finite, even with all effects off.
    control->setEffects(EffectSet{EffectSet::echo, EffectSet::reverb, EffectSet::phone});
    EffectsProcessor p(control, 2, 48000);
    auto buf = noise(2 * 4800);
    // Indices 10 and 11 are left and right of frame 5, so each channel's delay lines meet one bad
    // value.
    buf[10] = std::numeric_limits<float>::quiet_NaN();
    buf[11] = std::numeric_limits<float>::infinity();
    run(p, buf, 2);
    for (const float x : buf) ASSERT_TRUE(std::isfinite(x));
    // Finite input for a second, longer than the 15360-frame echo delay, so a bad value stored in
    // the line would come out again here.
    auto later = noise(2 * 48000, 11);
    run(p, later, 2);
    for (const float x : later) ASSERT_TRUE(std::isfinite(x));

    control->setEffects(EffectSet{});
    EffectsProcessor off(control, 1, 48000);
    auto a = noise(4800, 12);
    a[5] = std::numeric_limits<float>::quiet_NaN();
    auto expected = a;
    // The bad sample is expected as zero; NaN compares unequal even to itself, so leaving it in
    // would fail the comparison.
    expected[5] = 0.0f;
    run(off, a, 1);
    EXPECT_EQ(a, expected);  // identity apart from the bad sample
}

TEST_F(EffectsProcessorTest, HugeSamplesDoNotPoisonTheFilters) {
    // Samples near the float limit overflow inside the telephone and
    // megaphone filters; held, their response dies away like any other.
    for (const EffectSet set : {EffectSet{EffectSet::phone}, EffectSet{EffectSet::megaphone}}) {
        control->setEffects(set);
        // Two processors get the same noise except for samples 100 to 139, alternating extremes in
        // one and zeros in the other. Separate instances keep the filter states apart, so a
        // difference after one second is a lasting effect of the overload.
        EffectsProcessor a(control, 1, 48000), b(control, 1, 48000);
        auto dirty = noise(96000, 13);
        auto clean = dirty;
        for (size_t n = 100; n < 140; ++n) {
            dirty[n] = n % 2 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
            clean[n] = 0.0f;
        }
        run(a, dirty, 1);
        run(b, clean, 1);
        for (const float x : dirty) ASSERT_TRUE(std::isfinite(x));
        for (size_t n = 48000; n < dirty.size(); ++n) ASSERT_NEAR(dirty[n], clean[n], 1e-4f) << n;
    }
}

TEST_F(EffectsProcessorTest, UnusableRateIsTakenAs48k) {
    for (const double rate : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN()}) {
        // 127 sets the seven lowest bits, so the fallback rate is tried with many effects running
        // at once. The expected delay of 15360 is 0.32 s at 48 kHz.
        control->setEffectBits(127);
        EffectsProcessor p(control, 1, rate);
        EXPECT_EQ(p.echo(0).delay, 15360) << rate;
        auto buf = noise(4800);
        run(p, buf, 1);
        for (const float x : buf) ASSERT_TRUE(std::isfinite(x)) << rate;
    }
}

TEST_F(EffectsProcessorTest, EchoRepeatsAClickEvery320MsWithFeedback) {
    struct Case {
        double rate;
        int delay;
    };
    // The delay is 0.32 s in frames: 0.32 · 48000 = 15360 and 0.32 · 44100 = 14112.
    for (const Case c : {Case{48000, 15360}, Case{44100, 14112}}) {
        control->setEffects(EffectSet::echo);
        EffectsProcessor p(control, 1, c.rate);
        ASSERT_EQ(p.echo(0).delay, c.delay);
        // Half a second of silence is over 33 fade time constants of 15 ms and leaves the echo
        // line filled with zeros, so the click is the only thing that can repeat.
        std::vector<float> warm(static_cast<size_t>(c.rate / 2), 0.0f);  // the fade completes
        run(p, warm, 1);
        EXPECT_NEAR(p.wet()[0], 1.0f, 1e-4f);

        // Four delays hold the click and three repeats of 0.7, 0.315 and 0.14175; a fourth repeat
        // would fall just past the end.
        std::vector<float> buf(static_cast<size_t>(4 * c.delay), 0.0f);
        buf[0] = 1.0f;
        run(p, buf, 1);
        EXPECT_EQ(buf[0], 1.0f);
        const float wet = p.wet()[0];
        const float repeats[] = {0.7f, 0.7f * 0.45f, 0.7f * 0.45f * 0.45f};
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(buf[static_cast<size_t>(k * c.delay)], repeats[k - 1] * wet, 1e-6f) << k;
        for (size_t n = 1; n < buf.size(); ++n) {
            if (n % static_cast<size_t>(c.delay) != 0) {
                ASSERT_EQ(buf[n], 0.0f) << n;
            }
        }
    }
}

TEST_F(EffectsProcessorTest, EchoLineHoldsWhatWasPlayedWhileOff) {
    // Played while the echo is off, the click still returns once it is on.
    EffectsProcessor p(control, 1, 48000);
    // Exactly one delay long, so the click written at frame 0 is due at the first frame of the
    // next run. By then the level has taken one step from 0 towards 1, which makes it equal to
    // fade(), about 0.0014 at 48 kHz.
    std::vector<float> buf(15360, 0.0f);
    buf[0] = 1.0f;
    run(p, buf, 1);
    control->setEffects(EffectSet::echo);
    std::vector<float> after(1000, 0.0f);
    run(p, after, 1);
    EXPECT_NEAR(after[0], 0.7f * p.fade(), 1e-6f);  // first frame of the fade
}

TEST_F(EffectsProcessorTest, ReverbLengthsPerChannelAndRate) {
    struct Case {
        double rate;
        int channel;
        std::array<int, 6> lengths;  // four combs, two all-passes
    };
    // The channel 0 lengths at 44100 Hz are the base. Each further channel adds 23 samples, and
    // the sum is scaled by rate / 44100 and truncated: (1116 + 23) · 48000 / 44100 = 1239.7 gives
    // 1239. At 10 Hz the results would be 0, so they are raised to 1, since an empty buffer could
    // not delay anything.
    const Case cases[] = {
        {48000, 0, {1214, 1293, 1389, 1475, 605, 480}},
        {48000, 1, {1239, 1318, 1414, 1500, 630, 505}},
        {44100, 0, {1116, 1188, 1277, 1356, 556, 441}},
        {44100, 2, {1162, 1234, 1323, 1402, 602, 487}},
        {10, 0, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        EffectsProcessor p(control, c.channel + 1, c.rate);
        const ReverbTail& r = p.reverb(c.channel);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<int>(r.combs[i].buffer.size()), c.lengths[static_cast<size_t>(i)]) << c.rate << " comb " << i;
        for (int i = 0; i < 2; ++i) EXPECT_EQ(static_cast<int>(r.allPasses[i].buffer.size()), c.lengths[static_cast<size_t>(4 + i)]) << c.rate << " all-pass " << i;
    }
    EXPECT_EQ(EffectsProcessor(control, 0, 48000).channelCount(), 1);
    EXPECT_EQ(EffectsProcessor(control, 2, 48000).channelCount(), 2);
}

TEST_F(EffectsProcessorTest, ReverbTailFollowsAClickAndDecays) {
    control->setEffects(EffectSet::reverb);
    EffectsProcessor p(control, 1, 48000);
    std::vector<float> warm(24000, 0.0f);
    run(p, warm, 1);
    std::vector<float> buf(4 * 48000, 0.0f);
    buf[0] = 1.0f;
    run(p, buf, 1);
    auto energy = [&](size_t from, size_t to) {
        double e = 0;
        for (size_t n = from; n < to; ++n) e += buf[n] * buf[n];
        return e;
    };
    // Nothing before the shortest comb, a tail after it, decaying away.
    for (size_t n = 1; n < 1214; ++n) ASSERT_EQ(buf[n], 0.0f) << n;
    EXPECT_GT(energy(1214, 24000), 1e-6);
    // The stretch from 2 s to 4 s must hold less than a thousandth of the energy of the first
    // second, a drop of 30 dB.
    EXPECT_LT(energy(96000, 192000), energy(1214, 48000) * 1e-3);
}

TEST_F(EffectsProcessorTest, PitchEffectsShiftASineByTheirRatio) {
    struct Case {
        EffectSet set;
        double ratio;
    };
    const double rate = 48000, hz = 440;
    for (const Case c : {Case{EffectSet::chipmunk, 1.5}, Case{EffectSet::monster, 0.7},
                         Case{EffectSet{EffectSet::chipmunk, EffectSet::monster}, 1.5}}) {
        control->setEffects(c.set);
        EffectsProcessor p(control, 1, rate);
        auto buf = sine(2 * static_cast<int>(rate), hz, rate);
        for (int at = 0; at < static_cast<int>(buf.size()); at += 256) {
            p.process(buf.data() + at, 256, 1);
            // The phase stays a fraction also while it runs backwards.
            ASSERT_GE(p.pitch(0).phase, 0.0f);
            ASSERT_LT(p.pitch(0).phase, 1.0f);
        }
        // The crossfading heads spread the tone into side lines; compare the
        // energy near the shifted and near the original frequency.
        const double shifted = bandPower(buf, 48000, hz * c.ratio, rate);
        const double original = bandPower(buf, 48000, hz, rate);
        // For 440 Hz the targets are 660 Hz and 308 Hz, far enough away that the ±30 Hz bands do
        // not overlap.
        EXPECT_GT(shifted, 20 * original) << c.ratio;
        EXPECT_GT(shifted, 0.25 * 0.0625) << c.ratio;  // a good part of the input's 0.0625
        if (c.set.contains(EffectSet::monster) && c.set.contains(EffectSet::chipmunk)) {
            EXPECT_EQ(p.wet()[5], p.wet()[6]);  // equal levels: the pitch goes up
        }
    }
}

TEST_F(EffectsProcessorTest, HigherPitchLevelDecidesTheDirection) {
    // Monster fully in, then chipmunk switched on as well: chipmunk's level is
    // still lower, so the pitch keeps going down until it catches up.
    control->setEffects(EffectSet::monster);
    EffectsProcessor p(control, 1, 48000);
    std::vector<float> buf(24000, 0.1f);
    run(p, buf, 1);
    const float before = p.pitch(0).phase;
    control->setEffects(EffectSet{EffectSet::monster, EffectSet::chipmunk});
    std::vector<float> one(10, 0.1f);
    p.process(one.data(), 10, 1);
    EXPECT_LT(p.wet()[5], p.wet()[6]);
    // Lowering by 0.7 advances the phase by (1 - 0.7) / windowSize per sample, here for ten
    // samples; raising by 1.5 makes that step negative, which is why the phase then runs
    // backwards. fracPart applies the same wrap into [0, 1).
    EXPECT_NEAR(p.pitch(0).phase, fracPart(before + 10 * 0.3f / p.pitch(0).windowSize), 1e-5f);
}

TEST_F(EffectsProcessorTest, FadeFollowsFifteenMilliseconds) {
    control->setEffects(EffectSet::robot);
    EffectsProcessor p(control, 1, 48000);
    // 720 frames are one 15 ms time constant at 48 kHz, so the level reaches 1 - 1/e, about 0.632.
    std::vector<float> buf(720, 0.0f);
    run(p, buf, 1);
    EXPECT_NEAR(p.wet()[2], 1.0 - std::exp(-1.0), 1e-3);
    for (const int i : {0, 1, 3, 4, 5, 6}) EXPECT_EQ(p.wet()[static_cast<size_t>(i)], 0.0f);
    control->setEffects(EffectSet{});
    std::vector<float> more(48000, 0.0f);
    run(p, more, 1);
    EXPECT_LT(p.wet()[2], 1e-6f);
}

TEST_F(EffectsProcessorTest, RobotRingModulatesWithAFiftyHertzCarrierSharedByChannels) {
    control->setEffects(EffectSet::robot);
    EffectsProcessor mono(control, 1, 48000), stereo(control, 2, 48000);
    std::vector<float> a(24000, 0.5f), b(48000, 0.5f);
    run(mono, a, 1);
    run(stereo, b, 2);
    EXPECT_EQ(mono.robotPhase(), stereo.robotPhase());  // once per frame, whatever the channels
    // After the fade, 0.5·1.4·sin(carrier) on both channels.
    std::vector<float> c(2 * 960, 0.5f);
    // Read before the run, because process() advances it. The loop below repeats the oscillator in
    // float with its own step and wrap; 960 frames are one full 50 Hz cycle.
    float phase = stereo.robotPhase();
    stereo.process(c.data(), 960, 2);
    for (int f = 0; f < 960; ++f) {
        const float expected = 0.7f * std::sin(phase);
        ASSERT_NEAR(c[2 * static_cast<size_t>(f)], expected, 2e-4f) << f;
        ASSERT_EQ(c[2 * static_cast<size_t>(f) + 1], c[2 * static_cast<size_t>(f)]);
        phase += static_cast<float>(100.0 * std::numbers::pi / 48000);
        if (phase > 2 * std::numbers::pi_v<float>) phase -= 2 * std::numbers::pi_v<float>;
    }
}

TEST_F(EffectsProcessorTest, TelephoneKeepsTheVoiceBandAndMegaphoneStaysBounded) {
    const double rate = 48000;
    control->setEffects(EffectSet::phone);
    // Measures the amplitude gain at one frequency. A new processor per call keeps out filter
    // state from the previous tone, the first half second is skipped for settling, and dividing by
    // the untouched sine cancels its 0.1 amplitude.
    auto gainAt = [&](double hz) {
        EffectsProcessor p(control, 1, rate);
        auto buf = sine(48000, hz, rate, 0.1f);
        run(p, buf, 1);
        return std::sqrt(powerAt(buf, 24000, hz, rate) / powerAt(sine(48000, hz, rate, 0.1f), 24000, hz, rate));
    };
    EXPECT_NEAR(gainAt(1200), 1.6, 0.15);
    EXPECT_LT(gainAt(80), 0.1);
    EXPECT_LT(gainAt(12000), 0.1);

    control->setEffects(EffectSet::megaphone);
    EffectsProcessor p(control, 1, rate);
    auto loud = sine(48000, 1500, rate, 4.0f);
    run(p, loud, 1);
    // The megaphone output is bounded by 0.75; the second term allows a dry remainder of 2e-5 of
    // the amplitude-4 input, because the level approaches 1 without having to reach it.
    for (size_t n = 24000; n < loud.size(); ++n) ASSERT_LE(std::fabs(loud[n]), 0.75f + 4.0f * 2e-5f) << n;
}

TEST_F(EffectsProcessorTest, FiltersStandStillWhileTheirEffectIsInaudible) {
    EffectsProcessor p(control, 1, 48000);
    auto buf = noise(48000);
    run(p, buf, 1);
    EXPECT_EQ(p.phoneHighPass(0).x1, 0.0f);  // never audible: never run
    control->setEffects(EffectSet::phone);
    buf = noise(4800, 3);
    run(p, buf, 1);
    EXPECT_NE(p.phoneHighPass(0).x1, 0.0f);
    control->setEffects(EffectSet{});
    buf = noise(48000, 4);
    run(p, buf, 1);  // the level falls below 0.001 within this second
    // A copy by value, since a reference into the processor would change along with it and the
    // comparisons would prove nothing. From nearly 1, the level needs about 5000 frames to fall
    // below 0.001, so it has faded out by now.
    const Biquad frozen = p.phoneHighPass(0);
    buf = noise(48000, 5);
    run(p, buf, 1);
    EXPECT_EQ(p.phoneHighPass(0).x1, frozen.x1);
    EXPECT_EQ(p.phoneHighPass(0).y1, frozen.y1);
    EXPECT_EQ(p.phoneHighPass(0).y2, frozen.y2);
}

TEST_F(EffectsProcessorTest, ExtraChannelsPassUnchangedAndNoControlMeansAllOff) {
    control->setEffects(EffectSet::robot);
    EffectsProcessor p(control, 1, 48000);
    auto buf = noise(2 * 4800);
    const auto before = buf;
    run(p, buf, 2);
    for (size_t f = 0; f < 4800; ++f) ASSERT_EQ(buf[2 * f + 1], before[2 * f + 1]) << f;

    EffectsProcessor q(nullptr, 1, 48000);  // no control: everything off
    auto x = noise(4800, 9);
    const auto x0 = x;
    run(q, x, 1);
    EXPECT_EQ(x, x0);
}

}  // namespace
}  // namespace ostrel
