/*
 * Runs MonoToStereoProcessor call by call on interleaved blocks and watches its mode, its state (0
 * pass-through, 1 left copied to the right, 2 right copied to the left) and the two ramped copy
 * amounts. The detection carries over from call to call, so the automatic-mode tests feed repeated
 * blocks until a decision falls or should have fallen. Fixed modes and modes changed through
 * LiveParams are covered too, with exact comparisons where the signal must pass untouched.
 */
#include "Ostrel/dsp/effects/MonoToStereoProcessor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace ostrel {
namespace {

constexpr double kRate = 48000;

// Interleaved stereo chunk: left and right each a constant-amplitude
// alternating signal (mean square amp²), or silence for amp 0.
std::vector<float> chunk(int frames, float left, float right, int channels = 2) {
    std::vector<float> v(static_cast<size_t>(frames * channels), 0.0f);
    for (int f = 0; f < frames; ++f) {
        const float sign = f % 2 ? -1.0f : 1.0f;
        v[static_cast<size_t>(f * channels)] = sign * left;
        // The right channel is not symmetric: it alternates between 0.8 and -0.2 times `right`, a
        // mean square of 0.34·right². The offset gives it a different shape from the left, so a
        // copy shows; for 0 it stays silent. `channels` must be at least 2, as this line writes
        // the second one.
        v[static_cast<size_t>(f * channels + 1)] = sign * right * 0.5f + (right != 0.0f ? 0.3f * right : 0.0f);
        for (int c = 2; c < channels; ++c) v[static_cast<size_t>(f * channels + c)] = 0.25f * static_cast<float>(c);
    }
    return v;
}

TEST(MonoToStereo, MonoCardChangesNothingAndReloadsNothing) {
    auto live = std::make_shared<LiveParams>(std::array<float, 1>{1.0f});
    MonoToStereoProcessor p(1, live, kRate);
    // Updated after construction, yet mode() stays 1 below: a one-channel call does not take over
    // live values.
    live->update(std::array<float, 1>{2.0f});
    std::vector<float> buf{0.1f, 0.2f, 0.3f};
    p.process(buf.data(), 3, 1);
    EXPECT_EQ(buf, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(p.mode(), 1);
}

TEST(MonoToStereo, FixedModesCopyFromTheFirstCall) {
    struct Case {
        int mode;
        int from, to;
    };
    for (const Case c : {Case{1, 0, 1}, Case{2, 1, 0}}) {
        // A fixed mode starts with its copy amount already full, so even the first block is copied
        // without a ramp.
        MonoToStereoProcessor p(c.mode, nullptr, kRate);
        auto buf = chunk(256, 0.4f, 0.2f, 3);
        const auto before = buf;
        p.process(buf.data(), 256, 3);
        for (size_t f = 0; f < 256; ++f) {
            ASSERT_EQ(buf[3 * f + static_cast<size_t>(c.to)], before[3 * f + static_cast<size_t>(c.from)]) << f;
            ASSERT_EQ(buf[3 * f + static_cast<size_t>(c.from)], before[3 * f + static_cast<size_t>(c.from)]);
            ASSERT_EQ(buf[3 * f + 2], before[3 * f + 2]);  // channels from 2 on are never touched
        }
    }
}

TEST(MonoToStereo, AutomaticDecisionNeedsFourHundredMillisecondsInWholeCalls) {
    // 19200 frames must persist; the change lands in the first call that
    // reaches them.
    struct Case {
        int chunkFrames;
        int callOfChange;  // 1-based
    };
    // 19200 frames are 0.4 s at 48 kHz. Calls of 512 need 37.5, so the 38th decides; 480 fits
    // exactly 40 times, and 4096 gives 4.7 and so 5.
    for (const Case c : {Case{512, 38}, Case{480, 40}, Case{4096, 5}, Case{19200, 1}}) {
        MonoToStereoProcessor p(0, nullptr, kRate);
        int changedAt = 0;
        for (int call = 1; call <= 60 && !changedAt; ++call) {
            auto buf = chunk(c.chunkFrames, 0.3f, 0.0f);
            p.process(buf.data(), c.chunkFrames, 2);
            if (p.state() == 1) changedAt = call;
        }
        EXPECT_EQ(changedAt, c.callOfChange) << c.chunkFrames;
    }
}

TEST(MonoToStereo, LeftOnlyFadesIntoCopyThenBackWhenBothCarrySignal) {
    MonoToStereoProcessor p(0, nullptr, kRate);
    const int n = 480;
    int calls = 0;
    while (p.state() != 1 && calls < 100) {
        auto buf = chunk(n, 0.3f, 0.0f);
        const auto before = buf;
        p.process(buf.data(), n, 2);
        ++calls;
        if (p.state() != 1) {
            ASSERT_EQ(buf, before);  // pass-through while undecided
        }
    }
    ASSERT_EQ(p.state(), 1);
    // The call that decided already ramped: right = toR·left, toR = 1 - k^n.
    const double k = std::exp(-1.0 / (0.015 * kRate));
    EXPECT_NEAR(p.toR(), 1.0 - std::pow(k, n), 1e-4);
    EXPECT_EQ(p.toL(), 0.0f);
    for (int i = 0; i < 20; ++i) {
        auto buf = chunk(n, 0.3f, 0.0f);
        p.process(buf.data(), n, 2);
    }
    // 20 calls are 9600 frames, 13 time constants, which alone would leave about 1e-6 missing. The
    // exact 1 means that the ramp ends on its target, and the bit-equal copy checked next depends
    // on it.
    EXPECT_EQ(p.toR(), 1.0f);
    auto copy = chunk(n, 0.3f, 0.0f);
    p.process(copy.data(), n, 2);
    for (int f = 0; f < n; ++f) ASSERT_EQ(copy[2 * static_cast<size_t>(f) + 1], copy[2 * static_cast<size_t>(f)]);

    // Real stereo now: back to pass-through after another 0.4 s.
    int back = 0;
    for (int call = 1; call <= 100 && !back; ++call) {
        auto buf = chunk(n, 0.3f, 0.3f);
        p.process(buf.data(), n, 2);
        if (p.state() == 0) back = call;
    }
    EXPECT_GE(back, 40);
    EXPECT_LE(back, 46);  // the power estimate first needs to rise (50 ms)
}

TEST(MonoToStereo, NonFiniteOrHugeSamplesDoNotFreezeTheDetection) {
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        MonoToStereoProcessor p(0, nullptr, kRate);
        auto spoiled = chunk(480, 0.3f, 0.3f);
        // Index 0 is left of frame 0 and index 3 is right of frame 1, so both power estimates are
        // hit. The square of 1e30 exceeds the float range.
        spoiled[0] = bad;
        spoiled[3] = bad;
        p.process(spoiled.data(), 480, 2);
        EXPECT_TRUE(std::isfinite(p.powerL())) << bad;
        EXPECT_TRUE(std::isfinite(p.powerR())) << bad;
        // A huge power takes a while to decay (about 4 s from 1e30), but it
        // does decay.
        for (int i = 0; i < 700; ++i) {
            auto buf = chunk(480, 0.3f, 0.0f);
            p.process(buf.data(), 480, 2);
        }
        EXPECT_EQ(p.state(), 1) << bad;
    }
}

TEST(MonoToStereo, SilenceAndTheBandBetweenThresholdsKeepTheDecision) {
    struct Case {
        float left, right;
    };
    // Silence; left in the band between 1e-6 and 4e-6 mean square.
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.0015f, 0.0f}}) {
        MonoToStereoProcessor p(0, nullptr, kRate);
        for (int i = 0; i < 60; ++i) {
            auto buf = chunk(480, 0.0f, 0.3f);
            p.process(buf.data(), 480, 2);
        }
        ASSERT_EQ(p.state(), 2);
        for (int i = 0; i < 200; ++i) {
            auto buf = chunk(480, c.left, c.right);
            p.process(buf.data(), 480, 2);
        }
        EXPECT_EQ(p.state(), 2) << c.left;
    }
}

