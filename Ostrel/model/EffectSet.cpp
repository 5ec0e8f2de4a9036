/*
 * Hashes an effect set and holds the one table that pairs each effect with its title key and
 * symbol name.
 */
#include "Ostrel/model/EffectSet.hpp"

#include "Ostrel/model/Hashing.hpp"

namespace ostrel {

std::size_t EffectSet::hash() const noexcept {
    Hasher h;
    // Equality compares rawValue alone, so feeding just that value gives equal sets equal hashes.
    h.bytes(&rawValue, sizeof rawValue);
    return h.value();
}

const std::vector<EffectSet::Descriptor>& EffectSet::all() {
    static const std::vector<Descriptor> descriptors{
        {EffectSet::echo, "Echo", "dot.radiowaves.forward"},
        {EffectSet::reverb, "Hall", "building.columns"},
        {EffectSet::robot, "Roboter", "cpu"},
        {EffectSet::phone, "Telefon", "phone.fill"},
        {EffectSet::megaphone, "Megafon", "megaphone.fill"},
        {EffectSet::chipmunk, "Chipmunk", "hare.fill"},
        {EffectSet::monster, "Monster", "tortoise.fill"},
    };
    return descriptors;
}

}  // namespace ostrel
