#pragma once
// The mute switches at the right end of the effects bar: one chip per
// switch (click flips it, context menu renames or deletes it) and a button
// that adds a switch with the selected card as its first member.
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "Ostrel/model/AudioGraph.hpp"

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;

namespace velorin {

class GraphModel;
class MuteSwitchChip;

struct MuteChipState {
    int members = 0;  // member cards that still exist
    bool on = false;  // every one of them is muted
    QString toolTip;
};
MuteChipState muteChipState(const ostrel::AudioGraph& graph, const ostrel::MuteSwitch& muteSwitch);

// The rename rule: the text is stored exactly as typed, but only when it is
// not empty once spaces and tabs are trimmed from both ends.
bool isUsableSwitchName(const QString& text);

class MuteSwitchesBar final : public QWidget {
    Q_OBJECT
public:
    explicit MuteSwitchesBar(GraphModel& model, QWidget* parent = nullptr);

    void refresh();
    std::vector<MuteSwitchChip*> chips() const { return chips_; }
    QPushButton& addButton() const { return *add_; }
    // The chip's context menu with "Umbenennen …" and "Löschen".
    QMenu* menuFor(int chipIndex);
    // Opens the rename dialog for a switch, its field filled with the name.
    void beginRename(const ostrel::UUID& id);
    QDialog* renameDialog() const { return dialog_; }
    QLineEdit* renameField() const { return field_; }

private:
    GraphModel& model_;
    QHBoxLayout* chipsLayout_;
    QWidget* chipsHost_;
    QWidget* chipsStrip_;
    QPushButton* add_;
    std::vector<MuteSwitchChip*> chips_;
    std::vector<ostrel::UUID> ids_;
    std::optional<ostrel::UUID> renaming_;
    QPointer<QDialog> dialog_;
    QLineEdit* field_ = nullptr;
};

}  // namespace velorin
