/*
 * Changes a layout by copying the model's list, editing the entry with the given id and handing
 * the whole list back, followed by a save.
 */
#include "app/mixer/widgets/LayoutEdits.hpp"

#include <algorithm>

#include "app/model/GraphModel.hpp"

namespace velorin {

namespace {

// The result tells whether the id was found, not whether something changed. An edit that returns
// false drops the copy, so retyping the same name leaves the model untouched.
template <class Edit>
bool editLayout(GraphModel& model, const ostrel::UUID& id, Edit edit) {
    std::vector<ostrel::MixerLayout> layouts = model.mixerLayouts();
    const auto it = std::find_if(layouts.begin(), layouts.end(), [&](const ostrel::MixerLayout& l) { return l.id == id; });
    if (it == layouts.end()) return false;
    if (!edit(*it)) return true;
    model.setMixerLayouts(std::move(layouts));
    return true;
}

}  // namespace

bool renameMixerLayout(GraphModel& model, const ostrel::UUID& id, const std::string& name) {
    bool changed = false;
    const bool found = editLayout(model, id, [&](ostrel::MixerLayout& l) {
        changed = l.name != name;
        l.name = name;
        return changed;
    });
    // Skipped for an unchanged name as well as for an unknown id.
    if (changed) model.scheduleSave();
    return found;
}

bool setMixerLayoutCompact(GraphModel& model, const ostrel::UUID& id, bool compact) {
    const bool found = editLayout(model, id, [&](ostrel::MixerLayout& l) {
        l.compact = compact;
        return true;
    });
    if (found) model.save();
    return found;
}

void chooseMixerLayout(GraphModel& model, const std::optional<ostrel::UUID>& id) {
    model.setActiveMixerLayout(id);
    model.save();
}

}  // namespace velorin
