#pragma once

// The path-aware readers behind fromJSON, so that nested values report where
// they failed. Not for use outside Ostrel/model.

#include "Ostrel/model/AudioGraph.hpp"
#include "Ostrel/model/CodingSupport.hpp"
#include "Ostrel/model/Geometry.hpp"
#include "Ostrel/model/ModelJSON.hpp"
#include "Ostrel/model/ProcessorSettings.hpp"

#include <map>
#include <string>
#include <vector>

namespace ostrel::coding {

NodeID decodeNodeID(const Json& json, const Path& path);
SectionID decodeSectionID(const Json& json, const Path& path);
NodeKind decodeNodeKind(const Json& json, const Path& path);
NodeDirection decodeNodeDirection(const Json& json, const Path& path);
DeviceRef decodeDeviceRef(const Json& json, const Path& path);
AudioNode decodeAudioNode(const Json& json, const Path& path);
Connection decodeConnection(const Json& json, const Path& path);
GraphSection decodeGraphSection(const Json& json, const Path& path);
MuteSwitch decodeMuteSwitch(const Json& json, const Path& path);
AudioGraph decodeAudioGraph(const Json& json, const Path& path);
ProcessorSettings decodeProcessorSettings(const Json& json, const Path& path);
EffectSet decodeEffectSet(const Json& json, const Path& path);
Point decodePoint(const Json& json, const Path& path);
Rect decodeRect(const Json& json, const Path& path);

// Reads an array of 2·n elements alternating key and value; `put` stores
// each pair, so a later pair with the same key replaces the earlier one.
template <class DecodeKey, class DecodeValue, class Put>
void decodePairs(const Json& json, const Path& path, DecodeKey&& decodeKey, DecodeValue&& decodeValue, Put&& put) {
    expectArray(json, path);
    if (json.size() % 2 != 0)
        fail(DecodingError::Kind::dataCorrupted, path,
             "Expected an even number of elements, alternating keys and values, but found " +
                 std::to_string(json.size()) + ".");
    for (std::size_t i = 0; i < json.size(); i += 2) {
        auto key = decodeKey(json[i], path[i]);
        auto value = decodeValue(json[i + 1], path[i + 1]);
        put(std::move(key), std::move(value));
    }
}

// The map as an array of 2·n elements alternating key and value, in the
// map's order; an EncodingError names the value as "name[i]".
template <class Key, class Value>
Json encodePairs(const std::map<Key, Value>& map, std::string_view name) {
    Json pairs = Json::array();
    std::size_t index = 0;
    for (const auto& [key, value] : map) {
        pairs.push_back(toJSON(key));
        pairs.push_back(encodingAt(std::string(name) + "[" + std::to_string(index + 1) + "]",
                                   [&] { return toJSON(value); }));
        index += 2;
    }
    return pairs;
}

// Each element with its toJSON, in order.
template <class Range>
Json encodeArray(const Range& values) {
    Json array = Json::array();
    for (const auto& v : values) array.push_back(toJSON(v));
    return array;
}

// An array read element by element with decode(element, path[i]).
template <class Decode>
auto decodeArray(const Json& json, const Path& path, Decode&& decode) {
    expectArray(json, path);
    std::vector<std::decay_t<decltype(decode(json, path))>> values;
    values.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) values.push_back(decode(json[i], path[i]));
    return values;
}

}  // namespace ostrel::coding
