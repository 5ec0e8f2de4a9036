#include "Ostrel/live/LiveParams.hpp"

#include <algorithm>

namespace ostrel {

LiveParams::LiveParams(std::span<const float> values) {
    const size_t n = std::min(values.size(), size_t{kValueCount});
    for (size_t i = 0; i < n; ++i) values_[i].storeFloat(values[i]);
}

void LiveParams::update(std::span<const float> values) {
    const size_t n = std::min(values.size(), size_t{kValueCount});
    for (size_t i = 0; i < n; ++i) values_[i].storeFloat(values[i]);
    // Readers that see the new version must also see the values above.
    std::atomic_thread_fence(std::memory_order_release);
    versionFlag_.store(versionFlag_.load() + 1u);
}

}  // namespace ostrel
