#include "Ostrel/model/ProcessorSettings.hpp"

#include <array>

#include "Ostrel/model/Hashing.hpp"

namespace ostrel {

namespace {

constexpr std::array<std::string_view, ProcessorSettings::kindCount> caseNames{
    "gain",   "limiter",          "compressor",   "highPass", "noiseGate", "noiseReduction",
    "rnnoise", "echoCancellation", "monoToStereo", "ducking",  "effects",
};

struct HashFeeder {
    Hasher& h;
    void operator()(const ProcessorSettings::Gain& c) const { h.real(c.db); }
    void operator()(const ProcessorSettings::Limiter& c) const {
        h.real(c.ceilingDB);
        h.real(c.releaseMs);
    }
    void operator()(const ProcessorSettings::Compressor& c) const {
        h.real(c.thresholdDB);
        h.real(c.ratio);
        h.real(c.attackMs);
        h.real(c.releaseMs);
        h.real(c.makeupDB);
    }
    void operator()(const ProcessorSettings::HighPass& c) const { h.real(c.frequencyHz); }
    void operator()(const ProcessorSettings::NoiseGate& c) const {
        h.real(c.thresholdDB);
        h.real(c.releaseMs);
    }
    void operator()(const ProcessorSettings::NoiseReduction& c) const { h.real(c.strength); }
    void operator()(const ProcessorSettings::RNNoise& c) const { h.real(c.strength); }
    void operator()(const ProcessorSettings::EchoCancellation& c) const { h.real(c.strength); }
    void operator()(const ProcessorSettings::MonoToStereo& c) const { h.word(static_cast<std::uint64_t>(c.mode)); }
    void operator()(const ProcessorSettings::Ducking& c) const {
        h.real(c.thresholdDB);
        h.real(c.reductionDB);
        h.real(c.attackMs);
        h.real(c.releaseMs);
        h.boolean(c.includePriority);
    }
    void operator()(const ProcessorSettings::Effects& c) const { h.bytes(&c.set.rawValue, sizeof c.set.rawValue); }
};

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
    h.word(value.index());
    std::visit(HashFeeder{h}, value);
    return h.value();
}

}  // namespace ostrel
