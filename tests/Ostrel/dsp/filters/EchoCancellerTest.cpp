// The echo canceller: an exact delayed mono microphone without reference, the
// sizes and gains it derives, and on a synthetic room path a falling echo,
// a filter that learns the path and a rising, bounded reduction report.
#include "Ostrel/dsp/filters/EchoCanceller.hpp"
#include "Ostrel/live/EchoStatus.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using ostrel::EchoCanceller;
using filters_test::dB;
using filters_test::misalignmentDB;
using filters_test::power;

constexpr double kRate = 48000.0;

TEST(EchoCanceller, PartitionsStrengthAndGainsFromTheCard) {
    struct Case {
        double rate;
        int partitions;
    };
    const Case rates[] = {{48000.0, 48}, {44100.0, 44}, {16000.0, 16}, {8000.0, 8}, {5000.0, 5}, {4999.0, 4}, {1000.0, 4}, {96000.0, 96}};
    for (const auto& c : rates) EXPECT_EQ(EchoCanceller(nullptr, 0.7, c.rate).partitions(), c.partitions) << c.rate;
    struct StrengthCase {
        double strength;
        float clamped;
        double floorDB;
    };
    const StrengthCase strengths[] = {{0.0, 0.0f, -6.0}, {0.5, 0.5f, -18.0}, {1.0, 1.0f, -30.0}, {2.0, 1.0f, -30.0}, {-1.0, 0.0f, -6.0}};
    for (const auto& c : strengths) {
        EchoCanceller aec(nullptr, c.strength, kRate);
        EXPECT_EQ(aec.strength(), c.clamped);
        EXPECT_FLOAT_EQ(aec.leak(), 0.3f * c.clamped);
        EXPECT_NEAR(20.0 * std::log10(aec.floorGain()), c.floorDB, 1e-4);
        EXPECT_EQ(aec.latencyFrames(), 255);
    }
}

// Without a reference the filter stays at zero: the output is the channel
// average, 255 frames late, on every channel, at unity gain.
TEST(EchoCanceller, WithoutReferenceOutputsTheDelayedMonoMicrophone) {
    for (bool dualForm : {false, true}) {
        auto status = std::make_shared<ostrel::EchoStatus>();
        EchoCanceller aec(status, 0.7, kRate);
        constexpr int kFrames = 12000;
        const auto left = filters_test::whiteNoise(kFrames, 0.2f, 1);
        const auto right = filters_test::whiteNoise(kFrames, 0.2f, 2);
        std::vector<float> mic(2 * kFrames);
        for (int f = 0; f < kFrames; ++f) {
            mic[static_cast<size_t>(2 * f)] = left[static_cast<size_t>(f)];
            mic[static_cast<size_t>(2 * f + 1)] = right[static_cast<size_t>(f)];
        }
        const std::vector<float> silence(mic.size(), 0.0f);
        for (int at = 0; at < kFrames; at += 480) {
            if (dualForm)
                aec.process(mic.data() + 2 * at, silence.data() + 2 * at, 480, 2);
            else
                aec.process(mic.data() + 2 * at, 480, 2);
        }
        for (int f = 0; f < kFrames; ++f) {
            const float want = f < 255 ? 0.0f
                                       : (left[static_cast<size_t>(f - 255)] + right[static_cast<size_t>(f - 255)]) * 0.5f;
            ASSERT_EQ(mic[static_cast<size_t>(2 * f)], want) << f;
            ASSERT_EQ(mic[static_cast<size_t>(2 * f + 1)], want) << f;
        }
        EXPECT_EQ(status->reference(), -90.0f);
        EXPECT_EQ(status->reduction(), 0.0f);
        EXPECT_EQ(aec.gain(), 1.0f);
        EXPECT_EQ(aec.blockCounter(), kFrames / 256);
        for (float tap : aec.impulseResponse()) ASSERT_EQ(tap, 0.0f);
    }
}

// Shared run on a synthetic room: white-noise far end, echo through a fixed
// path, optional near-end noise; per-second echo power in and out.
struct RoomRun {
    std::vector<double> erleBySecond;   // mic echo power / output power, dB
    std::vector<float> reductionBySecond;
    std::vector<float> referenceBySecond;
    std::vector<float> taps;
    std::vector<float> backgroundTaps;
    filters_test::EchoPath path;
};

