/*
 * Checks a graph's card gains, processor parameters and cable gains, stopping at the first card or
 * cable that holds an infinite or NaN number.
 */
#include "app/model/FiniteValues.hpp"

#include <type_traits>
#include <variant>

namespace velorin {

bool isFinite(const ostrel::ProcessorSettings& settings) {
    return std::visit(
        [](const auto& parameters) {
            bool finite = true;
            ostrel::forEachParameter(parameters, [&](const char*, const auto& value) {
                // The decay strips const and reference from the type; with them left on, no
                // parameter would count as floating-point and none would be tested.
                if constexpr (std::is_floating_point_v<std::decay_t<decltype(value)>>)
                    finite = finite && std::isfinite(value);
            });
            return finite;
        },
        settings.value);
}

bool isFinite(const ostrel::AudioNode& node) {
    return isFinite(node.gainDB) && (!node.processor || isFinite(*node.processor));
}

bool isFinite(const ostrel::AudioGraph& graph) {
    for (const auto& [id, node] : graph.nodes)
        if (!isFinite(node)) return false;
    for (const auto& cable : graph.connections)
        if (!isFinite(cable.gainDB)) return false;
    return true;
}

}  // namespace velorin
