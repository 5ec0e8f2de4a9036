// The background releaser: objects live for the delay and for as long as a
// callback that was inside a call at hand-over time stays in it.
#include "Ostrel/engine/DelayedReleaser.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using ostrel::CallbackGate;
using ostrel::DelayedReleaser;

// Counts destructions through Probe, so the tests can tell when a batch handed to release() is
// really dropped. The test bodies keep no owning reference after the hand-over, so the releaser
// alone decides how long a probe lives. They then check the counter after waitUntilIdle() or after
// the releaser's own destruction. The last test shows the gate rule by itself: a snapshot taken
// inside a call passes once that call ends.
struct Probe {
    explicit Probe(std::atomic<int>& count) : released(count) {}
    ~Probe() { released.fetch_add(1); }
    std::atomic<int>& released;
};

TEST(DelayedReleaser, HoldsObjectsForTheDelay) {
    std::atomic<int> released{0};
    DelayedReleaser releaser(80ms);
    std::weak_ptr<Probe> watch;
    {
        auto probe = std::make_shared<Probe>(released);
        watch = probe;
        // The local reference ends at the closing brace and the weak pointer owns nothing, so from
        // there only the releaser keeps the probe alive.
        releaser.release({probe}, {});
    }
    EXPECT_FALSE(watch.expired()) << "not released on the handing thread";
    EXPECT_EQ(releaser.pending(), 1u);
    releaser.waitUntilIdle();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(released.load(), 1);
    releaser.release({}, {});  // an empty list is nothing
    EXPECT_EQ(releaser.pending(), 0u);
}

TEST(DelayedReleaser, WaitsForACallbackStillInsideItsCall) {
    // Declared before the releaser and so destroyed after it: a probe dropped late still finds its
    // counter.
    std::atomic<int> released{0};
    DelayedReleaser releaser(0ms);
    auto inside = std::make_shared<CallbackGate>();
    auto outside = std::make_shared<CallbackGate>();
    std::atomic<bool> leave{false};
    std::atomic<bool> entered{false};
    std::thread callback([&] {
        inside->enter();
        entered = true;
        while (!leave.load()) std::this_thread::sleep_for(1ms);
        inside->leave();
        // A later call does not hold the batch back.
        inside->enter();
        inside->leave();
    });
    while (!entered.load()) std::this_thread::sleep_for(1ms);
    // With a delay of zero only the entered gate can hold the batch. The idle gate and the null
    // entry must not block it.
    releaser.release({std::make_shared<Probe>(released)}, {inside, outside, nullptr});
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(released.load(), 0) << "a stalled callback keeps the batch alive past the delay";
    leave = true;
    callback.join();
    releaser.waitUntilIdle();
    EXPECT_EQ(released.load(), 1);
}

TEST(DelayedReleaser, DestructionReleasesWhatIsLeftWithoutTheDelay) {
    std::atomic<int> released{0};
    {
        // If destruction waited out the delay, this test would hang for an hour.
        DelayedReleaser releaser(std::chrono::hours(1));
        releaser.release({std::make_shared<Probe>(released), std::make_shared<Probe>(released)}, {});
    }
    EXPECT_EQ(released.load(), 2);
}

TEST(CallbackGate, PassesOnceTheCallInProgressEnds) {
    CallbackGate gate;
    const auto idle = gate.snapshot();
    EXPECT_TRUE(gate.hasPassed(idle));
    gate.enter();
    const auto busy = gate.snapshot();
    EXPECT_FALSE(gate.hasPassed(busy));
    gate.leave();
    EXPECT_TRUE(gate.hasPassed(busy));
}

}  // namespace
