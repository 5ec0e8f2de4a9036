#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "Ostrel/model/AudioNode.hpp"

namespace ostrel {

// The data of a section; its frame on the canvas lives in the document.
struct GraphSection {
    SectionID id;
    std::string name;
    std::optional<std::string> boundAppBundleID;  // while set, its cards run only with that program
    std::optional<std::int64_t> colorIndex;

    friend bool operator==(const GraphSection&, const GraphSection&) = default;
    std::size_t hash() const noexcept;
};

}  // namespace ostrel

template <>
struct std::hash<ostrel::GraphSection> {
    std::size_t operator()(const ostrel::GraphSection& s) const noexcept { return s.hash(); }
};
