// The echo canceller where a single learning filter fails: sustained double
// talk, an echo path that changes, and an echo louder than the reference.
// Far end and near end are seeded noise through fixed room paths; the near
// end talks in syllables, so its level swings as speech does.
#include "Ostrel/dsp/filters/EchoCanceller.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using ostrel::EchoCanceller;
using filters_test::dB;
using filters_test::misalignmentDB;
using filters_test::power;

constexpr double kRate = 48000.0;
constexpr size_t kSecond = 48000;
constexpr size_t kLag = EchoCanceller::kLatency;

// Runs the canceller over the whole microphone in 10 ms calls; the output
// replaces the microphone.
std::vector<float> cancel(double strength, std::vector<float> mic, const std::vector<float>& far) {
    EchoCanceller aec(nullptr, strength, kRate);
    for (size_t at = 0; at + 480 <= mic.size(); at += 480) aec.process(mic.data() + at, far.data() + at, 480, 1);
    return mic;
}

// Echo reduction over second `s`: microphone / output power, output 255 frames late.
double reductionAt(const std::vector<float>& mic, const std::vector<float>& out, size_t s) {
    const size_t from = s * kSecond, to = (s + 1) * kSecond - kLag;
    return dB(power(mic, from, to) / power(std::vector<float>(out.begin() + static_cast<std::ptrdiff_t>(kLag), out.end()), from, to));
}

std::vector<float> syllables(size_t frames, float rms, unsigned seed) { return filters_test::syllables(frames, rms, seed, kRate); }

// From a fresh start, with only the far end talking, the output's filter
// keeps up with the learning filter as long as that is still far from the
// room (misalignment above -10 dB): a foreground that has removed next to
// nothing has nothing to protect, and trailing the learner by a trial would
// leave echo that the canceller already knows how to remove.
TEST(EchoCancellerTwoFilter, AFreshOutputFilterKeepsUpWithTheLearningFilter) {
    const auto path = filters_test::roomPath(480, 9600, 40, 0.5f, 71);
    const size_t frames = 2 * kSecond;
    const auto far = syllables(frames, 0.1f, 72);
    auto mic = path.apply(far);
    const auto roomNoise = filters_test::whiteNoise(frames, 0.0003f, 73);
    for (size_t i = 0; i < frames; ++i) mic[i] += roomNoise[i];
    EchoCanceller aec(nullptr, 0.0, kRate);
    double learnt = 0.0;
    for (size_t at = 0; at + 480 <= frames; at += 480) {
        aec.process(mic.data() + at, far.data() + at, 480, 1);
        const double background = misalignmentDB(aec.backgroundResponse(), path.taps());
        learnt = std::min(learnt, background);
        if (background > -10.0) {
            EXPECT_LT(misalignmentDB(aec.impulseResponse(), path.taps()), background + 3.0) << "at " << at << " frames";
        }
    }
    EXPECT_LT(learnt, -10.0);  // the learner did get close to the room
}

// 4 s of far end alone, then 6 s of double talk at 0 dB signal-to-echo. In
// every second of it the near-end talker stands clearer in the output than in
// the microphone: the canceller never makes things worse than no canceller.
TEST(EchoCancellerTwoFilter, DoubleTalkNeverLeavesTheTalkerWorseThanTheMicrophone) {
    const auto path = filters_test::roomPath(480, 9600, 40, 0.5f, 41);
    const size_t frames = 10 * kSecond;
    const auto far = filters_test::whiteNoise(frames, 0.1f, 42);
    const auto echo = path.apply(far);
    auto nearEnd = syllables(frames, 1.0f, 43);
    for (size_t i = 0; i < 4 * kSecond; ++i) nearEnd[i] = 0.0f;
    const double scale = std::sqrt(power(echo, 4 * kSecond, frames) / power(nearEnd, 4 * kSecond, frames));
    for (float& x : nearEnd) x *= static_cast<float>(scale);
    const auto roomNoise = filters_test::whiteNoise(frames, 0.0003f, 44);
    std::vector<float> mic(frames);
    for (size_t i = 0; i < frames; ++i) mic[i] = echo[i] + nearEnd[i] + roomNoise[i];

    for (double strength : {0.0, 0.7}) {
        SCOPED_TRACE(strength);
        const auto out = cancel(strength, mic, far);
        for (size_t s = 4; s < 10; ++s) {
            const size_t from = s * kSecond, to = (s + 1) * kSecond - kLag;
            double nearPower = 0.0, micRest = 0.0, outRest = 0.0;
            for (size_t i = from; i < to; ++i) {
                const double n = nearEnd[i];
                nearPower += n * n;
                micRest += (mic[i] - n) * (mic[i] - n);
                outRest += (out[i + kLag] - n) * (out[i + kLag] - n);
            }
            EXPECT_GT(dB(nearPower / outRest), dB(nearPower / micRest) + 3.0) << "second " << s;
        }
    }
}

// The user moves the laptop: after 6 s on one room the echo comes through
// another. Within 4 s the reduction is back to within 3 dB of what a fresh
// canceller reaches on the new room in the same time.
TEST(EchoCancellerTwoFilter, RecoversFromAPathChangeAsFastAsAFreshStart) {
    const auto first = filters_test::roomPath(480, 9600, 40, 0.5f, 51);
    const auto second = filters_test::roomPath(200, 9000, 40, 0.6f, 52);
    const size_t frames = 10 * kSecond;
    const auto far = filters_test::whiteNoise(frames, 0.1f, 53);
    const auto roomNoise = filters_test::whiteNoise(frames, 0.0003f, 54);
    const auto echoFirst = first.apply(far);
    const auto echoSecond = second.apply(far);
    std::vector<float> mic(frames);
    for (size_t i = 0; i < frames; ++i) mic[i] = (i < 6 * kSecond ? echoFirst[i] : echoSecond[i]) + roomNoise[i];
    const auto out = cancel(0.0, mic, far);

    const std::vector<float> farFresh(far.begin() + 6 * kSecond, far.end());
    std::vector<float> micFresh(mic.begin() + 6 * kSecond, mic.end());
    const auto outFresh = cancel(0.0, micFresh, farFresh);

    EXPECT_GT(reductionAt(mic, out, 5), 25.0);  // the first room was learnt
    EXPECT_GT(reductionAt(mic, out, 9), reductionAt(micFresh, outFresh, 3) - 3.0);
}

// An echo 12 dB above the reference (a loud speaker close to the
// microphone) is learnt like any other: 20 dB of reduction within 4 s.
TEST(EchoCancellerTwoFilter, LoudEchoPathIsLearntAtTheFullStep) {
    auto path = filters_test::roomPath(480, 9600, 40, 0.5f, 61);
    double energy = 0.0;
    for (float g : path.gains) energy += static_cast<double>(g) * g;
    for (float& g : path.gains) g *= static_cast<float>(std::sqrt(16.0 / energy));
    const size_t frames = 4 * kSecond;
    const auto far = filters_test::whiteNoise(frames, 0.05f, 62);
    auto mic = path.apply(far);
    const auto roomNoise = filters_test::whiteNoise(frames, 0.0003f, 63);
    for (size_t i = 0; i < frames; ++i) mic[i] += roomNoise[i];
    ASSERT_NEAR(dB(power(mic, kSecond, frames) / power(far, kSecond, frames)), 12.0, 0.5);
    const auto out = cancel(0.0, mic, far);
    EXPECT_GT(reductionAt(mic, out, 3), 20.0);
}

}  // namespace
