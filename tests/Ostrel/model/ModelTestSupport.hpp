/*
 * Supplies the fixtures and failure probes that the model tests share. The ID helpers all build on
 * one deterministic UUID per number, so a card made with `nid(1)` and a JSON text made with
 * `idJSON(1)` name the same identity. Decoding tests hand a callable to `decodingFailure` and
 * compare the outcome through `kindText`, so a mismatch prints names.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/CodingError.hpp"
#include "Ostrel/model/UUID.hpp"

namespace ostrel::testing {

// A fixed UUID per number, so fixtures and expected texts stay readable.
inline UUID fixedUUID(std::uint8_t n) {
    UUID::Bytes b{};
    // Bytes 6 and 8 carry the version 4 and variant marks of a well-formed UUID; the last byte
    // alone tells two fixtures apart.
    b[0] = 0xA0;
    b[6] = 0x40;
    b[8] = 0x80;
    b[15] = n;
    return UUID(b);
}
inline std::string fixedText(std::uint8_t n) { return fixedUUID(n).text(); }
inline NodeID nid(std::uint8_t n) { return NodeID(fixedUUID(n)); }
// The 0x80 offset keeps sections apart from cards: `sid(1)` ends in 0x81, `nid(1)` in 0x01. This
// holds while n stays below 128 for both.
inline SectionID sid(std::uint8_t n) { return SectionID(fixedUUID(static_cast<std::uint8_t>(0x80 + n))); }
inline std::string idJSON(std::uint8_t n) { return R"({"raw":")" + fixedText(n) + R"("})"; }

inline AudioNode card(std::uint8_t n, NodeKind kind, NodeDirection direction,
                      std::optional<ProcessorSettings> processor = std::nullopt,
                      std::optional<std::string> deviceUID = std::nullopt) {
    return AudioNode(nid(n), "card " + std::to_string(n), kind, direction, std::nullopt, std::move(processor),
                     std::move(deviceUID));
}

// The decoding error kind `decode` throws, or none when it succeeds.
template <class F>
std::optional<DecodingError::Kind> decodingFailure(F&& decode) {
    // Other exceptions, such as a JSON parse error, pass through and fail the calling test instead
    // of counting as a decoding failure.
    try {
        decode();
    } catch (const DecodingError& e) {
        return e.kind();
    }
    return std::nullopt;
}

inline std::string kindText(std::optional<DecodingError::Kind> kind) {
    if (!kind) return "success";
    switch (*kind) {
        case DecodingError::Kind::typeMismatch: return "typeMismatch";
        case DecodingError::Kind::valueNotFound: return "valueNotFound";
        case DecodingError::Kind::keyNotFound: return "keyNotFound";
        case DecodingError::Kind::dataCorrupted: return "dataCorrupted";
    }
    return "?";
}

// Sorted key names of a JSON object.
inline std::vector<std::string> keysOf(const nlohmann::json& object) {
    std::vector<std::string> keys;
    // No sort happens here: the default nlohmann object stores its members in key order.
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace ostrel::testing
