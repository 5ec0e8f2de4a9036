#pragma once

// JSON coding of the patch's values, in the form of "graph.json" and setup
// files. Writing throws EncodingError for a number that is not finite;
// reading throws DecodingError and yields no partial value. Missing or null
// optional keys take their defaults, present keys are read strictly, unknown
// keys are ignored. Main thread or any thread; allocates.

#include <nlohmann/json.hpp>

#include "Ostrel/model/AudioGraph.hpp"
#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/CodingError.hpp"
#include "Ostrel/model/Connection.hpp"
#include "Ostrel/model/EffectSet.hpp"
#include "Ostrel/model/Geometry.hpp"
#include "Ostrel/model/GraphSection.hpp"
#include "Ostrel/model/MuteSwitch.hpp"
#include "Ostrel/model/ProcessorSettings.hpp"

namespace ostrel {

nlohmann::json toJSON(const NodeID& id);
nlohmann::json toJSON(const SectionID& id);
nlohmann::json toJSON(NodeKind kind);
nlohmann::json toJSON(NodeDirection direction);
nlohmann::json toJSON(const DeviceRef& device);
nlohmann::json toJSON(const AudioNode& node);
nlohmann::json toJSON(const Connection& cable);
nlohmann::json toJSON(const GraphSection& section);
nlohmann::json toJSON(const MuteSwitch& muteSwitch);
nlohmann::json toJSON(const AudioGraph& graph);
nlohmann::json toJSON(const ProcessorSettings& settings);
nlohmann::json toJSON(EffectSet set);
nlohmann::json toJSON(const Point& point);  // [x, y]
nlohmann::json toJSON(const Rect& rect);    // [[x, y], [width, height]]

// fromJSON<T>(json) for every type above.
template <class T>
T fromJSON(const nlohmann::json& json);

template <> NodeID fromJSON<NodeID>(const nlohmann::json&);
template <> SectionID fromJSON<SectionID>(const nlohmann::json&);
template <> NodeKind fromJSON<NodeKind>(const nlohmann::json&);
template <> NodeDirection fromJSON<NodeDirection>(const nlohmann::json&);
template <> DeviceRef fromJSON<DeviceRef>(const nlohmann::json&);
template <> AudioNode fromJSON<AudioNode>(const nlohmann::json&);
template <> Connection fromJSON<Connection>(const nlohmann::json&);
template <> GraphSection fromJSON<GraphSection>(const nlohmann::json&);
template <> MuteSwitch fromJSON<MuteSwitch>(const nlohmann::json&);
template <> AudioGraph fromJSON<AudioGraph>(const nlohmann::json&);
template <> ProcessorSettings fromJSON<ProcessorSettings>(const nlohmann::json&);
template <> EffectSet fromJSON<EffectSet>(const nlohmann::json&);
template <> Point fromJSON<Point>(const nlohmann::json&);
template <> Rect fromJSON<Rect>(const nlohmann::json&);

}  // namespace ostrel

// So that `nlohmann::json j = node;` and `j.get<AudioNode>()` use the coders above.
#define OSTREL_JSON_SERIALIZER(Type)                                                               \
    template <>                                                                                    \
    struct nlohmann::adl_serializer<Type> {                                                        \
        static void to_json(nlohmann::json& j, const Type& value) { j = ostrel::toJSON(value); }   \
        static Type from_json(const nlohmann::json& j) { return ostrel::fromJSON<Type>(j); }       \
    };

OSTREL_JSON_SERIALIZER(ostrel::NodeID)
OSTREL_JSON_SERIALIZER(ostrel::SectionID)
OSTREL_JSON_SERIALIZER(ostrel::NodeKind)
OSTREL_JSON_SERIALIZER(ostrel::NodeDirection)
OSTREL_JSON_SERIALIZER(ostrel::DeviceRef)
OSTREL_JSON_SERIALIZER(ostrel::AudioNode)
OSTREL_JSON_SERIALIZER(ostrel::Connection)
OSTREL_JSON_SERIALIZER(ostrel::GraphSection)
OSTREL_JSON_SERIALIZER(ostrel::MuteSwitch)
OSTREL_JSON_SERIALIZER(ostrel::AudioGraph)
OSTREL_JSON_SERIALIZER(ostrel::ProcessorSettings)
OSTREL_JSON_SERIALIZER(ostrel::EffectSet)
OSTREL_JSON_SERIALIZER(ostrel::Point)
OSTREL_JSON_SERIALIZER(ostrel::Rect)

#undef OSTREL_JSON_SERIALIZER
