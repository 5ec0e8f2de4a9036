/*
 * Keeps the tasks in a map by id and finds the next one by scanning for the smallest due time,
 * then the smallest order. Both scheduling calls go through add(), which sets the due time from
 * the shared clock; advance() then moves that clock from one due time to the next.
 */
#include "app/model/ManualScheduler.hpp"

#include <algorithm>

namespace velorin {

Scheduler::TaskID ManualScheduler::add(Duration delay, Task task, Duration interval) {
    const TaskID id = next_++;
    entries_.emplace(id, Entry{clock_.now() + std::max(delay, Duration::zero()), order_++, interval, std::move(task)});
    return id;
}

Scheduler::TaskID ManualScheduler::after(Duration delay, Task task) {
    return add(delay, std::move(task), Duration::zero());
}

Scheduler::TaskID ManualScheduler::every(Duration interval, Task task) {
    // A zero interval would never let time move on.
    const Duration step = std::max(interval, Duration(1));
    return add(step, std::move(task), step);
}

void ManualScheduler::cancel(TaskID id) { entries_.erase(id); }

bool ManualScheduler::isPending(TaskID id) const { return entries_.count(id) != 0; }

void ManualScheduler::advance(Duration by) {
    const Duration target = clock_.now() + std::max(by, Duration::zero());
    for (;;) {
        auto next = entries_.end();
        // Scanned afresh on each pass, since the task just run may have added or cancelled
        // entries.
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.due > target) continue;
            if (next == entries_.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.order < next->second.order))
                next = it;
        }
        if (next == entries_.end()) break;
        if (next->second.due > clock_.now()) clock_.advance(next->second.due - clock_.now());
        Task run;
        if (next->second.interval > Duration::zero()) {
            // A copy, because the task may cancel itself and so erase its entry while running.
            run = next->second.task;
            // Counted from the old due time: with interval 10, advance(25) from 0 runs at 10 and
            // 20.
            next->second.due += next->second.interval;
            next->second.order = order_++;
        } else {
            run = std::move(next->second.task);
            entries_.erase(next);
        }
        run();
    }
    if (target > clock_.now()) clock_.advance(target - clock_.now());
}

}  // namespace velorin