TEST(MonoToStereo, LiveModeChangesRampBothAmountsAtOnce) {
    auto live = std::make_shared<LiveParams>(std::array<float, 1>{1.0f});
    MonoToStereoProcessor p(1, live, kRate);
    EXPECT_EQ(p.toR(), 1.0f);
    live->update(std::array<float, 1>{2.2f});  // rounds to 2
    auto buf = chunk(240, 0.3f, 0.1f);
    p.process(buf.data(), 240, 2);
    EXPECT_EQ(p.mode(), 2);
    // 240 frames are a third of the 720-frame time constant: toL reaches 1 - e^(-1/3), about
    // 0.283, while toR falls to 0.717.
    EXPECT_NEAR(p.toL(), 1.0 - std::exp(-240.0 / (0.015 * kRate)), 1e-4);
    EXPECT_NEAR(p.toR(), 1.0f - p.toL(), 1e-5f);  // both glide with the same coefficient

    // Out of range: ramp back to nothing, then plain pass-through.
    live->update(std::array<float, 1>{5.0f});
    for (int i = 0; i < 20; ++i) {
        auto b = chunk(480, 0.3f, 0.1f);
        p.process(b.data(), 480, 2);
    }
    EXPECT_EQ(p.state(), 0);
    EXPECT_EQ(p.toL(), 0.0f);
    EXPECT_EQ(p.toR(), 0.0f);
    auto b = chunk(480, 0.3f, 0.1f);
    const auto before = b;
    p.process(b.data(), 480, 2);
    EXPECT_EQ(b, before);
}

TEST(MonoToStereo, OutOfRangeModeFromTheStartPassesThrough) {
    for (const int mode : {-1, 3, 5}) {
        MonoToStereoProcessor p(mode, nullptr, kRate);
        auto b = chunk(480, 0.3f, 0.0f);
        const auto before = b;
        // Left-only input for 50 calls is 0.5 s, long enough for the automatic mode to have
        // decided, so an out-of-range mode must not fall back to detection. The buffer is refilled
        // each time, and the comparison sees the last call.
        for (int i = 0; i < 50; ++i) {
            b = before;
            p.process(b.data(), 480, 2);
        }
        EXPECT_EQ(b, before) << mode;
    }
}

}  // namespace
}  // namespace ostrel
