#pragma once

// The value ranges of the program's editors: the gain faders and the
// processor parameter rows. Documents from outside are held to them, and
// the inspector draws its sliders over them.

#include <optional>
#include <string_view>

#include "Ostrel/model/ProcessorSettings.hpp"

namespace velorin {

struct ValueRange {
    double min = 0;
    double max = 0;
    // Shown value = stored value × scale (percent rows show strength × 100).
    double shownScale = 1;

    double clamp(double v) const noexcept { return v < min ? min : (v > max ? max : v); }
    bool contains(double v) const noexcept { return v >= min && v <= max; }
};

// A card's or a cable's gain in dB, as the faders write it.
inline constexpr ValueRange gainRangeDB{-60, 10};

// The stored range of one parameter (by its JSON key) of one processor
// case; none for a key the case does not have and for the effect set.
std::optional<ValueRange> parameterRange(ostrel::ProcessorSettings::Kind kind, std::string_view key) noexcept;

}  // namespace velorin
