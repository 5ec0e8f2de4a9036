#include "Ostrel/live/LiveParamsSettings.hpp"

#include <memory>
#include <type_traits>

namespace ostrel {

std::vector<float> liveValues(const ProcessorSettings& settings) {
    using S = ProcessorSettings;
    auto f = [](double v) { return static_cast<float>(v); };
    return std::visit(
        [&](const auto& c) -> std::vector<float> {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, S::Gain>) return {f(c.db)};
            else if constexpr (std::is_same_v<T, S::Limiter>) return {f(c.ceilingDB), f(c.releaseMs)};
            else if constexpr (std::is_same_v<T, S::Compressor>)
                return {f(c.thresholdDB), f(c.ratio), f(c.attackMs), f(c.releaseMs), f(c.makeupDB)};
            else if constexpr (std::is_same_v<T, S::HighPass>) return {f(c.frequencyHz)};
            else if constexpr (std::is_same_v<T, S::NoiseGate>) return {f(c.thresholdDB), f(c.releaseMs)};
            else if constexpr (std::is_same_v<T, S::NoiseReduction>) return {f(c.strength)};
            else if constexpr (std::is_same_v<T, S::RNNoise>) return {f(c.strength)};
            else if constexpr (std::is_same_v<T, S::MonoToStereo>) return {static_cast<float>(c.mode)};
            else if constexpr (std::is_same_v<T, S::Ducking>)
                return {f(c.thresholdDB), f(c.reductionDB), f(c.attackMs), f(c.releaseMs),
                        c.includePriority ? 1.0f : 0.0f};
            else return {};  // echoCancellation, effects
        },
        settings.value);
}

bool isLiveTunable(const ProcessorSettings& settings) {
    const auto k = settings.kind();
    return k != ProcessorSettings::Kind::echoCancellation && k != ProcessorSettings::Kind::effects;
}

bool isSameKind(const ProcessorSettings& a, const ProcessorSettings& b) {
    return a.kind() == b.kind() && isLiveTunable(a);
}

LiveParamsRef makeLiveParams(const ProcessorSettings& settings) {
    const auto values = liveValues(settings);
    return std::make_shared<LiveParams>(values);
}

void updateLiveParams(LiveParams& live, const ProcessorSettings& settings) {
    const auto values = liveValues(settings);
    live.update(values);
}

}  // namespace ostrel
