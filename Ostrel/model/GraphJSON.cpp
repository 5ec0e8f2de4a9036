// JSON of cables, sections, mute switches and the graph.

#include "Ostrel/model/Coders.hpp"
#include "Ostrel/model/ModelJSON.hpp"

namespace ostrel {

using coding::Json;
using coding::Path;

Json toJSON(const Connection& cable) {
    Json json = Json::object();
    json["from"] = toJSON(cable.from);
    json["to"] = toJSON(cable.to);
    json["port"] = cable.port;
    // Assigned directly, a NaN would be printed by nlohmann as null, and the reader takes a null
    // "gainDB" as absent, so the gain would silently become the default. Going through writeNumber
    // makes it an EncodingError instead.
    json["gainDB"] = coding::encodingAt("gainDB", [&] { return coding::writeNumber(cable.gainDB); });
    json["muted"] = cable.muted;
    // An unset colour leaves the key out; port, gain and mute are written even when they hold
    // their defaults.
    if (cable.colorIndex) json["colorIndex"] = *cable.colorIndex;
    return json;
}

// Writes the section's data without its frame, which GraphDocument stores under "sectionFrames"
// with the same id.
Json toJSON(const GraphSection& section) {
    Json json = Json::object();
    json["id"] = toJSON(section.id);
    json["name"] = section.name;
    if (section.boundAppBundleID) json["boundAppBundleID"] = *section.boundAppBundleID;
    if (section.colorIndex) json["colorIndex"] = *section.colorIndex;
    return json;
}

Json toJSON(const MuteSwitch& muteSwitch) {
    Json json = Json::object();
    json["id"] = muteSwitch.id.text();
    json["name"] = muteSwitch.name;
    // The array keeps the order in which the cards were added, which also counts when two switches
    // are compared.
    json["nodes"] = coding::encodeArray(muteSwitch.nodes);
    return json;
}

Json toJSON(const AudioGraph& graph) {
    // The containers are ordered by identity, so one graph value always
    // writes its pairs and cables in the same order.
    Json connections = Json::array();
    // Counted by hand because the cables are walked by iterator; it serves only the error path,
    // where the third cable is "connections[2]".
    std::size_t index = 0;
    for (const auto& cable : graph.connections) {
        connections.push_back(
            coding::encodingAt("connections[" + std::to_string(index) + "]", [&] { return toJSON(cable); }));
        ++index;
    }

    Json json = Json::object();
    // A card id is itself written as an object, which JSON does not allow as a key, so the map
    // goes out as pairs.
    json["nodes"] = coding::encodePairs(graph.nodes, "nodes");
    json["connections"] = std::move(connections);
    json["sections"] = coding::encodePairs(graph.sections, "sections");
    json["muteSwitches"] = coding::encodeArray(graph.muteSwitches);
    return json;
}

namespace coding {

// Both ends are read first because the constructor needs them. The other keys then overwrite what
// the constructor set, so a cable with only "from" and "to" is complete.
Connection decodeConnection(const Json& json, const Path& path) {
    expectObject(json, path);
    const NodeID from = decodeNodeID(requiredMember(json, "from", path), path / "from");
    const NodeID to = decodeNodeID(requiredMember(json, "to", path), path / "to");
    Connection cable(from, to);
    if (auto* v = optionalMember(json, "port")) cable.port = readInt64(*v, path / "port");
    if (auto* v = optionalMember(json, "gainDB")) cable.gainDB = readDouble(*v, path / "gainDB");
    if (auto* v = optionalMember(json, "muted")) cable.muted = readBool(*v, path / "muted");
    if (auto* v = optionalMember(json, "colorIndex")) cable.colorIndex = readInt64(*v, path / "colorIndex");
    return cable;
}

GraphSection decodeGraphSection(const Json& json, const Path& path) {
    expectObject(json, path);
    GraphSection section;
    section.id = decodeSectionID(requiredMember(json, "id", path), path / "id");
    section.name = readString(requiredMember(json, "name", path), path / "name");
    if (auto* v = optionalMember(json, "boundAppBundleID"))
        section.boundAppBundleID = readString(*v, path / "boundAppBundleID");
    if (auto* v = optionalMember(json, "colorIndex")) section.colorIndex = readInt64(*v, path / "colorIndex");
    return section;
}

// Nothing has a fallback here: a missing id, name or node list ends the reading. The listed cards
// are not looked up, so ids that name no card in the graph are kept.
MuteSwitch decodeMuteSwitch(const Json& json, const Path& path) {
    expectObject(json, path);
    MuteSwitch sw;
    sw.id = readUUIDText(requiredMember(json, "id", path), path / "id");
    sw.name = readString(requiredMember(json, "name", path), path / "name");
    sw.nodes = decodeArray(requiredMember(json, "nodes", path), path / "nodes", decodeNodeID);
    return sw;
}

// Cards and cables are required, sections and mute switches are not. Cables go straight into the
// container and not through AudioGraph::connect, so reading raises no GraphError, and a cable's
// ends are not compared with the cards read before it.
AudioGraph decodeAudioGraph(const Json& json, const Path& path) {
    expectObject(json, path);
    AudioGraph graph;
    // The key is taken as it stands, also when it differs from the card's own id.
    decodePairs(requiredMember(json, "nodes", path), path / "nodes", decodeNodeID, decodeAudioNode,
                [&](NodeID id, AudioNode node) { graph.nodes.insert_or_assign(id, std::move(node)); });
    {
        const Path p = path / "connections";
        const Json& cables = requiredMember(json, "connections", path);
        // Must come before the loop: nlohmann's size() also answers for objects and scalars, and
        // indexing those by number would throw the library's type_error in place of a
        // DecodingError.
        expectArray(cables, p);
        // A later cable with an earlier one's identity is dropped.
        for (std::size_t i = 0; i < cables.size(); ++i) graph.connections.insert(decodeConnection(cables[i], p[i]));
    }
    // As with the cards, the pair's key decides where a section is stored, and a repeated key
    // keeps the section handed over last.
    if (auto* v = optionalMember(json, "sections"))
        decodePairs(*v, path / "sections", decodeSectionID, decodeGraphSection,
                    [&](SectionID id, GraphSection s) { graph.sections.insert_or_assign(id, std::move(s)); });
    if (auto* v = optionalMember(json, "muteSwitches"))
        graph.muteSwitches = decodeArray(*v, path / "muteSwitches", decodeMuteSwitch);
    return graph;
}

}  // namespace coding

// A value read on its own starts with an empty path, so error paths are relative to that value and
// not to a whole document.
template <>
Connection fromJSON<Connection>(const Json& json) {
    return coding::decodeConnection(json, {});
}
template <>
GraphSection fromJSON<GraphSection>(const Json& json) {
    return coding::decodeGraphSection(json, {});
}
template <>
MuteSwitch fromJSON<MuteSwitch>(const Json& json) {
    return coding::decodeMuteSwitch(json, {});
}
template <>
AudioGraph fromJSON<AudioGraph>(const Json& json) {
    return coding::decodeAudioGraph(json, {});
}

}  // namespace ostrel
