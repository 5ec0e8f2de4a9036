#pragma once
// A model on the rig with a recording undo registrar, for the editing
// operations: one undo step per edit is what the user sees in the Edit menu.
#include <string>
#include <vector>


#include "app/model/UndoRegistrar.hpp"
#include "app/model/palette/PaletteItem.hpp"
#include "tests/app/model/ModelRig.hpp"

namespace velorin::test {

// Keeps every step and undoes the newest by restoring its "before" half.
class RecordingUndo final : public UndoRegistrar {
public:
    struct Step {
        QByteArray before;
        QByteArray after;
        Restore restore;
    };
    void registerSnapshotStep(const QByteArray& before, const QByteArray& after, Restore restore) override {
        steps.push_back({before, after, std::move(restore)});
    }
    bool canUndo() const override { return !steps.empty(); }
    bool canRedo() const override { return false; }
    void undo() override {
        if (steps.empty()) return;
        Step step = steps.back();
        steps.pop_back();
        step.restore(step.before);
    }
    void redo() override {}
    std::vector<Step> steps;
};

class EditingRig : public ModelRig {
public:
    explicit EditingRig(ModelRigOptions options = {}) : ModelRig(options) {}

    GraphModel& open(const ostrel::GraphDocument& document = {}) {
        writeDocument(document);
        GraphModel& m = make();
        m.attachUndoRegistrar(&undo);
        return m;
    }
    // Starts the engine and lets the delayed apply run.
    void startEngine() {
        model->start();
        run(std::chrono::milliseconds(400));
    }
    std::size_t steps() const { return undo.steps.size(); }
    bool fileExists() const { return std::filesystem::exists(documentPath()); }
    void removeFile() { std::filesystem::remove(documentPath()); }

    RecordingUndo undo;
};

inline const PaletteItem& item(std::string_view id) {
    const PaletteItem* found = PaletteItem::lookup(id);
    if (!found) throw std::runtime_error("no palette entry " + std::string(id));
    return *found;
}

inline ostrel::GraphDocument documentWith(const ostrel::AudioGraph& graph,
                                         std::map<ostrel::NodeID, ostrel::Point> positions = {}) {
    ostrel::GraphDocument doc;
    doc.graph = graph;
    doc.positions = std::move(positions);
    return doc;
}

// The one card the model added since `before`.
inline ostrel::NodeID newCard(const GraphModel& m, const std::set<ostrel::NodeID>& before) {
    for (const auto& [id, node] : m.graph().nodes)
        if (!before.count(id)) return id;
    throw std::runtime_error("no new card");
}
inline std::set<ostrel::NodeID> cardIDs(const GraphModel& m) {
    std::set<ostrel::NodeID> ids;
    for (const auto& [id, node] : m.graph().nodes) ids.insert(id);
    return ids;
}

}  // namespace velorin::test
