/*
 * Flattens a settings variant into the float list that LiveParams stores by position. Creation and
 * update share the same walk, so a cell keeps its parameter as long as the kind stays the same.
 */
#include "Ostrel/live/LiveParamsSettings.hpp"

#include <memory>
#include <string_view>
#include <type_traits>

namespace ostrel {

std::vector<float> liveValues(const ProcessorSettings& settings) {
    std::vector<float> values;
    if (!isLiveTunable(settings)) return values;
    std::visit(
        [&](const auto& c) {
            forEachParameter(c, [&](std::string_view, const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // A parameter that is neither bool nor arithmetic adds no entry, and later ones
                // move up: true, a string, then 3 give {1, 3}.
                if constexpr (std::is_same_v<T, bool>) values.push_back(v ? 1.0f : 0.0f);
                else if constexpr (std::is_arithmetic_v<T>) values.push_back(static_cast<float>(v));
            });
        },
        settings.value);
    return values;
}

bool isLiveTunable(const ProcessorSettings& settings) {
    const auto k = settings.kind();
    return k != ProcessorSettings::Kind::echoCancellation && k != ProcessorSettings::Kind::effects;
}

bool isSameKind(const ProcessorSettings& a, const ProcessorSettings& b) {
    // With equal kinds, testing one side for tunability covers both.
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
