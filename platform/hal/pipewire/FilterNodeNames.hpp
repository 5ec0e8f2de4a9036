#pragma once
// The names under which a proc's filter node appears in graph tools, mixers
// and session-manager rules: a node name that stays the same for the same
// card across runs, and a description that names the program and the card.

#include <string>

#include "platform/hal/Types.hpp"

namespace hal::pipewire {

struct FilterNodeNames {
    std::string nodeName;     // node.name
    std::string description;  // node.description and media.name
};

// `program` is the client's name ("Velorin"), `procID` the proc's number
// for a proc without a label. A key is reduced to the characters that node
// names use (letters, digits, ".", "-", "_").
FilterNodeNames filterNodeNames(const std::string& program, const ProcLabel& label, IOProcID procID);

}  // namespace hal::pipewire
