// Peak level of one card since the last poll. Raised by the renderers of
// every output that renders the card; read and reset by the meter poll.
#pragma once

#include "Ostrel/live/Cell.hpp"

#include <memory>
#include <utility>

namespace ostrel {

class LevelMeter final {
public:
    LevelMeter() = default;
    LevelMeter(const LevelMeter&) = delete;
    LevelMeter& operator=(const LevelMeter&) = delete;

    // audio thread; wait-free, linear in frames. Mono meters both sides;
    // otherwise channel 0 is left and channel 1 right. NaN never enters.
    void record(const float* buffer, int frames, int channels);
    // audio thread; wait-free. Negative and NaN values count as 0.
    void raise(float left, float right);
    // main thread. Returns the peaks and resets them to 0.
    std::pair<float, float> take();

private:
    Cell left_{0u};
    Cell right_{0u};
};

using LevelMeterRef = std::shared_ptr<LevelMeter>;

}  // namespace ostrel
