#pragma once
// The pane of a selected card. Its sections depend on the card's kind, its
// direction and its settings case: the experimental notice, what the card
// is for, name and direction, the level meter, the mute switches, the
// device sections or the virtual channel's caption or the processor
// editor, the input limiter, the program binding, copying and deleting.
// Every edit is one model call; the sections refresh in place.
#include <vector>

#include "Ostrel/model/AudioNode.hpp"
#include "app/inspector/InspectorPane.hpp"

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace velorin {

class FormButton;

class AppBindingEditor;
class DebouncedNameField;
class DeviceSections;
class ExperimentalBanner;
class FormSection;
class GraphModel;
class ProcessorEditor;
class VerticalMeter;

class NodeInspector final : public InspectorPane {
    Q_OBJECT

public:
    // The "Pegel" row's meter, the one the mixer strips show.
    static constexpr double kMeterHeight = 176;

    NodeInspector(GraphModel& model, ostrel::NodeID card, QWidget* parent = nullptr);

    void refresh() override;
    void flushEdits() override;
    ostrel::NodeKind kind() const { return kind_; }

    // The form's visible sections by header text, top to bottom (the
    // banner is "Experimentell", the delete section ""), for checks.
    QStringList visibleSections() const;

    ExperimentalBanner* banner() const { return banner_; }
    QLabel* helpText() const { return help_; }
    DebouncedNameField* nameField() const { return name_; }
    QToolButton* inputSegment() const { return inputSegment_; }
    QToolButton* outputSegment() const { return outputSegment_; }
    VerticalMeter* meter() const { return meter_; }
    const std::vector<FormButton*>& switchToggles() const { return switchToggles_; }
    FormButton* addSwitchButton() const { return addSwitch_; }
    DeviceSections* deviceSections() const { return devices_; }
    QLabel* virtualCaption() const { return virtualCaption_; }
    QLabel* uidText() const { return uid_; }
    ProcessorEditor* processorEditor() const { return processor_; }
    FormButton* limiterToggle() const { return limiter_; }
    AppBindingEditor* binding() const { return binding_; }
    FormButton* copyAsInputButton() const { return copyAsInput_; }
    FormButton* duplicateButton() const { return duplicate_; }
    FormButton* deleteButton() const { return delete_; }

private:
    const ostrel::AudioNode* card() const;
    void refreshBanner(const ostrel::AudioNode& card);
    void refreshSwitches(const ostrel::AudioNode& card);

    GraphModel& model_;
    ostrel::NodeID id_;
    ostrel::NodeKind kind_;
    QVBoxLayout* bannerSlot_;
    ExperimentalBanner* banner_ = nullptr;
    QString bannerText_;
    QLabel* help_;
    DebouncedNameField* name_;
    QWidget* direction_ = nullptr;
    QToolButton* inputSegment_ = nullptr;
    QToolButton* outputSegment_ = nullptr;
    VerticalMeter* meter_;
    FormSection* switches_;
    QWidget* switchBox_;
    QVBoxLayout* switchLayout_;
    std::vector<FormButton*> switchToggles_;
    std::vector<std::pair<ostrel::UUID, std::string>> shownSwitches_;
    FormButton* addSwitch_;
    DeviceSections* devices_ = nullptr;
    FormSection* virtual_ = nullptr;
    QLabel* virtualCaption_ = nullptr;
    QLabel* uid_ = nullptr;
    ProcessorEditor* processor_ = nullptr;
    FormSection* input_ = nullptr;
    FormButton* limiter_ = nullptr;
    AppBindingEditor* binding_;
    FormButton* copyAsInput_;
    FormButton* duplicate_;
    FormButton* delete_;
};

// The virtual channel's caption for its direction, with the card's name.
QString virtualChannelCaption(ostrel::NodeDirection direction, const QString& name);

}  // namespace velorin
