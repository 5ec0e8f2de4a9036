#pragma once
// The mixer's top row: the "Ansicht" picker ("Alle Fader" and the saved
// layouts), "Neue Ansicht", "Fader auswählen" with the layout editor in a
// pop-up while a layout is active, and the engine's load and buffering (or
// its status text while it is stopped).
#include <optional>
#include <utility>

#include <QWidget>

#include "app/editor/logic/StatusRows.hpp"

class QComboBox;
class QPushButton;

namespace velorin {

class ElidedLabel;
class GraphModel;
class LayoutEditor;
class SymbolLabel;
class WhenShown;

class MixerHeader final : public QWidget {
    Q_OBJECT
public:
    explicit MixerHeader(GraphModel& model, QWidget* parent = nullptr);

    QComboBox& picker() const { return *picker_; }
    QPushButton& newLayoutButton() const { return *newLayout_; }
    QPushButton& editorButton() const { return *editorButton_; }
    LayoutEditor& editor() const { return *editor_; }
    bool showEditor() const;
    void setShowEditor(bool show);
    SymbolLabel& loadLabel() const { return *load_; }
    SymbolLabel& bufferLabel() const { return *buffer_; }
    ElidedLabel& reportLabel() const { return *report_; }

    void refreshLayouts();
    void refreshEngine();

private:
    GraphModel& model_;
    QComboBox* picker_;
    QPushButton* newLayout_;
    QPushButton* editorButton_;
    LayoutEditor* editor_;
    QWidget* figures_;
    SymbolLabel* load_;
    SymbolLabel* buffer_;
    ElidedLabel* report_;
    WhenShown* whenShown_;
    // The figures and report the engine row shows.
    std::optional<std::pair<StatusFigures, QString>> shownEngine_;
};

}  // namespace velorin
