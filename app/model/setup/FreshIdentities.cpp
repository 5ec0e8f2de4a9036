/*
 * Copies a document while giving its cards, sections and mixer layouts new ids. It works in two
 * passes: the Remapper's constructor first pairs each old card and section id with a new one, then
 * withFreshIdentities copies part by part and looks up each reference. The full maps must exist
 * before the first copy, because a card's texts may name a card or section that comes later. The
 * input stays untouched; the output grows inside the Remapper's result, beside the maps returned
 * with it.
 */
#include "app/model/setup/FreshIdentities.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace velorin {

using ostrel::GraphDocument;
using ostrel::NodeID;
using ostrel::SectionID;
using ostrel::UUID;

namespace {

constexpr std::size_t uuidTextLength = 36;

// Reads 36 characters unchecked, so the caller must pass at least that many. Only upper-case hex
// counts; an id written in lower case is left as it is.
bool looksLikeUUIDText(std::string_view s) noexcept {
    for (std::size_t i = 0; i < uuidTextLength; ++i) {
        const char c = s[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// Holds the old-to-new pairs twice: typed by card or section for references, and as plain UUIDs in
// `texts` for ids inside strings, where the kind is not known.
class Remapper {
public:
    explicit Remapper(const GraphDocument& doc) {
        for (const auto& [id, node] : doc.graph.nodes) {
            const NodeID fresh;
            result.nodes.emplace(id, fresh);
            texts.emplace(id.raw, fresh.raw);
        }
        for (const auto& [id, section] : doc.graph.sections) {
            const SectionID fresh;
            result.sections.emplace(id, fresh);
            texts.emplace(id.raw, fresh.raw);  // a card with the same id keeps the card's replacement
        }
    }

    // Empty for an id the document lacks; callers then drop the reference.
    std::optional<NodeID> node(const NodeID& id) const {
        const auto it = result.nodes.find(id);
        return it == result.nodes.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<SectionID> section(const SectionID& id) const {
        const auto it = result.sections.find(id);
        return it == result.sections.end() ? std::nullopt : std::optional(it->second);
    }

    // Replaces the canonical text of every old id inside `s`.
    void text(std::string& s) const {
        if (s.size() < uuidTextLength) return;
        // In "cable-<id>" the match starts at i = 6. Old and new text are both 36 long, so the
        // string keeps its length, and the jump to 41 plus the loop's own step resumes at 42,
        // behind the new id. Inserted text is thus not scanned again.
        for (std::size_t i = 0; i + uuidTextLength <= s.size(); ++i) {
            const std::string_view candidate(s.data() + i, uuidTextLength);
            if (!looksLikeUUIDText(candidate)) continue;
            const auto old = UUID::parse(candidate);
            const auto it = old ? texts.find(*old) : texts.end();
            if (it == texts.end()) continue;
            s.replace(i, uuidTextLength, it->second.text());
            i += uuidTextLength - 1;
        }
    }
    void text(std::optional<std::string>& s) const {
        if (s) text(*s);
    }

    FreshIdentities result;

private:
    std::map<UUID, UUID> texts;
};

}  // namespace

FreshIdentities withFreshIdentities(const GraphDocument& doc) {
    Remapper map(doc);
    GraphDocument& out = map.result.document;

    for (const auto& [id, original] : doc.graph.nodes) {
        ostrel::AudioNode node = original;
        // The lookup uses the map key, not the card's own id field, and the constructor has
        // entered each key of this same document, so it has a value.
        node.id = *map.node(id);
        // A card whose section is not in the document ends up without one.
        node.sectionID = node.sectionID ? map.section(*node.sectionID) : std::nullopt;
        map.text(node.name);
        map.text(node.deviceUID);
        map.text(node.boundAppBundleID);
        for (auto& d : node.fallbackDevices) map.text(d.uid), map.text(d.name);
        if (node.lastDevice) map.text(node.lastDevice->uid), map.text(node.lastDevice->name);
        out.graph.nodes.emplace(node.id, std::move(node));
    }
    for (const auto& [id, original] : doc.graph.sections) {
        ostrel::GraphSection section = original;
        section.id = *map.section(id);
        map.text(section.name);
        map.text(section.boundAppBundleID);
        out.graph.sections.emplace(section.id, std::move(section));
    }
    for (const auto& cable : doc.graph.connections) {
        const auto from = map.node(cable.from), to = map.node(cable.to);
        // One unknown end is enough to drop the cable.
        if (!from || !to) continue;
        out.graph.connections.insert(
            ostrel::Connection(*from, *to, cable.port, cable.gainDB, cable.muted, cable.colorIndex));
    }
    for (const auto& original : doc.graph.muteSwitches) {
        // The switch keeps its id; the member list starts empty and takes only members found in
        // the map.
        ostrel::MuteSwitch sw{original.id, original.name, {}};
        map.text(sw.name);
        for (const auto& member : original.nodes)
            if (const auto fresh = map.node(member)) sw.nodes.push_back(*fresh);
        out.graph.muteSwitches.push_back(std::move(sw));
    }

    for (const auto& [id, p] : doc.positions)
        if (const auto fresh = map.node(id)) out.positions.emplace(*fresh, p);
    for (const auto& [id, r] : doc.sectionFrames)
        if (const auto fresh = map.section(id)) out.sectionFrames.emplace(*fresh, r);

    for (const auto& original : doc.mixerLayouts) {
        ostrel::MixerLayout layout{UUID::random(), original.name, {}, original.compact};
        map.text(layout.name);
        for (const auto& member : original.nodeIDs)
            if (const auto fresh = map.node(member)) layout.nodeIDs.push_back(*fresh);
        // Compares with the layout's old id and stores the new one. If two layouts share the
        // active id, the first stays active.
        if (doc.activeMixerLayout == original.id && !out.activeMixerLayout) out.activeMixerLayout = layout.id;
        out.mixerLayouts.push_back(std::move(layout));
    }
    // A member of a local is not moved by itself on return; without std::move the document and
    // both maps would be copied.
    return std::move(map.result);
}

}  // namespace velorin
