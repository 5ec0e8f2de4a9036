// The echo canceller's choice of output filter and its learning step, case
// by case on deterministic signals: seeded noise (or voiced harmonics)
// through fixed room paths, with a near-end talker in syllables. Each case names the windows it checks:
// the echo reduction a second must reach, or how much clearer the near-end
// talker stands in the output than in the unprocessed microphone.
#include "Ostrel/dsp/filters/EchoCanceller.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using ostrel::EchoCanceller;
using filters_test::dB;

constexpr double kRate = 48000.0;
constexpr size_t kSecond = 48000;
constexpr size_t kLag = EchoCanceller::kLatency;

struct Scene {
    std::vector<float> far, echo, nearEnd, mic;
};

// Far-end noise through one room (another from `changeAt` seconds on); the
// near end talks from `nearFrom` seconds (0: never) at 0 dB to the echo.
// Voiced: both talkers voiced at pitches 3:2 (100 and 150 Hz), the far end
// over a faint noise floor, so that the spectra overlap as voices do.
Scene makeScene(size_t seconds, size_t nearFrom, size_t changeAt, bool voiced) {
    Scene s;
    const size_t frames = seconds * kSecond;
    if (voiced) {
        s.far = filters_test::voiced(frames, 480, 91, kRate);
        const auto floor = filters_test::whiteNoise(frames, 0.003f, 86);
        for (size_t i = 0; i < frames; ++i) s.far[i] = 0.1f * s.far[i] + floor[i];
    } else {
        s.far = filters_test::whiteNoise(frames, 0.1f, 81);
    }
    s.echo = filters_test::roomPath(480, 9600, 40, 0.5f, 82).apply(s.far);
    if (changeAt > 0) {
        const auto other = filters_test::roomPath(200, 9000, 40, 0.6f, 83).apply(s.far);
        for (size_t i = changeAt * kSecond; i < frames; ++i) s.echo[i] = other[i];
    }
    s.nearEnd.assign(frames, 0.0f);
    if (nearFrom > 0) {
        s.nearEnd = voiced ? filters_test::voiced(frames, 320, 92, kRate, nearFrom * kSecond)
                           : filters_test::syllables(frames, 1.0f, 84, kRate, nearFrom * kSecond);
        const double scale = std::sqrt(filters_test::power(s.echo, nearFrom * kSecond, frames) /
                                       filters_test::power(s.nearEnd, nearFrom * kSecond, frames));
        for (float& x : s.nearEnd) x *= static_cast<float>(scale);
    }
    const auto roomNoise = filters_test::whiteNoise(frames, 0.0003f, 85);
    s.mic.resize(frames);
    for (size_t i = 0; i < frames; ++i) s.mic[i] = s.echo[i] + s.nearEnd[i] + roomNoise[i];
    return s;
}

// Microphone / output power over second `at`.
double reduction(const Scene& s, const std::vector<float>& out, size_t at) {
    double mic = 0.0, rest = 0.0;
    for (size_t i = at * kSecond; i < (at + 1) * kSecond - kLag; ++i) {
        mic += static_cast<double>(s.mic[i]) * s.mic[i];
        rest += static_cast<double>(out[i + kLag]) * out[i + kLag];
    }
    return dB(mic / rest);
}

// How much clearer the near end stands in the output than in the
// microphone over second `at`: (near / rest of output) against (near / rest
// of microphone), in dB.
double clearer(const Scene& s, const std::vector<float>& out, size_t at) {
    double micRest = 0.0, outRest = 0.0;
    for (size_t i = at * kSecond; i < (at + 1) * kSecond - kLag; ++i) {
        const double n = s.nearEnd[i];
        micRest += (s.mic[i] - n) * (s.mic[i] - n);
        outRest += (out[i + kLag] - n) * (out[i + kLag] - n);
    }
    return dB(micRest / outRest);
}

enum class Measure { Reduction, Clearer };
struct Window {
    size_t second;
    Measure measure;
    double linear, atDefault;  // the least dB, for the filters alone and at the default strength
};
struct Case {
    const char* name;
    size_t seconds, nearFrom, changeAt;
    bool voiced;
    std::vector<Window> windows;
};

TEST(EchoCancellerScenes, TheOutputFilterAndTheStepCase) {
    using M = Measure;
    const Case cases[] = {
        // From a fresh start the far end alone is learnt within a second or two.
        {"far end alone from a fresh start", 4, 0, 0, false,
         {{0, M::Reduction, 7.0, 10.0}, {1, M::Reduction, 17.0, 40.0}, {2, M::Reduction, 27.0, 50.0}, {3, M::Reduction, 35.0, 58.0}}},
        // The near end starts talking before the filter has converged: the
        // output leaves it clearer than the microphone does, and the filter
        // goes on learning under the double talk.
        {"double talk before convergence", 8, 1, 0, false,
         {{1, M::Clearer, 13.0, 8.0}, {2, M::Clearer, 14.0, 12.0}, {3, M::Clearer, 15.0, 14.0}, {5, M::Clearer, 20.0, 14.0},
          {7, M::Clearer, 22.0, 14.0}}},
        // Voiced double talk from 2 s, while the learning step is still
        // fresh but the foreground already removes a lot: a learner at the
        // fresh step chases the near end through the shared harmonics and
        // leaves less residual than the foreground for a block or two; the
        // foreground must not follow it there.
        {"voiced double talk before the step settles", 8, 2, 0, true,
         {{2, M::Clearer, 12.0, 11.0}, {3, M::Clearer, 12.0, 11.0}, {4, M::Clearer, 15.0, 10.5}, {5, M::Clearer, 15.0, 11.0},
          {7, M::Clearer, 14.0, 11.5}}},
        // Double talk after the filter has converged keeps the near end clear.
        {"converged double talk", 8, 4, 0, false,
         {{3, M::Reduction, 35.0, 58.0}, {4, M::Clearer, 38.0, 14.0}, {5, M::Clearer, 38.0, 18.0}, {7, M::Clearer, 38.0, 18.0}}},
        // The echo path changes at 4 s: learnt again within a few seconds.
        {"path change", 9, 0, 4, false,
         {{3, M::Reduction, 35.0, 58.0}, {5, M::Reduction, 16.0, 38.0}, {6, M::Reduction, 27.0, 50.0}, {8, M::Reduction, 42.0, 64.0}}},
    };
    for (const auto& c : cases) {
        const Scene s = makeScene(c.seconds, c.nearFrom, c.changeAt, c.voiced);
        for (double strength : {0.0, 0.7}) {
            SCOPED_TRACE(testing::Message() << c.name << ", strength " << strength);
            EchoCanceller aec(nullptr, strength, kRate);
            auto out = s.mic;
            for (size_t at = 0; at + 480 <= out.size(); at += 480) aec.process(out.data() + at, s.far.data() + at, 480, 1);
            for (const auto& w : c.windows) {
                const double got = w.measure == M::Reduction ? reduction(s, out, w.second) : clearer(s, out, w.second);
                EXPECT_GE(got, strength == 0.0 ? w.linear : w.atDefault) << "second " << w.second;
            }
        }
    }
}

}  // namespace
