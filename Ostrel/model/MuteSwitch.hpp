#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/UUID.hpp"

namespace ostrel {

// A named group of cards muted together. The value enforces no membership
// rule; the graph's operations do.
struct MuteSwitch {
    UUID id;
    std::string name;
    std::vector<NodeID> nodes;  // in the order they were added

    friend bool operator==(const MuteSwitch&, const MuteSwitch&) = default;
    std::size_t hash() const noexcept;
};

}  // namespace ostrel

template <>
struct std::hash<ostrel::MuteSwitch> {
    std::size_t operator()(const ostrel::MuteSwitch& m) const noexcept { return m.hash(); }
};
