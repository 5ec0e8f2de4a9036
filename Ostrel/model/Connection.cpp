/*
 * Hashes cables, sections and mute switches, and names graph errors. Each hash feeds the members
 * into a fresh Hasher in a fixed order.
 */
#include "Ostrel/model/Connection.hpp"

#include "Ostrel/model/GraphError.hpp"
#include "Ostrel/model/GraphSection.hpp"
#include "Ostrel/model/Hashing.hpp"
#include "Ostrel/model/MuteSwitch.hpp"

namespace ostrel {

// Gain, mute and colour stay out because == ignores them: two equal cables with different gains
// must hash alike, or a hashed container could miss one.
std::size_t Connection::hash() const noexcept {
    Hasher h;
    h.word(from.hash());
    h.word(to.hash());
    h.word(static_cast<std::uint64_t>(port));
    return h.value();
}

std::size_t GraphSection::hash() const noexcept {
    Hasher h;
    h.word(id.hash());
    h.text(name);
    h.boolean(boundAppBundleID.has_value());
    if (boundAppBundleID) h.text(*boundAppBundleID);
    h.boolean(colorIndex.has_value());
    if (colorIndex) h.word(static_cast<std::uint64_t>(*colorIndex));
    return h.value();
}

std::size_t MuteSwitch::hash() const noexcept {
    Hasher h;
    h.word(id.hash());
    h.text(name);
    h.word(nodes.size());
    for (const auto& n : nodes) h.word(n.hash());
    return h.value();
}

// Returns string literals, so the pointer stays valid after the exception object is gone.
const char* GraphError::what() const noexcept {
    switch (kind_) {
        case Kind::unknownNode: return "unknownNode";
        case Kind::feedbackLoop: return "feedbackLoop";
        case Kind::duplicateConnection: return "duplicateConnection";
        case Kind::invalidDirection: return "invalidDirection";
        case Kind::invalidPort: return "invalidPort";
    }
    return "GraphError";
}

}  // namespace ostrel
