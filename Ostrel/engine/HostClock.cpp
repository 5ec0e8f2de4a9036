/*
 * Supplies the fallback clock for callbacks that are given none, reporting steady_clock time in
 * nanoseconds so that readings never run backwards.
 */
#include "Ostrel/engine/HostClock.hpp"

#include <chrono>

namespace ostrel {

namespace {

class SteadyHostClock final : public HostClock {
public:
    std::uint64_t now() const noexcept override {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    }
    double nanosecondsPerTick() const noexcept override { return 1.0; }
};

}  // namespace

HostClockRef steadyHostClock() {
    // Initialised once, even when several threads make the first call together.
    static const HostClockRef clock = std::make_shared<SteadyHostClock>();
    return clock;
}

}  // namespace ostrel
