// The filter processors on their own audio thread while the main thread
// retunes their live cells and polls the echo status: values arrive, nothing
// races, every sample stays finite.
#include "Ostrel/dsp/filters/EchoCanceller.hpp"
#include "Ostrel/dsp/filters/HighPassProcessor.hpp"
#include "Ostrel/dsp/filters/NoiseGateProcessor.hpp"
#include "Ostrel/dsp/filters/NoiseReducer.hpp"
#include "Ostrel/live/EchoStatus.hpp"
#include "Ostrel/live/LiveParams.hpp"
#include "Ostrel/realtime/rt.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Drives one processor from a separate audio thread while the test's own thread writes its
// parameters or reads its status. runAgainstMainThread takes both sides as callables: process gets
// fresh noise block by block, and poke is repeated until the last block is done. The two sides
// meet only in the shared live cell or status object. Once the helper has returned, the audio
// thread is joined and the test may touch the processor directly. A run is 800 * 256 = 204800
// frames, about 4.3 s of sound at 48 kHz.
constexpr int kChannels = 2;
constexpr int kFrames = 256;
constexpr int kCalls = 800;

// Runs kCalls blocks of noise through `process` on a separate thread while
// `poke(i)` runs on this one; returns whether every output sample was finite.
template <class Process, class Poke>
bool runAgainstMainThread(Process process, Poke poke) {
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        // Flush-to-zero is a per-thread floating-point mode, so it has to be set inside the audio
        // thread; setting it on the main thread would not affect the processing.
        rt_enable_flush_to_zero();
        std::mt19937 rng(1);
        std::normal_distribution<float> d(0.0f, 0.2f);
        std::vector<float> main(kFrames * kChannels), ref(kFrames * kChannels);
        for (int call = 0; call < kCalls; ++call) {
            // Refilled for each call because process writes its output over main; reusing the
            // block would feed the processor its own result.
            for (size_t i = 0; i < main.size(); ++i) {
                main[i] = d(rng);
                ref[i] = d(rng);
            }
            process(main.data(), ref.data());
            for (float x : main)
                if (!std::isfinite(x)) finite.store(false);
        }
        // Set after the last block, this ends the poke loop.
        done.store(true);
    });
    for (int i = 0; !done.load(); ++i) {
        poke(i);
        std::this_thread::yield();
    }
    // The join comes before finite is read and before the callables' captured objects can go out
    // of scope.
    audio.join();
    return finite.load();
}

// The cutoff sweeps from 40 to 439 Hz in steps of 1 and then wraps, so successive blocks can meet
// different coefficients.
TEST(FilterConcurrency, HighPassRetunedWhileRunning) {
    const float start[] = {80.0f};
    auto live = std::make_shared<ostrel::LiveParams>(start);
    ostrel::HighPassProcessor p(80.0, kChannels, 48000.0, live);
    EXPECT_TRUE(runAgainstMainThread([&](float* m, const float*) { p.process(m, kFrames, kChannels); },
                                     [&](int i) {
                                         const float v[] = {static_cast<float>(40 + i % 400)};
                                         live->update(v);
                                     }));
    // How many pokes land during the run depends on scheduling, so the final value is written
    // after the join. A call with zero frames and no buffer is enough to take it up, and the
    // coefficient must then match a filter designed directly for 250 Hz.
    const float last[] = {250.0f};
    live->update(last);
    p.process(nullptr, 0, kChannels);
    EXPECT_EQ(p.filters()[0].b0, ostrel::PreciseBiquad::highPass(250.0, 48000.0, 0.7071).b0);
}

// Threshold runs from -60 to -11 dB and release from 0 to 299 ms, in the order the cell was
// created with. A release of zero is included and must still give finite samples.
TEST(FilterConcurrency, GateRetunedWhileRunning) {
    const float start[] = {-50.0f, 150.0f};
    auto live = std::make_shared<ostrel::LiveParams>(start);
    ostrel::NoiseGateProcessor p(-50.0, 150.0, 48000.0, live);
    EXPECT_TRUE(runAgainstMainThread([&](float* m, const float*) { p.process(m, kFrames, kChannels); },
                                     [&](int i) {
                                         const float v[] = {static_cast<float>(-60 + i % 50), static_cast<float>(i % 300)};
                                         live->update(v);
                                     }));
}

// Strength steps through 0.0, 0.1 up to 1.0, so both ends of the range are visited.
TEST(FilterConcurrency, NoiseReducerRetunedWhileRunning) {
    const float start[] = {0.6f};
    auto live = std::make_shared<ostrel::LiveParams>(start);
    ostrel::NoiseReducer p(kChannels, live, 0.6);
    EXPECT_TRUE(runAgainstMainThread([&](float* m, const float*) { p.process(m, kFrames, kChannels); },
                                     [&](int i) {
                                         const float v[] = {static_cast<float>(i % 11) / 10.0f};
                                         live->update(v);
                                     }));
}

// The first poll can come before any block has been processed, so the bounds must hold for the
// status's initial values too.
TEST(FilterConcurrency, EchoStatusPolledWhileRunning) {
    auto status = std::make_shared<ostrel::EchoStatus>();
    ostrel::EchoCanceller p(status, 0.7, 48000.0);
    std::atomic<float> seenReduction{0.0f};
    EXPECT_TRUE(runAgainstMainThread([&](float* m, const float* r) { p.process(m, r, kFrames, kChannels); },
                                     [&](int) {
                                         const float reduction = status->reduction();
                                         EXPECT_GE(reduction, 0.0f);
                                         EXPECT_LE(reduction, 60.0f);
                                         seenReduction.store(reduction);
                                         EXPECT_LE(status->reference(), 0.0f);
                                     }));
    // Averaging two independent channels of 0.2 rms gives 0.2 / sqrt(2) = 0.141, and 20 *
    // log10(0.141) is about -17 dB.
    EXPECT_NEAR(status->reference(), -17.0f, 1.0f);  // two 0.2-rms channels averaged
}

}  // namespace
