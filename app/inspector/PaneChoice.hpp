#pragma once
// Which pane the inspector shows for the model's selection: the first rule
// that applies wins: a selected card the graph holds, a selected section the
// graph holds, a selected cable (as the graph stores it, otherwise the
// selected copy), and otherwise the empty state.
#include <optional>
#include <variant>

#include "Ostrel/model/AudioGraph.hpp"

namespace velorin {

struct EmptyPane {
    friend bool operator==(const EmptyPane&, const EmptyPane&) = default;
};
struct CardPane {
    ostrel::NodeID card;
    friend bool operator==(const CardPane&, const CardPane&) = default;
};
struct SectionPane {
    ostrel::SectionID section;
    friend bool operator==(const SectionPane&, const SectionPane&) = default;
};
struct CablePane {
    ostrel::Connection cable;  // with the stored gain, mute and colour when the graph has it
    bool stored = false;       // false: the graph no longer holds the cable
    // Same pane target: the cable's identity.
    friend bool operator==(const CablePane& a, const CablePane& b) { return a.cable == b.cable; }
};

using PaneChoice = std::variant<EmptyPane, CardPane, SectionPane, CablePane>;

PaneChoice choosePane(const std::optional<ostrel::NodeID>& selection,
                      const std::optional<ostrel::SectionID>& selectedSection,
                      const std::optional<ostrel::Connection>& selectedCable, const ostrel::AudioGraph& graph);

// Whether two choices show the same object, so the shown pane can be kept
// and refreshed instead of built anew.
inline bool sameTarget(const PaneChoice& a, const PaneChoice& b) { return a == b; }

}  // namespace velorin
