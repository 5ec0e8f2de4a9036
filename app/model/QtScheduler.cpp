#include "app/model/QtScheduler.hpp"

#include <QTimer>

namespace velorin {
namespace {

constexpr std::chrono::milliseconds kCoarseRepeat{250};

}  // namespace

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler() {
    for (auto& [id, timer] : timers_) delete timer;
}

Scheduler::TaskID QtScheduler::after(Duration delay, Task task) { return schedule(delay, std::move(task), false); }

Scheduler::TaskID QtScheduler::every(Duration interval, Task task) {
    return schedule(interval, std::move(task), true);
}

Scheduler::TaskID QtScheduler::schedule(Duration delay, Task task, bool repeating) {
    const TaskID id = next_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(!repeating);
    // The nearest millisecond: 1/30 s becomes 33 ms, not 34.
    const auto ms = std::chrono::round<std::chrono::milliseconds>(std::max(delay, Duration::zero()));
    // Precise: the meter's 1/30 s and the debounces are short enough that
    // the coarse timer's 5 % would show. A slow repeating timer (the unseen
    // meter's) may share its wake-ups with other timers.
    timer->setTimerType(repeating && ms >= kCoarseRepeat ? Qt::CoarseTimer : Qt::PreciseTimer);
    timer->setInterval(int(std::max<std::chrono::milliseconds::rep>(repeating ? 1 : 0, ms.count())));
    connect(timer, &QTimer::timeout, this, [this, id, repeating, task = std::move(task)] {
        if (!repeating) {
            const auto it = timers_.find(id);
            if (it == timers_.end()) return;
            it->second->deleteLater();
            timers_.erase(it);
            // The task may outlive its timer's slot: run a copy.
            const Task run = task;
            run();
            return;
        }
        task();
    });
    timers_.emplace(id, timer);
    timer->start();
    return id;
}

void QtScheduler::cancel(TaskID id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

bool QtScheduler::isPending(TaskID id) const { return timers_.count(id) != 0; }

}  // namespace velorin
