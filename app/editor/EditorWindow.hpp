#pragma once
// The main window: the panel row with its toolbar, the model's two message
// alerts, the driver-install question and the update sheet. It hands its
// undo stack (100 steps) to the model.
#include <QMainWindow>

#include "app/model/gui/UndoStackRegistrar.hpp"

class QAction;
class QMenu;
class QToolBar;
class QUndoStack;

namespace velorin {

class AppearanceWatcher;
class DialogService;
class GraphModel;
class GraphView;
class UpdateChecker;
class ViewModeSwitch;

class EditorWindow final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 1320;
    static constexpr int defaultHeight = 820;
    static constexpr int minimumWidth = 1120;
    static constexpr int minimumHeight = 600;

    // `updater` null: no update sheet.
    EditorWindow(GraphModel& model, DialogService& dialogs, UpdateChecker* updater = nullptr,
                 QWidget* parent = nullptr);
    // With the inspector and mixer panels (null: placeholders), which the
    // window's content takes over.
    EditorWindow(GraphModel& model, DialogService& dialogs, UpdateChecker* updater, QWidget* inspector,
                 QWidget* mixer, QWidget* parent = nullptr);
    ~EditorWindow() override;

    GraphView& graphView() const { return *view_; }
    ViewModeSwitch& viewModeSwitch() const { return *switch_; }
    QToolBar& toolbar() const { return *toolbar_; }
    QUndoStack& undoStack() const;
    // Toolbar actions by their German text ("Alles einpassen", …); the engine
    // button is "engine".
    QAction* toolbarAction(const QString& key) const;

    // The grid toggle's setter: on snaps everything and saves.
    void setSnapToGrid(bool on);
    void toggleEngine();

    // No menu of toolbars: the toolbar is always there.
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Tells the model whether the window's live values can be seen.
    void reportSeen();
    void buildToolbar();
    void refreshToolbar();
    void showFeedbackAlert();
    void showDriverAlert();
    void askInstall();
    void refreshLook();

    GraphModel& model_;
    DialogService& dialogs_;
    GraphView* view_;
    QToolBar* toolbar_ = nullptr;
    ViewModeSwitch* switch_ = nullptr;
    QUndoStack* undoStack_;
    UndoStackRegistrar registrar_;
    AppearanceWatcher* appearance_;
    QAction* grid_ = nullptr;
    QAction* engine_ = nullptr;
    QList<QAction*> iconActions_;
    bool feedbackShown_ = false;
    bool driverShown_ = false;
    bool askShown_ = false;
};

}  // namespace velorin
