#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

// Bit set of the seven playful effects. Bits without a member (128 and up)
// are carried through every operation unchanged.
struct EffectSet {
    std::uint32_t rawValue = 0;

    constexpr EffectSet() noexcept = default;
    constexpr explicit EffectSet(std::uint32_t raw) noexcept : rawValue(raw) {}
    constexpr EffectSet(std::initializer_list<EffectSet> members) noexcept {
        for (auto m : members) rawValue |= m.rawValue;
    }

    static const EffectSet echo;
    static const EffectSet reverb;
    static const EffectSet robot;
    static const EffectSet phone;
    static const EffectSet megaphone;
    static const EffectSet chipmunk;
    static const EffectSet monster;

    constexpr bool contains(EffectSet m) const noexcept { return (rawValue & m.rawValue) == m.rawValue; }
    constexpr bool isSuperset(EffectSet m) const noexcept { return contains(m); }
    constexpr bool isSubset(EffectSet m) const noexcept { return (rawValue & ~m.rawValue) == 0; }
    constexpr bool isDisjoint(EffectSet m) const noexcept { return (rawValue & m.rawValue) == 0; }
    constexpr bool isEmpty() const noexcept { return rawValue == 0; }

    // `union` is a C++ keyword, hence the longer name.
    constexpr EffectSet unionWith(EffectSet m) const noexcept { return EffectSet(rawValue | m.rawValue); }
    constexpr EffectSet intersection(EffectSet m) const noexcept { return EffectSet(rawValue & m.rawValue); }
    constexpr EffectSet symmetricDifference(EffectSet m) const noexcept { return EffectSet(rawValue ^ m.rawValue); }
    constexpr EffectSet subtracting(EffectSet m) const noexcept { return EffectSet(rawValue & ~m.rawValue); }

    constexpr void formUnion(EffectSet m) noexcept { rawValue |= m.rawValue; }
    constexpr void formIntersection(EffectSet m) noexcept { rawValue &= m.rawValue; }
    constexpr void formSymmetricDifference(EffectSet m) noexcept { rawValue ^= m.rawValue; }
    constexpr void subtract(EffectSet m) noexcept { rawValue &= ~m.rawValue; }

    // Sets the bits of m; true when m had a bit that was not yet present.
    constexpr std::pair<bool, EffectSet> insert(EffectSet m) noexcept {
        const bool inserted = !contains(m);
        formUnion(m);
        return {inserted, m};
    }
    // Clears the bits of m; gives the bits of m that were present, if any.
    constexpr std::optional<EffectSet> remove(EffectSet m) noexcept {
        const EffectSet present = intersection(m);
        subtract(m);
        if (present.isEmpty()) return std::nullopt;
        return present;
    }
    // Sets the bits of m; gives the bits of m that were already present, if any.
    constexpr std::optional<EffectSet> update(EffectSet m) noexcept {
        const EffectSet present = intersection(m);
        formUnion(m);
        if (present.isEmpty()) return std::nullopt;
        return present;
    }

    friend constexpr EffectSet operator|(EffectSet a, EffectSet b) noexcept { return a.unionWith(b); }
    friend constexpr EffectSet operator&(EffectSet a, EffectSet b) noexcept { return a.intersection(b); }
    friend constexpr EffectSet operator^(EffectSet a, EffectSet b) noexcept { return a.symmetricDifference(b); }
    friend constexpr bool operator==(EffectSet a, EffectSet b) noexcept = default;

    std::size_t hash() const noexcept;

    // What the user interface shows for one effect.
    struct Descriptor;

    // The seven descriptors in bit order; built once, thread-safe.
    static const std::vector<Descriptor>& all();
};

struct EffectSet::Descriptor {
    EffectSet effect;      // exactly one member
    std::string titleKey;  // German source text, passed through the localisation lookup
    std::string symbol;    // name of the symbol image
    std::uint32_t id() const noexcept { return effect.rawValue; }
};

inline constexpr EffectSet EffectSet::echo{1u};
inline constexpr EffectSet EffectSet::reverb{2u};
inline constexpr EffectSet EffectSet::robot{4u};
inline constexpr EffectSet EffectSet::phone{8u};
inline constexpr EffectSet EffectSet::megaphone{16u};
inline constexpr EffectSet EffectSet::chipmunk{32u};
inline constexpr EffectSet EffectSet::monster{64u};

}  // namespace ostrel

template <>
struct std::hash<ostrel::EffectSet> {
    std::size_t operator()(ostrel::EffectSet s) const noexcept { return s.hash(); }
};
