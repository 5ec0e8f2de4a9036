#pragma once
// The "Verarbeitung" section of a processor card: the "Typ" picker, and
// below it the controls of the card's current settings: parameter rows,
// the mono source picker, the ducking switch, the echo canceller's live
// values, the effect grid and a caption. The controls are built anew only
// when the settings case changes; otherwise their values are refreshed in
// place, so a slider keeps its drag while the model changes under it.
#include <optional>
#include <vector>

#include "Ostrel/model/AudioNode.hpp"
#include "app/inspector/FormSection.hpp"
#include "app/inspector/ProcessorKinds.hpp"

class QCheckBox;
class QComboBox;
class QLabel;

namespace velorin {

class FormButton;

class EffectGrid;
class GraphModel;
class ParameterRowWidget;

class ProcessorEditor final : public FormSection {
    Q_OBJECT

public:
    ProcessorEditor(GraphModel& model, ostrel::NodeID card, QWidget* parent = nullptr);

    void refresh();

    QComboBox* typePicker() const { return type_; }
    const std::vector<ParameterRowWidget*>& rows() const { return rows_; }
    QComboBox* sourcePicker() const { return source_; }
    FormButton* priorityToggle() const { return priority_; }
    QLabel* referenceText() const { return reference_; }
    QLabel* reductionText() const { return reduction_; }
    QWidget* referenceWarning() const { return warning_; }
    EffectGrid* effectGrid() const { return effects_; }
    QLabel* caption() const { return caption_; }

private:
    const ostrel::AudioNode* card() const;
    void rebuildContent(const std::optional<ostrel::ProcessorSettings>& settings);
    void refreshValues(const std::optional<ostrel::ProcessorSettings>& settings);
    void refreshEcho();
    void editRow(const ParameterRow& row, double shown);

    GraphModel& model_;
    ostrel::NodeID id_;
    QComboBox* type_;
    QWidget* content_ = nullptr;
    // The settings case the controls were built for: -1 the plain mixer,
    // -2 none yet.
    static int caseCode(const std::optional<ostrel::ProcessorSettings>& settings);
    int shownCase_ = -2;
    std::vector<ParameterRowWidget*> rows_;
    QComboBox* source_ = nullptr;
    FormButton* priority_ = nullptr;
    QLabel* reference_ = nullptr;
    QLabel* reduction_ = nullptr;
    QWidget* warning_ = nullptr;
    EffectGrid* effects_ = nullptr;
    QLabel* caption_ = nullptr;
};

}  // namespace velorin
