#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/UUID.hpp"

namespace ostrel {

// A saved selection of mixer strips, identified by `id` in lists and pickers.
struct MixerLayout {
    UUID id;
    std::string name;
    std::vector<NodeID> nodeIDs;  // strip order in the mixer
    bool compact = false;         // compact rows instead of full channel strips

    friend bool operator==(const MixerLayout&, const MixerLayout&) = default;
    std::size_t hash() const noexcept;
};

}  // namespace ostrel

template <>
struct std::hash<ostrel::MixerLayout> {
    std::size_t operator()(const ostrel::MixerLayout& l) const noexcept { return l.hash(); }
};
