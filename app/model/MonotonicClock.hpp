#pragma once
// The one clock the model measures intervals with. It never runs backwards,
// whatever happens to the wall clock.
#include <chrono>

#include <QElapsedTimer>

namespace velorin {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    // Any thread. Time since an arbitrary fixed start.
    virtual std::chrono::nanoseconds now() const = 0;
};

// The system's monotonic clock.
class QtMonotonicClock final : public MonotonicClock {
public:
    QtMonotonicClock() { timer_.start(); }
    std::chrono::nanoseconds now() const override { return std::chrono::nanoseconds(timer_.nsecsElapsed()); }

private:
    QElapsedTimer timer_;
};

// Virtual time for tests: moves only when advanced.
class ManualClock final : public MonotonicClock {
public:
    std::chrono::nanoseconds now() const override { return now_; }
    void advance(std::chrono::nanoseconds by) { now_ += by; }

private:
    std::chrono::nanoseconds now_{0};
};

}  // namespace velorin