// The microphone always carries a little room noise (-60 dBFS), as a real
// one does; without it a linear path could be cancelled without limit.
// With `phrases` the far end talks for 0.5 s and pauses for 0.25 s.
RoomRun runRoom(double strength, double rate, const filters_test::EchoPath& path, int seconds, float nearRms = 0.001f,
                bool phrases = false) {
    const size_t perSecond = static_cast<size_t>(rate);
    const size_t frames = perSecond * static_cast<size_t>(seconds);
    auto far = filters_test::whiteNoise(frames, 0.1f, 90);
    if (phrases)
        for (size_t i = 0; i < frames; ++i)
            if ((i / (perSecond / 4)) % 3 == 2) far[i] = 0.0f;
    auto mic = path.apply(far);
    if (nearRms > 0.0f) {
        const auto nearEnd = filters_test::whiteNoise(frames, nearRms, 91);
        for (size_t i = 0; i < frames; ++i) mic[i] += nearEnd[i];
    }
    const auto echo = path.apply(far);
    auto status = std::make_shared<ostrel::EchoStatus>();
    EchoCanceller aec(status, strength, rate);
    RoomRun run;
    run.path = path;
    const size_t chunk = perSecond / 100;  // 10 ms calls
    for (size_t at = 0; at < frames; at += chunk) {
        aec.process(mic.data() + at, far.data() + at, static_cast<int>(chunk), 1);
        if ((at + chunk) % perSecond == 0) {
            run.reductionBySecond.push_back(status->reduction());
            run.referenceBySecond.push_back(status->reference());
        }
    }
    for (int s = 0; s < seconds; ++s) {
        const size_t from = perSecond * static_cast<size_t>(s) + 255;
        const size_t to = perSecond * static_cast<size_t>(s + 1);
        run.erleBySecond.push_back(dB(power(echo, from - 255, to - 255) / power(mic, from, to)));
    }
    run.taps = aec.impulseResponse();
    run.backgroundTaps = aec.backgroundResponse();
    return run;
}

TEST(EchoCanceller, EchoFallsWhileTheReductionReportRises) {
    const auto path = filters_test::roomPath(96, 9600, 40, 0.5f, 5);
    ASSERT_LT(path.length(), 48 * 256);
    for (double strength : {0.0, 0.7}) {
        const RoomRun run = runRoom(strength, kRate, path, 10);
        SCOPED_TRACE(strength);
        // Falls over the first seconds, then stays down (the room noise
        // bounds what can be removed).
        EXPECT_LT(run.erleBySecond[0] + 5.0, run.erleBySecond[1]);
        EXPECT_LT(run.erleBySecond[1] + 5.0, run.erleBySecond[3]);
        EXPECT_GT(run.erleBySecond[9], run.erleBySecond[4] - 1.0);
        EXPECT_GT(run.erleBySecond[9], 30.0);
        for (size_t s = 1; s < run.reductionBySecond.size(); ++s) {
            EXPECT_GE(run.reductionBySecond[s], 0.0f);
            EXPECT_LE(run.reductionBySecond[s], 60.0f);
        }
        EXPECT_LT(run.reductionBySecond[0] + 3.0f, run.reductionBySecond[1]);
        EXPECT_LT(run.reductionBySecond[1] + 3.0f, run.reductionBySecond[3]);
        EXPECT_GT(run.reductionBySecond[9], run.reductionBySecond[4] - 1.0f);
        EXPECT_GT(run.reductionBySecond[9], 30.0f);
        // The reference is white noise at 0.1 rms: -20 dB.
        EXPECT_NEAR(run.referenceBySecond.back(), -20.0f, 0.5f);
        // The adapted filter is the room's impulse response.
        EXPECT_LT(misalignmentDB(run.taps, path.taps()), -20.0);
    }
}

// Pauses of the far end leave the microphone with only the dying echo tail
// while the filter still models it; that is no reason to drop the filter.
TEST(EchoCanceller, FarEndPausesKeepTheLearntPath) {
    const auto path = filters_test::roomPath(96, 9600, 40, 0.5f, 12);
    const RoomRun run = runRoom(0.0, kRate, path, 10, 0.0001f, true);
    EXPECT_GT(run.erleBySecond[9], 30.0);
    EXPECT_GT(run.erleBySecond[9], run.erleBySecond[4] - 1.0);
    EXPECT_LT(misalignmentDB(run.taps, path.taps()), -20.0);
}

// A path whose echo sits three blocks back: the filter must reach the
// reference spectrum of that block through the ring, wrapping below row 0.
TEST(EchoCanceller, LearnsAPathDeepInTheRing) {
    filters_test::EchoPath path;
    path.delays = {3 * 256 + 10, 5 * 256 + 100};
    path.gains = {0.6f, -0.3f};
    const RoomRun run = runRoom(0.0, 8000.0, path, 20);
    ASSERT_EQ(run.taps.size(), 8u * 256u);
    EXPECT_NEAR(run.taps[3 * 256 + 10], 0.6f, 0.03f);
    EXPECT_NEAR(run.taps[5 * 256 + 100], -0.3f, 0.03f);
    EXPECT_LT(misalignmentDB(run.taps, path.taps()), -20.0);
    EXPECT_GT(run.erleBySecond.back(), 20.0);
}

