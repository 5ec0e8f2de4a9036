/*
 * Turns the saved editor state into JSON text and back, and hashes a mixer layout. Writing builds
 * a JSON object first and then prints it; reading parses the bytes and then walks the object,
 * handing down a path extended by each key so that an error can say where it arose. The document
 * is filled as a local value and returned whole, so a failure part-way leaves nothing behind.
 */
#include "Ostrel/model/GraphDocument.hpp"

#include "Ostrel/model/Coders.hpp"
#include "Ostrel/model/Hashing.hpp"
#include "Ostrel/model/ModelJSON.hpp"

namespace ostrel {

using coding::Json;
using coding::Path;

std::size_t MixerLayout::hash() const noexcept {
    Hasher h;
    h.word(id.hash());
    h.text(name);
    // The count goes in ahead of the ids, so lists of different length feed different streams.
    h.word(nodeIDs.size());
    for (const auto& n : nodeIDs) h.word(n.hash());
    h.boolean(compact);
    return h.value();
}

Json toJSON(const MixerLayout& layout) {
    Json json = Json::object();
    json["id"] = layout.id.text();
    json["name"] = layout.name;
    json["nodeIDs"] = coding::encodeArray(layout.nodeIDs);
    json["compact"] = layout.compact;
    return json;
}

namespace {

MixerLayout decodeMixerLayout(const Json& json, const Path& path) {
    coding::expectObject(json, path);
    MixerLayout layout;
    layout.id = coding::readUUIDText(coding::requiredMember(json, "id", path), path / "id");
    layout.name = coding::readString(coding::requiredMember(json, "name", path), path / "name");
    layout.nodeIDs =
        coding::decodeArray(coding::requiredMember(json, "nodeIDs", path), path / "nodeIDs", coding::decodeNodeID);
    // All four keys are required: a layout without "compact" fails to read, although the struct
    // has a default for it.
    layout.compact = coding::readBool(coding::requiredMember(json, "compact", path), path / "compact");
    return layout;
}

}  // namespace

template <>
MixerLayout fromJSON<MixerLayout>(const Json& json) {
    return decodeMixerLayout(json, {});
}

Json GraphDocument::toJSONValue() const {
    Json json = Json::object();
    json["graph"] = coding::encodingAt("graph", [&] { return toJSON(graph); });
    json["positions"] = coding::encodePairs(positions, "positions");
    json["sectionFrames"] = coding::encodePairs(sectionFrames, "sectionFrames");
    json["mixerLayouts"] = coding::encodeArray(mixerLayouts);
    // With no active layout the key is left out, and the reader then leaves the optional empty.
    if (activeMixerLayout) json["activeMixerLayout"] = activeMixerLayout->text();
    return json;
}

std::string GraphDocument::jsonData() const {
    // nlohmann's objects keep their keys sorted, so printing sorts every
    // object of the document, nested ones included.
    const Json json = toJSONValue();
    // dump throws type_error on a string that is not UTF-8, such as a layout name holding the byte
    // 0xFF; it is turned into the same EncodingError that reports bad numbers.
    try {
        return json.dump(2);
    } catch (const nlohmann::json::type_error& e) {
        throw EncodingError({}, std::string("A text is not valid UTF-8: ") + e.what());
    }
}

GraphDocument GraphDocument::fromJSONValue(const Json& json) {
    const Path root;
    coding::expectObject(json, root);
    GraphDocument doc;
    doc.graph = coding::decodeAudioGraph(coding::requiredMember(json, "graph", root), root / "graph");
    // An id that occurs twice keeps the point handed over last, since insert_or_assign overwrites.
    coding::decodePairs(coding::requiredMember(json, "positions", root), root / "positions", coding::decodeNodeID,
                        coding::decodePoint, [&](NodeID id, Point p) { doc.positions.insert_or_assign(id, p); });
    if (auto* v = coding::optionalMember(json, "sectionFrames"))
        coding::decodePairs(*v, root / "sectionFrames", coding::decodeSectionID, coding::decodeRect,
                            [&](SectionID id, Rect r) { doc.sectionFrames.insert_or_assign(id, r); });
    if (auto* v = coding::optionalMember(json, "mixerLayouts"))
        doc.mixerLayouts = coding::decodeArray(*v, root / "mixerLayouts", decodeMixerLayout);
    if (auto* v = coding::optionalMember(json, "activeMixerLayout"))
        doc.activeMixerLayout = coding::readUUIDText(*v, root / "activeMixerLayout");
    return doc;
}

GraphDocument GraphDocument::fromJSON(std::string_view bytes) {
    Json json;
    try {
        json = Json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {  // syntax errors, and numbers beyond a double
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            std::string("The given data was not valid JSON: ") + e.what());
    }
    // Called outside the try, so a DecodingError from the walk keeps its own kind and path.
    return fromJSONValue(json);
}

}  // namespace ostrel
