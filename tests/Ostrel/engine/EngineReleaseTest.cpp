// What an apply retires stays alive while a callback that could still use
// it is stalled inside a call, however long that takes.
#include "tests/Ostrel/engine/EngineRig.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace ostrel;
using namespace std::chrono_literals;
using ostrel::testing::cable;
using ostrel::testing::deviceCard;
using ostrel::testing::EngineRig;

// A host clock that, once armed, holds the first caller until released:
// a callback stopped inside its call, as under a debugger.
class StallingClock final : public HostClock {
public:
    std::uint64_t now() const noexcept override {
        if (armed_.exchange(false)) {
            stalled_.store(true);
            while (!release_.load()) std::this_thread::sleep_for(1ms);
        }
        return ticks_.fetch_add(1000);
    }
    double nanosecondsPerTick() const noexcept override { return 1; }

    void arm() { armed_ = true; }
    bool stalled() const { return stalled_.load(); }
    void release() { release_ = true; }

private:
    mutable std::atomic<bool> armed_{false};
    mutable std::atomic<bool> stalled_{false};
    std::atomic<bool> release_{false};
    mutable std::atomic<std::uint64_t> ticks_{0};
};

TEST(EngineRelease, RetiredTapOutlivesTheDelayWhileItsSourceIsStalled) {
    auto clock = std::make_shared<StallingClock>();
    EngineRig r(hal::Clocking::manual);
    r.engine = std::make_unique<AudioEngine>(AudioEngine::Options{nullptr, clock, 0ms});
    const auto mic = r.device("mic", "Microphone", {1}, {});
    r.device("spk", "Speakers", {}, {2});
    r.device("headset", "Headset", {}, {2});
    r.card(deviceCard("Mic", NodeDirection::input, "mic"));
    r.card(deviceCard("Speakers", NodeDirection::output, "spk"));
    r.card(deviceCard("Headset", NodeDirection::output, "headset"));
    cable(r.graph, r["Mic"], r["Speakers"]);
    cable(r.graph, r["Mic"], r["Headset"]);
    r.engine->apply(r.graph);
    std::weak_ptr<LinkTap> tap = r.endpoint("Headset")->taps.at(r["Mic"]);
    std::weak_ptr<RunningEndpoint> headset = r.endpoint("Headset");

    clock->arm();
    std::thread callback([&] { r.sys->step(mic, 1); });
    while (!clock->stalled()) std::this_thread::sleep_for(1ms);

    // The headset leaves the patch while the microphone's callback, which
    // feeds the headset's tap, is stopped inside its call.
    r.graph.removeConnection(Connection(r["Mic"], r["Headset"]));
    r.engine->apply(r.graph);
    EXPECT_FALSE(r.endpoint("Headset"));
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(tap.expired()) << "released past the delay while the feeding callback was still inside";
    EXPECT_FALSE(headset.expired());

    clock->release();
    callback.join();
    r.engine->releaser().waitUntilIdle();
    EXPECT_TRUE(tap.expired());
    EXPECT_TRUE(headset.expired());
}

}  // namespace
