// The host clock that audio callbacks read to measure their own load.
// Injectable, so tests can give a callback a known duration.
#pragma once

#include <cstdint>
#include <memory>

namespace ostrel {

class HostClock {
public:
    virtual ~HostClock() = default;
    // any thread, audio thread included; wait-free, no system call beyond the clock read.
    virtual std::uint64_t now() const noexcept = 0;
    // any thread. Length of one tick of now() in nanoseconds.
    virtual double nanosecondsPerTick() const noexcept = 0;
};

using HostClockRef = std::shared_ptr<const HostClock>;

// The steady clock, one tick per nanosecond. The same object on every call.
HostClockRef steadyHostClock();

}  // namespace ostrel