TEST(EchoCanceller, NearEndSpeechSurvives) {
    const auto path = filters_test::roomPath(96, 9600, 40, 0.5f, 6);
    // Near-end noise 10 dB below the far end: the output keeps it while
    // the echo goes; the output cannot fall much below the near-end level.
    // Both the learning filter and the output's filter find the path.
    const RoomRun run = runRoom(0.0, kRate, path, 8, 0.03f);
    EXPECT_LT(misalignmentDB(run.backgroundTaps, path.taps()), -10.0);
    EXPECT_LT(misalignmentDB(run.taps, path.taps()), -10.0);
    EXPECT_GT(run.erleBySecond.back(), 0.0);
}

TEST(EchoCanceller, ResidualGainFollowsTheStrength) {
    const auto path = filters_test::roomPath(96, 9600, 40, 0.5f, 7);
    // Strength 0: only the adaptive filter acts, the residual gain stays 1.
    {
        const size_t frames = 48000 * 3;
        const auto far = filters_test::whiteNoise(frames, 0.1f, 12);
        auto mic = path.apply(far);
        EchoCanceller aec(nullptr, 0.0, kRate);
        for (size_t at = 0; at + 256 <= frames; at += 256) {
            aec.process(mic.data() + at, far.data() + at, 256, 1);
            ASSERT_EQ(aec.gain(), 1.0f);
        }
    }
    // Strength 1: the gain drops below 1 while echo remains, never below -30 dB.
    {
        const size_t frames = 48000 * 3;
        const auto far = filters_test::whiteNoise(frames, 0.1f, 12);
        auto mic = path.apply(far);
        EchoCanceller aec(nullptr, 1.0, kRate);
        float lowest = 1.0f;
        for (size_t at = 0; at + 256 <= frames; at += 256) {
            aec.process(mic.data() + at, far.data() + at, 256, 1);
            lowest = std::min(lowest, aec.gain());
            ASSERT_GE(aec.gain(), aec.floorGain() * 0.9999f);
        }
        EXPECT_LT(lowest, 0.5f);
    }
}

// Someone talks into the microphone while the far end fades to a whisper
// just above the adaptation threshold. The step must not fit the filter to
// the talker: the output never grows beyond the microphone, and once the far
// end is back the learnt echo path still holds.
TEST(EchoCanceller, TalkerOverAFadingFarEndDoesNotBlowUpTheFilter) {
    const auto path = filters_test::roomPath(96, 9600, 40, 0.5f, 10);
    const size_t second = 48000;
    const auto loud = filters_test::whiteNoise(6 * second, 0.1f, 17);
    const auto whisper = filters_test::whiteNoise(6 * second, 0.001f, 18);  // -60 dBFS, refPower 1e-6
    const auto talker = filters_test::whiteNoise(6 * second, 0.05f, 19);
    std::vector<float> far(6 * second);
    for (size_t i = 0; i < far.size(); ++i) far[i] = (i >= 3 * second && i < 4 * second) ? whisper[i] : loud[i];
    auto mic = path.apply(far);
    const auto echo = mic;
    for (size_t i = 3 * second; i < 4 * second; ++i) mic[i] += talker[i];
    const auto input = mic;
    EchoCanceller aec(nullptr, 0.0, kRate);
    for (size_t at = 0; at + 480 <= mic.size(); at += 480) aec.process(mic.data() + at, far.data() + at, 480, 1);
    for (size_t from = 3 * second; from < 4 * second; from += 4800) {
        const double in = power(input, from, from + 4800);
        const double out = power(mic, from + 255, from + 4800 + 255);
        EXPECT_LT(dB(out / in), 1.0) << "at " << from;
    }
    const size_t last = 5 * second;
    EXPECT_GT(dB(power(echo, last, 6 * second - 255) / power(mic, last + 255, 6 * second)), 20.0);
}

