/*
 * Checks the selections against the graph in a fixed order, so a stale card or section falls
 * through to the next rule.
 */
#include "app/inspector/PaneChoice.hpp"

namespace velorin {

PaneChoice choosePane(const std::optional<ostrel::NodeID>& selection,
                      const std::optional<ostrel::SectionID>& selectedSection,
                      const std::optional<ostrel::Connection>& selectedCable, const ostrel::AudioGraph& graph) {
    if (selection && graph.nodes.contains(*selection)) return CardPane{*selection};
    if (selectedSection && graph.sections.contains(*selectedSection)) return SectionPane{*selectedSection};
    if (selectedCable) {
        if (auto stored = graph.findConnection(*selectedCable)) return CablePane{*stored, true};
        // CablePane compares only the cable, so losing the stored one does not change the pane's
        // target.
        return CablePane{*selectedCable, false};
    }
    return EmptyPane{};
}

}  // namespace velorin
