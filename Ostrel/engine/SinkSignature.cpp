// The render signature of a sink: everything about its upstream part of the
// graph that a running renderer cannot follow through live controls.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Ostrel/engine/AudioEngine.hpp"
#include "Ostrel/model/Hashing.hpp"
#include "Ostrel/model/ModelJSON.hpp"

namespace ostrel {

namespace {

std::string base64(const std::string& bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The cast to uint8_t comes first because char may be signed, and a byte of 0x80 or more
        // would otherwise set the higher bits too.
        const std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) | std::uint8_t(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One leftover byte gives two characters and two pads, two give three and one: "M" (0x4D)
    // splits into 19 and 16, hence "TQ==".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (rest == 2) v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// 17 significant digits are enough to tell any two finite doubles apart, so even the smallest
// change of sample rate shows in the signature.
std::string exactDecimal(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Decides how much of a processor's settings counts. Effects and the default kinds add only their
// name, so changing their values leaves the signature as it was. Echo cancellation adds its
// complete settings, so any change to its JSON alters the text; if serialising throws, the card is
// described without them.
std::string settingsDescriptor(const ProcessorSettings& settings) {
    switch (settings.kind()) {
        case ProcessorSettings::Kind::effects:
            return "|effects";
        case ProcessorSettings::Kind::echoCancellation:
            try {
                // nlohmann's objects keep their keys sorted.
                return "|" + base64(toJSON(settings).dump());
            } catch (...) {
                return {};
            }
        default:
            return "|" + std::string(ProcessorSettings::caseName(settings.kind()));
    }
}

}  // namespace

std::int64_t AudioEngine::sinkSignature(const NodeID& sink, const AudioGraph& graph,
                                        const std::map<NodeID, Plan>& plans) {
    return sinkSignature(sink, graph, CableIndex(graph), plans);
}

// Walks the cables backwards from the sink with an explicit stack and describes each card reached
// once, together with every cable into it. Cards that do not lead to the sink have no influence.
// An unknown sink leaves both lists empty, so the hash covers no text.
std::int64_t AudioEngine::sinkSignature(const NodeID& sink, const AudioGraph& graph, const CableIndex& cables,
                                        const std::map<NodeID, Plan>& plans) {
    std::vector<NodeID> stack{sink};
    std::set<NodeID> visited;
    std::vector<std::string> descriptors;
    std::vector<std::string> edges;
    while (!stack.empty()) {
        const NodeID c = stack.back();
        stack.pop_back();
        const auto found = graph.nodes.find(c);
        // A card can be pushed several times, by parallel cables, shared sources or a loop; this
        // check keeps it to one visit and ends loops.
        if (visited.count(c) || found == graph.nodes.end()) continue;
        visited.insert(c);
        const AudioNode& card = found->second;
        std::string d = c.raw.text();
        d += '|';
        d += rawText(card.kind);
        d += '|';
        d += rawText(card.direction);
        d += card.inputLimiter ? "|true|" : "|false|";
        d += card.deviceUID.value_or("");
        if (card.processor) d += settingsDescriptor(*card.processor);
        if (card.kind != NodeKind::processor) {
            // Without a plan the card contributes no device facts, so gaining or losing one
            // changes the signature as well.
            if (const auto plan = plans.find(c); plan != plans.end()) {
                const AudioDeviceInfo& info = plan->second.info;
                d += "|" + std::to_string(info.deviceID) + "|" + std::to_string(info.inputChannels) + "|" +
                     std::to_string(info.outputChannels) + "|" + exactDecimal(info.sampleRate);
            }
        }
        descriptors.push_back(std::move(d));
        for (const Connection* input : cables.into(c)) {
            const Connection& cable = *input;
            // The port is part of the text, so moving a cable to another input counts as a change:
            // "a>b#0" becomes "a>b#1".
            edges.push_back(cable.from.raw.text() + ">" + cable.to.raw.text() + "#" + std::to_string(cable.port));
            stack.push_back(cable.from);
        }
    }
    // Sorting removes the order of the walk, so the same cards and cables give the same signature
    // however the index lists them.
    std::sort(descriptors.begin(), descriptors.end());
    std::sort(edges.begin(), edges.end());
    Hasher h;
    for (const auto& d : descriptors) h.text(d);
    for (const auto& e : edges) h.text(e);
    return static_cast<std::int64_t>(h.value());
}

}  // namespace ostrel
