// The suppressor on its own audio thread while the main thread retunes it,
// and the shared model's first use from several threads at once.
#include "Ostrel/dsp/neural/RNNoiseProcessor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace ostrel {
namespace {

// Each thread writes only its own slot of seen, and the slots are read after the joins, so the
// array needs no lock.
TEST(RNNoiseConcurrency, ConcurrentFirstUsesShareOneModel) {
    std::array<const RNNoiseModel*, 8> seen{};
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            seen[i] = RNNoiseModel::shared();
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (const auto* m : seen) EXPECT_EQ(m, seen[0]);
}

TEST(RNNoiseConcurrency, LiveStrengthChangesWhileTheCallbackRuns) {
    auto live = std::make_shared<LiveParams>(std::array<float, 1>{0.5f});
    auto p = RNNoiseProcessor::make(2, live, 0.5, 44100);
    ASSERT_NE(p, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<bool> bad{false};
    std::thread audio([&] {
        std::vector<float> buf(2 * 256);
        long n = 0;
        for (int call = 0; call < 400 && !stop.load(); ++call) {
            for (size_t i = 0; i < buf.size(); ++i) buf[i] = 0.3f * std::sin(0.05f * static_cast<float>(n++));
            p->process(buf.data(), 256, 2);
            // The negated comparison also catches NaN, for which <= is false; a plain > 1.0f would
            // let it through.
            for (const float s : buf)
                if (!(std::fabs(s) <= 1.0f)) bad = true;
        }
    });
    // i % 11 sweeps the strength from 0.0 to 1.0 in steps of 0.1, then drops back to 0.0.
    for (int i = 0; i < 200; ++i) {
        live->update(std::array<float, 1>{static_cast<float>(i % 11) / 10.0f});
        std::this_thread::yield();
    }
    // Ends the audio loop early if its 400 calls are not yet done. The join must come before
    // underruns() is read, as the audio thread uses p until then.
    stop = true;
    audio.join();
    EXPECT_FALSE(bad.load());
    EXPECT_EQ(p->underruns(), 0);
}

}  // namespace
}  // namespace ostrel
