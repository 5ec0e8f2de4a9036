// Processors on an audio thread of their own while the main thread retunes
// them through their live params.
#include "Ostrel/dsp/ProcessorFactory.hpp"
#include "Ostrel/live/LiveParamsSettings.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using S = ostrel::ProcessorSettings;

TEST(LiveReloadConcurrency, ProcessorsFollowEditsMadeWhileTheyRun) {
    const std::vector<std::pair<S, S>> edits = {
        {S::Gain{0}, S::Gain{-12}},
        {S::Limiter{-1, 80}, S::Limiter{-12, 20}},
        {S::Compressor{-24, 4, 10, 200, 6}, S::Compressor{-30, 8, 1, 50, 0}},
    };
    for (const auto& [first, last] : edits) {
        SCOPED_TRACE(std::string(S::caseName(first.kind())));
        auto live = ostrel::makeLiveParams(first);
        auto processor = ostrel::makeProcessor(first, 2, 48000.0, live);
        std::atomic<bool> stop{false};
        std::atomic<bool> finite{true};
        // The audio callback: fixed buffer, 256-frame chunks, until told to stop.
        std::thread audio([&] {
            std::vector<float> buf(512);
            unsigned n = 0;
            while (!stop.load(std::memory_order_acquire)) {
                for (size_t i = 0; i < buf.size(); ++i) buf[i] = 0.5f * std::sin(0.05f * static_cast<float>(n++));
                processor->process(buf.data(), 256, 2);
                for (float x : buf)
                    if (!std::isfinite(x)) finite.store(false, std::memory_order_relaxed);
            }
        });
        for (int i = 0; i < 2000; ++i) {
            ostrel::updateLiveParams(*live, i % 2 ? first : last);
            if (i % 16 == 0) std::this_thread::yield();
        }
        ostrel::updateLiveParams(*live, last);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.store(true, std::memory_order_release);
        audio.join();
        EXPECT_TRUE(finite.load());

        // The processor ended on the last edit: it behaves like a fresh one
        // built from those settings once both have settled.
        auto fresh = ostrel::makeProcessor(last, 2, 48000.0);
        std::vector<float> a(2 * 48000), b;
        for (size_t i = 0; i < a.size(); ++i) a[i] = 0.5f * std::sin(0.01f * static_cast<float>(i));
        b = a;
        for (size_t at = 0; at < a.size(); at += 960) {
            processor->process(a.data() + at, 480, 2);
            fresh->process(b.data() + at, 480, 2);
        }
        for (size_t i = a.size() - 2048; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-3f) << "sample " << i;
    }
}

}  // namespace
