/*
 * The main thread appends batches under one mutex, and a single worker takes them strictly from
 * the front, so a batch whose gates stay closed also holds back those behind it. Each batch
 * carries the gate counters read at hand-over, and the worker compares them with the live ones.
 * Shutdown skips the due times but still waits for the gates.
 */
#include "Ostrel/engine/DelayedReleaser.hpp"

namespace ostrel {

namespace {
// How often a batch whose gates are still closed is looked at again.
constexpr auto kGatePoll = std::chrono::milliseconds(5);
}  // namespace

// thread_ is declared last, so the mutex, queue and flags that run() touches exist before the
// thread starts.
DelayedReleaser::DelayedReleaser(std::chrono::nanoseconds delay) : delay_(delay), thread_([this] { run(); }) {}

DelayedReleaser::~DelayedReleaser() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DelayedReleaser::release(std::vector<std::shared_ptr<void>> objects, const std::vector<CallbackGateRef>& gates) {
    if (objects.empty()) return;
    Batch batch;
    batch.due = std::chrono::steady_clock::now() + delay_;
    batch.objects = std::move(objects);
    for (const auto& gate : gates) {
        // An odd snapshot such as 7 holds the batch until the counter moves on to 8; an even one
        // passes at once.
        if (gate) batch.gates.emplace_back(gate, gate->snapshot());
    }
    {
        std::lock_guard lock(mutex_);
        batches_.push_back(std::move(batch));
    }
    wake_.notify_all();
}

std::size_t DelayedReleaser::pending() const {
    std::lock_guard lock(mutex_);
    return batches_.size() + inFlight_;
}

void DelayedReleaser::waitUntilIdle() const {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return batches_.empty() && inFlight_ == 0; });
}

bool DelayedReleaser::gatesPassed(const Batch& batch) {
    for (const auto& [gate, snapshot] : batch.gates) {
        if (!gate->hasPassed(snapshot)) return false;
    }
    return true;
}

void DelayedReleaser::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (batches_.empty()) {
            if (quit_) break;
            wake_.wait(lock, [this] { return quit_ || !batches_.empty(); });
            continue;
        }
        Batch& front = batches_.front();
        if (!quit_ && std::chrono::steady_clock::now() < front.due) {
            wake_.wait_until(lock, front.due);
            continue;
        }
        if (!gatesPassed(front)) {
            // Leaving a gate notifies nobody, so the worker has to poll.
            wake_.wait_for(lock, kGatePoll);
            continue;
        }
        Batch batch = std::move(front);
        batches_.pop_front();
        ++inFlight_;
        lock.unlock();
        // A destructor run here may call back into pending() or release() without deadlocking.
        batch = Batch{};  // the objects go here, outside the lock
        lock.lock();
        --inFlight_;
        if (batches_.empty() && inFlight_ == 0) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace ostrel
