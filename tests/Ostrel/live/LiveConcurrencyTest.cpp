// Live controls shared between a main thread and audio threads, each side on
// its own thread.
#include "Ostrel/live/LevelMeter.hpp"
#include "Ostrel/live/LiveParams.hpp"
#include "Ostrel/live/StripControl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using ostrel::LiveParams;

// Update k writes k into every cell and yields version k + 1. A reader that
// records version v must never see a cell older than update v - 1, and the
// versions it records only grow.
TEST(LiveParamsConcurrency, ReaderNeverAppliesValuesOlderThanItsVersion) {
    constexpr uint32_t kUpdates = 20000;
    const std::array<float, 5> zero{};
    auto live = std::make_shared<LiveParams>(zero);
    std::atomic<bool> done{false};

    struct Result {
        uint64_t reloads = 0;
        bool stale = false;
        bool backwards = false;
        uint32_t last = 0;
    };
    std::atomic<int> ready{0};
    auto readLoop = [&](Result& r) {
        ostrel::LiveReader reader(live);
        ready.fetch_add(1, std::memory_order_release);
        std::array<float, 5> v{};
        uint32_t previous = reader.seen();
        bool finished = false;
        while (!finished) {
            finished = done.load(std::memory_order_acquire);
            if (!reader.poll(v)) continue;
            ++r.reloads;
            const uint32_t version = reader.seen();
            if (version < previous) r.backwards = true;
            previous = version;
            const float floor = static_cast<float>(version - 1);
            for (float x : v)
                if (x < floor) r.stale = true;
        }
        r.last = reader.seen();
    };

    Result a, b;
    std::thread ta(readLoop, std::ref(a));
    std::thread tb(readLoop, std::ref(b));
    // Both readers start from the first version, whenever they get scheduled.
    while (ready.load(std::memory_order_acquire) < 2) std::this_thread::yield();
    for (uint32_t k = 1; k <= kUpdates; ++k) {
        std::array<float, 5> values;
        values.fill(static_cast<float>(k));
        live->update(values);
        if (k % 64 == 0) std::this_thread::yield();
    }
    done.store(true, std::memory_order_release);
    ta.join();
    tb.join();

    for (const Result* r : {&a, &b}) {
        EXPECT_FALSE(r->stale);
        EXPECT_FALSE(r->backwards);
        EXPECT_GT(r->reloads, 0u);
        // The last poll after the writer stopped sees the final version.
        EXPECT_EQ(r->last, kUpdates + 1);
    }
}

// Two renderers raise one meter while the poll takes it: no peak is lost,
// each lands either in a take before or in one after.
TEST(LevelMeterConcurrency, PeaksSurviveConcurrentTakes) {
    ostrel::LevelMeter meter;
    constexpr int kRounds = 20000;
    std::atomic<int> running{2};
    auto renderer = [&](float scale) {
        std::array<float, 8> buffer{};
        for (int i = 0; i < kRounds; ++i) {
            const float peak = scale * static_cast<float>(i % 1000) / 1000.0f;
            buffer.fill(0.01f);
            buffer[static_cast<size_t>(i % 4) * 2] = peak;
            buffer[static_cast<size_t>(i % 4) * 2 + 1] = -peak;
            meter.record(buffer.data(), 4, 2);
        }
        running.fetch_sub(1, std::memory_order_release);
    };
    std::thread r1(renderer, 0.5f);
    std::thread r2(renderer, 0.9f);
    float maxLeft = 0.0f, maxRight = 0.0f;
    while (running.load(std::memory_order_acquire) > 0) {
        const auto [l, r] = meter.take();
        maxLeft = std::max(maxLeft, l);
        maxRight = std::max(maxRight, r);
    }
    r1.join();
    r2.join();
    const auto [l, r] = meter.take();
    maxLeft = std::max(maxLeft, l);
    maxRight = std::max(maxRight, r);
    EXPECT_EQ(maxLeft, 0.9f * 999.0f / 1000.0f);
    EXPECT_EQ(maxRight, 0.9f * 999.0f / 1000.0f);
}

// A strip changed on the main thread while a renderer reads it: every gain the
// renderer sees is one that was set (or 0 for mute), never a torn value.
TEST(StripControlConcurrency, ReaderSeesOnlyGainsThatWereSet) {
    ostrel::StripControl strip(0.0, false);
    std::atomic<bool> done{false};
    bool foreign = false;
    std::thread renderer([&] {
        while (!done.load(std::memory_order_acquire)) {
            const float g = strip.linearGain();
            if (g != 0.0f && g != 1.0f && std::abs(g - 0.5011872f) > 1e-6f) foreign = true;
        }
    });
    for (int i = 0; i < 20000; ++i) strip.set(i % 3 == 0 ? -6.0 : 0.0, i % 5 == 0);
    done.store(true, std::memory_order_release);
    renderer.join();
    EXPECT_FALSE(foreign);
}

}  // namespace
