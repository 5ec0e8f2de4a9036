#pragma once
// The two sections of a hardware card: "Gerät", where the card's device is
// chosen (with the restore of the last device and the change-for-all
// switch), and "Ersatz-Geräte (Priorität)", the ordered fallback list.
#include <vector>

#include <QWidget>

#include "Ostrel/model/AudioNode.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace velorin {

class FormButton;

class FormSection;
class GraphModel;

class DeviceSections final : public QWidget {
    Q_OBJECT

public:
    DeviceSections(GraphModel& model, ostrel::NodeID card, QWidget* parent = nullptr);

    void refresh();

    QComboBox* picker() const { return picker_; }
    FormButton* restoreButton() const { return restore_; }
    FormButton* swapForAll() const { return swap_; }
    FormButton* refreshButton() const { return refreshDevices_; }
    FormSection* fallbackSection() const { return fallbacks_; }
    QToolButton* addFallbackButton() const { return add_; }
    QMenu* addFallbackMenu() const { return addMenu_; }
    // One row per fallback entry: position, dot, name and the three buttons.
    struct FallbackRow {
        QWidget* row;
        QLabel* dot;
        QLabel* name;
        QToolButton* up;
        QToolButton* down;
        QToolButton* remove;
    };
    const std::vector<FallbackRow>& fallbackRows() const { return rows_; }

private:
    void refreshPicker(const ostrel::AudioNode& card);
    void refreshFallbacks(const ostrel::AudioNode& card);
    void editFallbacks(const std::function<void(ostrel::AudioNode&)>& edit);

    GraphModel& model_;
    ostrel::NodeID id_;
    FormSection* device_;
    QComboBox* picker_;
    FormButton* restore_;
    QLabel* restoreCaption_;
    FormButton* swap_;
    FormButton* refreshDevices_;
    FormSection* fallbacks_;
    QWidget* rowsBox_;
    QVBoxLayout* rowsLayout_;
    std::vector<FallbackRow> rows_;
    std::vector<std::pair<ostrel::DeviceRef, bool>> shownRows_;
    QToolButton* add_;
    QMenu* addMenu_;
};

}  // namespace velorin
