// Releases objects that audio callbacks may still be using, on a background
// thread, a fixed delay after they were handed over, and never while a
// callback that could still hold them is inside a call that began before
// the hand-over. The delay alone would turn a callback stalled under a
// debugger or sanitizer into a use-after-free; the gates close that gap.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrel {

// Tells whether a callback has left the call it was in at some moment. The
// counter is odd while the callback is inside a call.
class CallbackGate final {
public:
    // audio thread, first thing in a call; wait-free. Full fence: every load
    // after it sees what the main thread stored before its snapshot.
    void enter() noexcept {
        sequence_.fetch_add(1, std::memory_order_seq_cst);
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }
    // audio thread, last thing in a call; wait-free.
    void leave() noexcept { sequence_.fetch_add(1, std::memory_order_release); }
    // any thread.
    std::uint64_t snapshot() const noexcept { return sequence_.load(std::memory_order_seq_cst); }
    // any thread. True once the call that was running at `snapshot` (if any) has ended.
    bool hasPassed(std::uint64_t snapshotValue) const noexcept {
        return (snapshotValue & 1u) == 0 || sequence_.load(std::memory_order_acquire) != snapshotValue;
    }

private:
    std::atomic<std::uint64_t> sequence_{0};
};

using CallbackGateRef = std::shared_ptr<CallbackGate>;

class DelayedReleaser final {
public:
    // main thread. Starts the background thread.
    explicit DelayedReleaser(std::chrono::nanoseconds delay = std::chrono::seconds(2));
    // main thread. Releases what is still held once its gates have passed
    // (without waiting out the delay), then stops the thread.
    ~DelayedReleaser();
    DelayedReleaser(const DelayedReleaser&) = delete;
    DelayedReleaser& operator=(const DelayedReleaser&) = delete;

    // main thread. Holds `objects` for the delay and until every gate has
    // passed its present call; then drops them on the background thread.
    // Nothing happens for an empty list.
    void release(std::vector<std::shared_ptr<void>> objects, const std::vector<CallbackGateRef>& gates);

    // any thread. Batches handed over and not yet released.
    std::size_t pending() const;
    // any thread (tests). Waits until nothing is pending.
    void waitUntilIdle() const;

    std::chrono::nanoseconds delay() const { return delay_; }

private:
    struct Batch {
        std::chrono::steady_clock::time_point due;
        std::vector<std::shared_ptr<void>> objects;
        std::vector<std::pair<CallbackGateRef, std::uint64_t>> gates;
    };
    static bool gatesPassed(const Batch& batch);
    void run();

    const std::chrono::nanoseconds delay_;
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    mutable std::condition_variable idle_;
    std::deque<Batch> batches_;  // in hand-over order, so due times only grow
    std::size_t inFlight_ = 0;   // batches taken off the queue and not yet dropped
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace ostrel
