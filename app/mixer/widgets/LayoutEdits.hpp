#pragma once
// The layout edits of the mixer header and its editor that the model has no
// operation of its own for. Each addresses the layout by id; an id that no
// longer names a layout changes nothing and saves nothing.
#include <optional>
#include <string>

#include "Ostrel/model/UUID.hpp"

namespace velorin {

class GraphModel;

// Renames in place at once (the picker follows each keystroke) and saves
// through the model's debounce, so a burst of typing is one undo step.
bool renameMixerLayout(GraphModel& model, const ostrel::UUID& id, const std::string& name);
// Switches between strips and compact rows and saves at once.
bool setMixerLayoutCompact(GraphModel& model, const ostrel::UUID& id, bool compact);
// The picker's choice (none: "Alle Fader"), saved at once.
void chooseMixerLayout(GraphModel& model, const std::optional<ostrel::UUID>& id);

}  // namespace velorin
