// JSON of identities, card enumerations, device references, cards and geometry.

#include "Ostrel/model/Coders.hpp"
#include "Ostrel/model/ModelJSON.hpp"

namespace ostrel {

using coding::Json;
using coding::Path;

namespace {

// nlohmann turns a braced list into an object when each element is a pair starting with a string,
// so this gives {"raw": "<id text>"} and not a nested array. Card and section ids share the form;
// only the C++ type tells them apart.
Json identity(const UUID& raw) { return Json{{"raw", raw.text()}}; }

UUID decodeIdentity(const Json& json, const Path& path) {
    coding::expectObject(json, path);
    return coding::readUUIDText(coding::requiredMember(json, "raw", path), path / "raw");
}

}  // namespace

Json toJSON(const NodeID& id) { return identity(id.raw); }
Json toJSON(const SectionID& id) { return identity(id.raw); }
// Enumerations are stored as their raw text, not as numbers, so reordering the cases leaves files
// readable while changing a raw text does not.
Json toJSON(NodeKind kind) { return Json(rawText(kind)); }
Json toJSON(NodeDirection direction) { return Json(rawText(direction)); }

Json toJSON(const DeviceRef& device) { return Json{{"uid", device.uid}, {"name", device.name}}; }

// Unset optionals leave their key out, and the reader then leaves them at their defaults. The
// limiter flag, gain, mute and fallback list are written even at their default values.
Json toJSON(const AudioNode& node) {
    Json json = Json::object();
    json["id"] = toJSON(node.id);
    json["name"] = node.name;
    json["kind"] = toJSON(node.kind);
    json["direction"] = toJSON(node.direction);
    if (node.boundAppBundleID) json["boundAppBundleID"] = *node.boundAppBundleID;
    if (node.processor) json["processor"] = coding::encodingAt("processor", [&] { return toJSON(*node.processor); });
    if (node.deviceUID) json["deviceUID"] = *node.deviceUID;
    if (node.sectionID) json["sectionID"] = toJSON(*node.sectionID);
    json["inputLimiter"] = node.inputLimiter;
    json["gainDB"] = coding::encodingAt("gainDB", [&] { return coding::writeNumber(node.gainDB); });
    json["muted"] = node.muted;
    // Unlike the optionals, an empty list is still written, as an empty array.
    json["fallbackDevices"] = coding::encodeArray(node.fallbackDevices);
    if (node.lastDevice) json["lastDevice"] = toJSON(*node.lastDevice);
    return json;
}

Json toJSON(const Point& point) {
    return Json::array({coding::encodingAt("[0]", [&] { return coding::writeNumber(point.x); }),
                        coding::encodingAt("[1]", [&] { return coding::writeNumber(point.y); })});
}

// The size is passed through Point to reuse its number checks: origin (10, 20) with size 200 × 76
// becomes [[10, 20], [200, 76]]. A negative size is written as it stands, not turned round to its
// other corner.
Json toJSON(const Rect& rect) {
    return Json::array({coding::encodingAt("[0]", [&] { return toJSON(rect.origin); }), coding::encodingAt("[1]", [&] {
                            return toJSON(Point{rect.size.width, rect.size.height});
                        })});
}

namespace coding {

NodeID decodeNodeID(const Json& json, const Path& path) { return NodeID(decodeIdentity(json, path)); }
SectionID decodeSectionID(const Json& json, const Path& path) { return SectionID(decodeIdentity(json, path)); }

// A value that is not a string is rejected by readString; a string that names no kind is rejected
// below as corrupted data, with the text quoted in the message.
NodeKind decodeNodeKind(const Json& json, const Path& path) {
    const std::string text = readString(json, path);
    auto kind = nodeKindFromRawText(text);
    if (!kind)
        fail(DecodingError::Kind::dataCorrupted, path, "Cannot initialize NodeKind from invalid String value " + text);
    // Dereferencing relies on fail leaving by exception; were it to return, an empty optional
    // would be read here.
    return *kind;
}

NodeDirection decodeNodeDirection(const Json& json, const Path& path) {
    const std::string text = readString(json, path);
    auto direction = nodeDirectionFromRawText(text);
    // An unknown text is an error and does not fall back to the default; in a card that default
    // applies only when the key is missing or null.
    if (!direction)
        fail(DecodingError::Kind::dataCorrupted, path,
             "Cannot initialize NodeDirection from invalid String value " + text);
    return *direction;
}

// Both texts are required, so one entry without a name in a card's fallback list makes the whole
// card fail.
DeviceRef decodeDeviceRef(const Json& json, const Path& path) {
    expectObject(json, path);
    DeviceRef device;
    device.uid = readString(requiredMember(json, "uid", path), path / "uid");
    device.name = readString(requiredMember(json, "name", path), path / "name");
    return device;
}

// Only id, name and kind are required; a card with just these three reads, and its other members
// keep the values a new AudioNode has.
AudioNode decodeAudioNode(const Json& json, const Path& path) {
    expectObject(json, path);
    // Member order, stopping at the first failure.
    AudioNode node;
    node.id = decodeNodeID(requiredMember(json, "id", path), path / "id");
    node.name = readString(requiredMember(json, "name", path), path / "name");
    node.kind = decodeNodeKind(requiredMember(json, "kind", path), path / "kind");
    if (auto* v = optionalMember(json, "direction")) node.direction = decodeNodeDirection(*v, path / "direction");
    if (auto* v = optionalMember(json, "boundAppBundleID"))
        node.boundAppBundleID = readString(*v, path / "boundAppBundleID");
    // Present settings must decode completely: an error inside them rejects the card and does not
    // merely leave it without a processor.
    if (auto* v = optionalMember(json, "processor")) node.processor = decodeProcessorSettings(*v, path / "processor");
    if (auto* v = optionalMember(json, "deviceUID")) node.deviceUID = readString(*v, path / "deviceUID");
    if (auto* v = optionalMember(json, "sectionID")) node.sectionID = decodeSectionID(*v, path / "sectionID");
    if (auto* v = optionalMember(json, "inputLimiter")) node.inputLimiter = readBool(*v, path / "inputLimiter");
    if (auto* v = optionalMember(json, "gainDB")) node.gainDB = readDouble(*v, path / "gainDB");
    if (auto* v = optionalMember(json, "muted")) node.muted = readBool(*v, path / "muted");
    if (auto* v = optionalMember(json, "fallbackDevices"))
        node.fallbackDevices = decodeArray(*v, path / "fallbackDevices", decodeDeviceRef);
    if (auto* v = optionalMember(json, "lastDevice")) node.lastDevice = decodeDeviceRef(*v, path / "lastDevice");
    return node;
}

Point decodePoint(const Json& json, const Path& path) {
    expectArray(json, path);
    // The length is checked before indexing because nlohmann does not check the bounds of a const
    // array. Extra elements are ignored: [1, 2, 3] reads as x 1, y 2.
    if (json.size() < 2)
        fail(DecodingError::Kind::valueNotFound, path,
             "Expected two numbers but found " + std::to_string(json.size()) + ".");
    // A braced list is evaluated from left to right, so when both numbers are bad it is x that
    // gets reported.
    return Point{readDouble(json[0], path[0]), readDouble(json[1], path[1])};
}

// Reverses the nested form: in [[10, 20], [200, 76]] the second pair is decoded as a point, whose
// x becomes the width 200 and whose y the height 76. A lone [[10, 20]] fails with a count of 1.
Rect decodeRect(const Json& json, const Path& path) {
    expectArray(json, path);
    if (json.size() < 2)
        fail(DecodingError::Kind::valueNotFound, path,
             "Expected origin and size but found " + std::to_string(json.size()) + " elements.");
    const Point origin = decodePoint(json[0], path[0]);
    const Point size = decodePoint(json[1], path[1]);
    return Rect{origin, Size{size.x, size.y}};
}

}  // namespace coding

// These specialisations are what the adl_serializer entries in ModelJSON.hpp call, so
// json.get<NodeID>() ends up here; each one passes an empty path to its decoder.
template <>
NodeID fromJSON<NodeID>(const Json& json) {
    return coding::decodeNodeID(json, {});
}
template <>
SectionID fromJSON<SectionID>(const Json& json) {
    return coding::decodeSectionID(json, {});
}
template <>
NodeKind fromJSON<NodeKind>(const Json& json) {
    return coding::decodeNodeKind(json, {});
}
template <>
NodeDirection fromJSON<NodeDirection>(const Json& json) {
    return coding::decodeNodeDirection(json, {});
}
template <>
DeviceRef fromJSON<DeviceRef>(const Json& json) {
    return coding::decodeDeviceRef(json, {});
}
template <>
AudioNode fromJSON<AudioNode>(const Json& json) {
    return coding::decodeAudioNode(json, {});
}
template <>
Point fromJSON<Point>(const Json& json) {
    return coding::decodePoint(json, {});
}
template <>
Rect fromJSON<Rect>(const Json& json) {
    return coding::decodeRect(json, {});
}

}  // namespace ostrel
