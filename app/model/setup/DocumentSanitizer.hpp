#pragma once

// Holds a decoded document to what the editors could have made, because a
// setup file or a hand-edited graph.json is outside input: references stay
// inside the document, numbers stay finite and inside the editors' ranges,
// names and program identifiers stay harmless. Main thread or any thread;
// allocates.

#include <cstddef>
#include <string>
#include <string_view>

#include "Ostrel/model/GraphDocument.hpp"

namespace velorin {

inline constexpr double maxCoordinate = 1e6;
inline constexpr std::size_t maxNameLength = 256;   // in characters (code points)
inline constexpr std::size_t maxBundleIDLength = 255;

// What the sanitiser dropped or changed, counted per entry.
struct SanitizeReport {
    std::size_t identitiesFixed = 0;           // a card or section stored under another key than its id
    std::size_t cablesDropped = 0;             // an end outside the document, or refused by the graph's rules
    std::size_t positionsDropped = 0;          // of cards not in the document
    std::size_t framesDropped = 0;             // of sections not in the document
    std::size_t layoutMembersDropped = 0;
    std::size_t switchMembersDropped = 0;
    std::size_t sectionReferencesCleared = 0;  // cards in a section the document lacks
    std::size_t activeLayoutCleared = 0;
    std::size_t coordinatesClamped = 0;        // positions and frames
    std::size_t gainsClamped = 0;              // cards and cables
    std::size_t parametersClamped = 0;         // processor cards
    std::size_t namesCleaned = 0;
    std::size_t bundleIDsDropped = 0;

    std::size_t total() const noexcept;
    bool changedAnything() const noexcept { return total() != 0; }
    friend bool operator==(const SanitizeReport&, const SanitizeReport&) = default;
};

SanitizeReport sanitizeDocument(ostrel::GraphDocument& doc);

// Control characters (U+0000–U+001F, U+007F–U+009F) and bytes that are not
// UTF-8 removed, then cut to maxNameLength characters.
std::string sanitizedName(std::string_view name);
// [A-Za-z0-9._-]{1,255}
bool isValidBundleID(std::string_view id) noexcept;

}  // namespace velorin
