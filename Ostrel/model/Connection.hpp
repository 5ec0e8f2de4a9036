#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "Ostrel/model/AudioNode.hpp"

namespace ostrel {

// A cable from the output of `from` into input `port` of `to`. Its identity
// is (from, to, port): gain, mute and colour are attributes, so sets and maps
// keyed by cables find a cable again after its volume or colour changed.
struct Connection {
    NodeID from;
    NodeID to;
    std::int64_t port = 0;  // 0 main input, 1 reference/priority input
    double gainDB = 0;
    bool muted = false;
    std::optional<std::int64_t> colorIndex;  // absent: the canvas picks the colour

    Connection(NodeID from_, NodeID to_, std::int64_t port_ = 0, double gainDB_ = 0, bool muted_ = false,
               std::optional<std::int64_t> colorIndex_ = std::nullopt) noexcept
        : from(from_), to(to_), port(port_), gainDB(gainDB_), muted(muted_), colorIndex(colorIndex_) {}

    // Identity only.
    friend bool operator==(const Connection& a, const Connection& b) noexcept {
        return a.from == b.from && a.to == b.to && a.port == b.port;
    }
    // Ordered by identity, consistent with ==.
    friend std::strong_ordering operator<=>(const Connection& a, const Connection& b) noexcept {
        if (auto c = a.from <=> b.from; c != 0) return c;
        if (auto c = a.to <=> b.to; c != 0) return c;
        return a.port <=> b.port;
    }
    // Identity and attributes, for code that must see every member.
    bool sameAttributes(const Connection& other) const noexcept {
        return *this == other && gainDB == other.gainDB && muted == other.muted && colorIndex == other.colorIndex;
    }

    std::size_t hash() const noexcept;
};

}  // namespace ostrel

template <>
struct std::hash<ostrel::Connection> {
    std::size_t operator()(const ostrel::Connection& c) const noexcept { return c.hash(); }
};
