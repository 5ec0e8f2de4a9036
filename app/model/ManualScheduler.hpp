#pragma once
// A scheduler in virtual time for tests. Nothing runs until the test calls
// advance(): then every task that falls due runs in the order of its due
// time (ties in the order they were scheduled), with the clock set to that
// time, including tasks that the running tasks schedule.
#include <chrono>
#include <map>

#include "app/model/MonotonicClock.hpp"
#include "app/model/Scheduler.hpp"

namespace velorin {

class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock& clock) : clock_(clock) {}

    TaskID after(Duration delay, Task task) override;
    TaskID every(Duration interval, Task task) override;
    void cancel(TaskID id) override;
    bool isPending(TaskID id) const override;

    // Moves the clock forward by `by`, running what falls due on the way.
    void advance(Duration by);
    // Runs what is due now (the posts).
    void drain() { advance(Duration::zero()); }
    // Scheduled tasks that have not run or been cancelled.
    std::size_t pendingCount() const { return entries_.size(); }
    ManualClock& clock() { return clock_; }

private:
    struct Entry {
        Duration due;
        std::uint64_t order;
        Duration interval;  // zero: one-shot
        Task task;
    };
    TaskID add(Duration delay, Task task, Duration interval);

    ManualClock& clock_;
    std::map<TaskID, Entry> entries_;
    TaskID next_ = 1;
    std::uint64_t order_ = 0;
};

}  // namespace velorin
