#pragma once

// Gives an imported document identities of its own, so it can sit beside
// the current patch or beside another import of the same file.

#include <map>

#include "Ostrel/model/GraphDocument.hpp"

namespace velorin {

struct FreshIdentities {
    ostrel::GraphDocument document;
    std::map<ostrel::NodeID, ostrel::NodeID> nodes;           // old → new
    std::map<ostrel::SectionID, ostrel::SectionID> sections;  // old → new
};

// Every card and section gets a new random id, and every reference follows
// it: positions, frames, cable ends (with their volume, mute and colour),
// card sections, mute-switch members and mixer-layout members. Each mixer
// layout gets a new id too (the active one follows); mute switches keep
// theirs. Wherever an old id's upper-case text appears inside a text (a
// virtual device "cable-<id>" that a copied card listens to, a name), the new
// id's text replaces it. A reference to no card or section of the document
// is dropped rather than carried over under its old id.
FreshIdentities withFreshIdentities(const ostrel::GraphDocument& doc);

}  // namespace velorin
