/*
 * Repairs a graph document in place and counts each kind of repair in a report. sanitizeDocument
 * first makes ids agree with their map keys, then cleans the cards and sections, then the cables,
 * and finally whatever refers to cards, sections or layouts. The small helpers change one value
 * and return whether they did, so their results can be added straight to the counters. Cards and
 * sections are not erased here; dangling references to them are dropped or cleared instead.
 */
#include "app/model/setup/DocumentSanitizer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/model/setup/EditorRanges.hpp"

namespace velorin {

using ostrel::AudioNode;
using ostrel::GraphDocument;
using ostrel::NodeID;
using ostrel::Point;
using ostrel::ProcessorSettings;
using ostrel::Rect;

// A counter added to the report must be added here too, or its repairs are missing from the total.
std::size_t SanitizeReport::total() const noexcept {
    return identitiesFixed + cablesDropped + positionsDropped + framesDropped + layoutMembersDropped +
           switchMembersDropped + sectionReferencesCleared + activeLayoutCleared + coordinatesClamped + gainsClamped +
           parametersClamped + namesCleaned + bundleIDsDropped;
}

namespace {

// Length of the UTF-8 sequence at s[i] and its code point; 0 when the bytes
// there are not well-formed UTF-8 (overlong forms and surrogates included).
std::size_t decodeUTF8(std::string_view s, std::size_t i, std::uint32_t& cp) noexcept {
    // char may be signed; without the cast, bytes from 0x80 up could turn negative and fail the
    // range tests.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    std::size_t n = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, and lead bytes above 0xF4 only values beyond
    // 0x10FFFF, so they are refused here. This is why the final check needs no case for two bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) n = 2, cp = b0 & 0x1F;
    else if (b0 >= 0xE0 && b0 <= 0xEF) n = 3, cp = b0 & 0x0F;
    else if (b0 >= 0xF0 && b0 <= 0xF4) n = 4, cp = b0 & 0x07;
    else return 0;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A4 starts with 3 and becomes (3 << 6) | 0x24 =
        // 0xE4.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

bool isControl(std::uint32_t cp) noexcept { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

bool cleanName(std::string& name) {
    std::string clean = sanitizedName(name);
    if (clean == name) return false;
    name = std::move(clean);
    return true;
}

// A missing id counts as unchanged. An invalid one is removed, not repaired, since a shortened id
// could name a different program.
bool cleanBundleID(std::optional<std::string>& id) {
    if (!id || isValidBundleID(*id)) return false;
    id.reset();
    return true;
}

// Non-finite values become `fallback`; the rest is clamped into [lo, hi].
bool clampValue(double& v, double lo, double hi, double fallback) noexcept {
    const double before = v;
    // The finite test has to come first: clamp() would pass a NaN through, and would turn an
    // infinity into a limit instead of the fallback.
    v = std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
    return !(v == before);  // also true for a NaN that was replaced
}

bool clampPoint(Point& p) noexcept {
    bool changed = clampValue(p.x, -maxCoordinate, maxCoordinate, 0);
    // |= always evaluates its right side, so y is clamped even when x has already changed; ||
    // would skip it.
    changed |= clampValue(p.y, -maxCoordinate, maxCoordinate, 0);
    return changed;
}

// Yields a single flag, so a frame with four bad values adds one to the count.
bool clampFrame(Rect& r) noexcept {
    bool changed = clampPoint(r.origin);
    changed |= clampValue(r.size.width, 0, maxCoordinate, 0);
    changed |= clampValue(r.size.height, 0, maxCoordinate, 0);
    return changed;
}

// Visits the active settings case and limits each parameter that has an editor range; parameters
// without one keep their value. The result is one flag per card, however many parameters changed.
bool clampParameters(ProcessorSettings& settings) {
    bool changed = false;
    const auto kind = settings.kind();
    std::visit(
        [&](auto& c) {
            using Case = std::remove_cvref_t<decltype(c)>;
            const Case defaults{};
            ostrel::forEachParameter(c, [&](std::string_view key, auto& value) {
                using T = std::remove_cvref_t<decltype(value)>;
                const auto range = parameterRange(kind, key);
                if (!range) return;
                if constexpr (std::is_same_v<T, double>) {
                    double fallback = 0;
                    // Finds the default value of the same parameter by key, so a non-finite number
                    // returns to that setting's own default.
                    ostrel::forEachParameter(defaults, [&](std::string_view k, const auto& d) {
                        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(d)>, double>)
                            if (k == key) fallback = d;
                    });
                    changed |= clampValue(value, range->min, range->max, fallback);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    const auto lo = static_cast<std::int64_t>(range->min), hi = static_cast<std::int64_t>(range->max);
                    const std::int64_t before = value;
                    value = std::clamp(value, lo, hi);
                    changed |= value != before;
                }
            });
        },
        settings.value);
    return changed;
}

// Removes the ids that `exists` rejects and returns how many went.
template <class IDs, class Exists>
std::size_t dropMissing(IDs& ids, Exists&& exists) {
    const std::size_t before = ids.size();
    std::erase_if(ids, [&](const auto& id) { return !exists(id); });
    return before - ids.size();
}

void cleanNodeTexts(AudioNode& node, SanitizeReport& report) {
    report.namesCleaned += cleanName(node.name);
    for (auto& d : node.fallbackDevices) report.namesCleaned += cleanName(d.name);
    if (node.lastDevice) report.namesCleaned += cleanName(node.lastDevice->name);
    report.bundleIDsDropped += cleanBundleID(node.boundAppBundleID);
}

}  // namespace

// The limit counts code points, not bytes, which is why up to four bytes are reserved for each.
// Dropped bytes and control characters do not use up the limit. For E2 82 41 the incomplete
// sequence fails, E2 and then 82 are skipped, and the "A" remains.
std::string sanitizedName(std::string_view name) {
    std::string out;
    out.reserve(std::min(name.size(), maxNameLength * 4));
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size() && characters < maxNameLength;) {
        std::uint32_t cp = 0;
        const std::size_t n = decodeUTF8(name, i, cp);
        if (n == 0) {
            ++i;  // a stray byte goes, its neighbours stay
            continue;
        }
        if (!isControl(cp)) {
            out.append(name.substr(i, n));
            ++characters;
        }
        i += n;
    }
    return out;
}

// The length is in bytes, which equals characters here because only ASCII letters, digits, dot,
// underscore and hyphen pass.
bool isValidBundleID(std::string_view id) noexcept {
    if (id.empty() || id.size() > maxBundleIDLength) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

SanitizeReport sanitizeDocument(GraphDocument& doc) {
    SanitizeReport report;
    auto& graph = doc.graph;

    // The graph finds a card by its key; the card's own id names its virtual
    // device. Both must agree, and the key is what every reference uses.
    for (auto& [key, node] : graph.nodes)
        if (node.id != key) node.id = key, ++report.identitiesFixed;
    for (auto& [key, section] : graph.sections)
        if (section.id != key) section.id = key, ++report.identitiesFixed;

    for (auto& [key, node] : graph.nodes) {
        if (node.sectionID && !graph.sections.contains(*node.sectionID)) {
            node.sectionID.reset();
            ++report.sectionReferencesCleared;
        }
        cleanNodeTexts(node, report);
        report.gainsClamped += clampValue(node.gainDB, gainRangeDB.min, gainRangeDB.max, 0);
        if (node.processor) report.parametersClamped += clampParameters(*node.processor);
    }
    for (auto& [key, section] : graph.sections) {
        report.namesCleaned += cleanName(section.name);
        report.bundleIDsDropped += cleanBundleID(section.boundAppBundleID);
    }

    const std::size_t cablesBefore = graph.connections.size();
    graph.dropInvalidConnections();
    report.cablesDropped = cablesBefore - graph.connections.size();
    // The affected cables are copied first, so the graph is not updated while its connections are
    // being iterated.
    std::vector<ostrel::Connection> loud;
    for (const auto& cable : graph.connections)
        if (!(std::isfinite(cable.gainDB) && gainRangeDB.contains(cable.gainDB))) loud.push_back(cable);
    for (const auto& cable : loud)
        graph.updateConnection(cable, [](ostrel::Connection& c) { clampValue(c.gainDB, gainRangeDB.min, gainRangeDB.max, 0); });
    report.gainsClamped += loud.size();

    for (auto& sw : graph.muteSwitches) {
        report.namesCleaned += cleanName(sw.name);
        report.switchMembersDropped += dropMissing(sw.nodes, [&](const NodeID& id) { return graph.nodes.contains(id); });
    }

    // Entries without a card go before the clamping, so a dropped position is not counted as a
    // clamped one too.
    report.positionsDropped +=
        std::erase_if(doc.positions, [&](const auto& entry) { return !graph.nodes.contains(entry.first); });
    for (auto& [id, p] : doc.positions) report.coordinatesClamped += clampPoint(p);
    report.framesDropped +=
        std::erase_if(doc.sectionFrames, [&](const auto& entry) { return !graph.sections.contains(entry.first); });
    for (auto& [id, r] : doc.sectionFrames) report.coordinatesClamped += clampFrame(r);

    for (auto& layout : doc.mixerLayouts) {
        report.namesCleaned += cleanName(layout.name);
        report.layoutMembersDropped +=
            dropMissing(layout.nodeIDs, [&](const NodeID& id) { return graph.nodes.contains(id); });
    }
    // none_of() is true for an empty list, so the selection is also cleared when no layouts exist.
    if (doc.activeMixerLayout &&
        std::none_of(doc.mixerLayouts.begin(), doc.mixerLayouts.end(),
                     [&](const auto& l) { return l.id == *doc.activeMixerLayout; })) {
        doc.activeMixerLayout.reset();
        ++report.activeLayoutCleared;
    }
    return report;
}

}  // namespace velorin
