// Gain and mute of one card or one cable. One writer (main thread), read by
// the renderers once per chunk.
#pragma once

#include "Ostrel/live/Cell.hpp"

#include <memory>

namespace ostrel {

class StripControl final {
public:
    // main thread; allocates.
    StripControl(double gainDB, bool muted);
    StripControl(const StripControl&) = delete;
    StripControl& operator=(const StripControl&) = delete;

    // main thread. Gain first, then mute: a reader may see the new gain with
    // the old mute for one chunk, which the ramps absorb.
    void set(double gainDB, bool muted);
    // audio thread; wait-free. 0 when muted or at -60 dB and below; always finite.
    float linearGain() const;

    float gainDB() const { return gain_.loadFloat(); }
    bool muted() const { return mute_.load() != 0; }

private:
    Cell gain_;
    Cell mute_;
};

using StripControlRef = std::shared_ptr<StripControl>;

}  // namespace ostrel
