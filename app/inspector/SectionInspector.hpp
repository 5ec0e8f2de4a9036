#pragma once
// The pane of a selected section: what a section is, its name, its colour,
// its program binding, and duplicating or deleting it.
#include <vector>

#include "Ostrel/model/GraphSection.hpp"
#include "app/inspector/InspectorPane.hpp"

class QPushButton;

namespace velorin {

class FormButton;

class AppBindingEditor;
class ColorSwatch;
class DebouncedNameField;
class GraphModel;

class SectionInspector final : public InspectorPane {
    Q_OBJECT

public:
    SectionInspector(GraphModel& model, ostrel::SectionID section, QWidget* parent = nullptr);

    void refresh() override;
    void flushEdits() override;

    DebouncedNameField* nameField() const { return name_; }
    const std::vector<ColorSwatch*>& swatches() const { return swatches_; }
    AppBindingEditor* binding() const { return binding_; }
    FormButton* duplicateButton() const { return duplicate_; }
    FormButton* deleteButton() const { return delete_; }

private:
    GraphModel& model_;
    ostrel::SectionID id_;
    DebouncedNameField* name_;
    std::vector<ColorSwatch*> swatches_;
    AppBindingEditor* binding_;
    FormButton* duplicate_;
    FormButton* delete_;
};

}  // namespace velorin
