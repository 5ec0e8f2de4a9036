// The switched effects of an effects card, as the raw bits of an effect set.
// One writer (main thread), read by the effects processors of the card.
#pragma once

#include "Ostrel/live/Cell.hpp"
#include "Ostrel/model/EffectSet.hpp"

#include <cstdint>
#include <memory>

namespace ostrel {

class EffectsControl final {
public:
    // main thread; allocates.
    explicit EffectsControl(uint32_t effectBits) : flags_(effectBits) {}
    explicit EffectsControl(EffectSet effects) : flags_(effects.rawValue) {}
    EffectsControl(const EffectsControl&) = delete;
    EffectsControl& operator=(const EffectsControl&) = delete;

    // any thread; wait-free.
    uint32_t effectBits() const { return flags_.load(); }
    // main thread.
    void setEffectBits(uint32_t bits) { flags_.store(bits); }
    // main thread only: a load followed by a store, not an atomic update.
    void set(uint32_t effectBits, bool on) {
        const uint32_t current = flags_.load();
        flags_.store(on ? (current | effectBits) : (current & ~effectBits));
    }

    // any thread; wait-free.
    EffectSet effects() const { return EffectSet(flags_.load()); }
    // main thread.
    void setEffects(EffectSet effects) { flags_.store(effects.rawValue); }
    // main thread only: switches the bits of `effect` on or off.
    void set(EffectSet effect, bool on) { set(effect.rawValue, on); }

private:
    Cell flags_;
};

using EffectsControlRef = std::shared_ptr<EffectsControl>;

}  // namespace ostrel
