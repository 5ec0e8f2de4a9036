#pragma once
// The one way the application delays work on the main thread: one-shot
// tasks, repeating timers, posts to the end of the current event-loop pass,
// and cancelling any of them. Tasks always run on the scheduler's thread,
// never inside the call that scheduled them.
#include <chrono>
#include <cstdint>
#include <functional>

namespace velorin {

class Scheduler {
public:
    using Task = std::function<void()>;
    using Duration = std::chrono::nanoseconds;
    // Names one scheduled task; 0 names none.
    using TaskID = std::uint64_t;
    static constexpr TaskID kNoTask = 0;

    virtual ~Scheduler() = default;

    // Main thread. Runs `task` once, `delay` from now (0: after the work
    // already queued).
    virtual TaskID after(Duration delay, Task task) = 0;
    // Main thread. Runs `task` every `interval` until cancelled.
    virtual TaskID every(Duration interval, Task task) = 0;
    // Main thread. The task does not run any more; unknown or finished ids
    // are ignored.
    virtual void cancel(TaskID id) = 0;
    // Main thread. A one-shot task that has neither run nor been cancelled,
    // or a repeating one that has not been cancelled.
    virtual bool isPending(TaskID id) const = 0;

    // Main thread. after(0, task).
    TaskID post(Task task) { return after(Duration::zero(), std::move(task)); }
};

}  // namespace velorin