// After the filter has learnt the room, the echo path disappears
// (headphones plugged in) while the far end keeps talking. The old estimate
// is far-end audio: it may reach the output for a few blocks at most.
TEST(EchoCanceller, VanishedEchoPathDoesNotLeakTheFarEnd) {
    const auto path = filters_test::roomPath(96, 9600, 40, 0.5f, 11);
    const size_t second = 48000;
    const auto far = filters_test::whiteNoise(5 * second, 0.1f, 20);
    auto mic = path.apply(far);
    const auto roomNoise = filters_test::whiteNoise(5 * second, 0.001f, 21);
    for (size_t i = 3 * second; i < mic.size(); ++i) mic[i] = roomNoise[i];  // the echo is gone
    const auto input = mic;
    EchoCanceller aec(nullptr, 0.0, kRate);
    for (size_t at = 0; at + 480 <= mic.size(); at += 480) aec.process(mic.data() + at, far.data() + at, 480, 1);
    // Before the change: echo removed. From 25 ms after it: output no louder
    // than the microphone.
    EXPECT_GT(dB(power(input, 2 * second, 3 * second - 255) / power(mic, 2 * second + 255, 3 * second)), 20.0);
    for (size_t from = 3 * second + 1200; from + 2400 < 5 * second - 255; from += 2400) {
        const double out = power(mic, from + 255, from + 2400 + 255);
        EXPECT_LT(dB(out / power(input, from, from + 2400)), 1.0) << "at " << from;
    }
}

// The reduction report moves only in blocks with reference, echo estimate
// and microphone; the reference level is written every block.
TEST(EchoCanceller, ReportHoldsWhenTheReferenceStops) {
    const auto path = filters_test::roomPath(96, 9600, 40, 0.5f, 8);
    auto status = std::make_shared<ostrel::EchoStatus>();
    EchoCanceller aec(status, 0.7, kRate);
    const size_t frames = 48000 * 3;
    const auto far = filters_test::whiteNoise(frames, 0.1f, 13);
    auto mic = path.apply(far);
    for (size_t at = 0; at + 256 <= frames; at += 256) aec.process(mic.data() + at, far.data() + at, 256, 1);
    const float reached = status->reduction();
    EXPECT_GT(reached, 5.0f);
    EXPECT_EQ(reached, aec.reduction());
    // Far end stops; microphone still carries room noise.
    auto quietMic = filters_test::whiteNoise(48000, 0.01f, 14);
    const std::vector<float> silence(quietMic.size(), 0.0f);
    // The echo tail of the last far-end block still plays into the first
    // blocks; after them nothing may change.
    for (size_t at = 0; at + 256 <= 48000; at += 256) {
        aec.process(quietMic.data() + at, silence.data() + at, 256, 1);
        if (at >= 256 * 50) {
            EXPECT_EQ(status->reduction(), aec.reduction());
        }
    }
    const float held = status->reduction();
    auto more = filters_test::whiteNoise(48000, 0.01f, 15);
    aec.process(more.data(), silence.data(), 4096, 1);
    EXPECT_EQ(status->reduction(), held);
    EXPECT_EQ(status->reference(), -90.0f);
}

TEST(EchoCanceller, HugeSamplesDoNotSpoilTheFilter) {
    const auto path = filters_test::roomPath(96, 4800, 20, 0.5f, 22);
    const size_t frames = 8 * 48000;
    auto far = filters_test::whiteNoise(frames, 0.1f, 23);
    auto mic = path.apply(far);
    const auto echo = mic;
    mic[2 * 48000] = 1e30f;
    far[2 * 48000 + 1000] = -1e30f;
    EchoCanceller aec(nullptr, 0.7, kRate);
    for (size_t at = 0; at + 480 <= frames; at += 480) aec.process(mic.data() + at, far.data() + at, 480, 1);
    for (size_t i = 0; i < frames; ++i) ASSERT_TRUE(std::isfinite(mic[i])) << i;
    // The spikes disturb the filter (the far-end one is not in the echo), but
    // it settles again instead of staying spoilt.
    EXPECT_GT(dB(power(echo, 6 * 48000, frames - 255) / power(mic, 6 * 48000 + 255, frames)), 20.0);
}

TEST(EchoCanceller, NonFiniteSampleCountsAsZero) {
    const auto path = filters_test::roomPath(96, 4800, 20, 0.5f, 9);
    const size_t frames = 48000;
    const auto far = filters_test::whiteNoise(frames, 0.1f, 16);
    auto clean = path.apply(far);
    clean[7000] = 0.0f;
    auto dirty = clean;
    dirty[7000] = std::numeric_limits<float>::infinity();
    auto farDirty = far;
    farDirty[9000] = std::nanf("");
    auto farClean = far;
    farClean[9000] = 0.0f;
    EchoCanceller a(nullptr, 0.7, kRate), b(nullptr, 0.7, kRate);
    for (size_t at = 0; at < frames; at += 480) {
        a.process(clean.data() + at, farClean.data() + at, 480, 1);
        b.process(dirty.data() + at, farDirty.data() + at, 480, 1);
    }
    for (size_t i = 0; i < frames; ++i) ASSERT_EQ(clean[i], dirty[i]) << i;
}

}  // namespace
