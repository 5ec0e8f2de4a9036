#pragma once
// The scheduler on Qt's event loop: each task is a timer owned by the
// scheduler, so nothing runs once the scheduler is gone.
#include <map>

#include <QObject>

#include "app/model/Scheduler.hpp"

class QTimer;

namespace velorin {

class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT

public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    TaskID after(Duration delay, Task task) override;
    TaskID every(Duration interval, Task task) override;
    void cancel(TaskID id) override;
    bool isPending(TaskID id) const override;

private:
    TaskID schedule(Duration delay, Task task, bool repeating);

    std::map<TaskID, QTimer*> timers_;
    TaskID next_ = 1;
};

}  // namespace velorin
