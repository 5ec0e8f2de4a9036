/*
 * Maps processor kinds to their JSON names and back through one table, and hashes settings by
 * walking the same parameter list that the JSON coders use.
 */
#include "Ostrel/model/ProcessorSettings.hpp"

#include <array>

#include "Ostrel/model/Hashing.hpp"

namespace ostrel {

namespace {

// Indexed by Kind, so the order must follow the enum: entry 3 is "highPass".
constexpr std::array<std::string_view, ProcessorSettings::kindCount> caseNames{
    "gain",   "limiter",          "compressor",   "highPass", "noiseGate", "noiseReduction",
    "rnnoise", "echoCancellation", "monoToStereo", "ducking",  "effects",
};

void feed(Hasher& h, double v) { h.real(v); }
void feed(Hasher& h, std::int64_t v) { h.word(static_cast<std::uint64_t>(v)); }
void feed(Hasher& h, bool v) { h.boolean(v); }
void feed(Hasher& h, EffectSet v) { h.bytes(&v.rawValue, sizeof v.rawValue); }

}  // namespace

std::string_view ProcessorSettings::caseName(Kind kind) noexcept {
    return caseNames[static_cast<std::size_t>(kind)];
}

std::optional<ProcessorSettings::Kind> ProcessorSettings::kindFromCaseName(std::string_view name) noexcept {
    for (std::size_t i = 0; i < caseNames.size(); ++i)
        if (caseNames[i] == name) return static_cast<Kind>(i);
    return std::nullopt;
}

std::size_t ProcessorSettings::hash() const noexcept {
    Hasher h;
    // The case index goes in first, so that NoiseReduction and RNNoise with an equal strength
    // still feed different input to the hasher.
    h.word(value.index());
    std::visit([&](const auto& c) { forEachParameter(c, [&](std::string_view, const auto& v) { feed(h, v); }); },
               value);
    return h.value();
}

}  // namespace ostrel
