// What an echo canceller reports about its card: smoothed echo reduction (dB)
// and reference level (dB). Written on the audio thread, read by the main thread.
#pragma once

#include "Ostrel/live/Cell.hpp"

#include <memory>

namespace ostrel {

class EchoStatus final {
public:
    EchoStatus() = default;
    EchoStatus(const EchoStatus&) = delete;
    EchoStatus& operator=(const EchoStatus&) = delete;

    // any thread; wait-free.
    float reduction() const { return flags_.loadFloat(); }
    void setReduction(float dB) { flags_.storeFloat(dB); }
    float reference() const { return referenceFlags_.loadFloat(); }
    void setReference(float dB) { referenceFlags_.storeFloat(dB); }

private:
    Cell flags_{0.0f};
    Cell referenceFlags_{-90.0f};
};

using EchoStatusRef = std::shared_ptr<EchoStatus>;

}  // namespace ostrel
