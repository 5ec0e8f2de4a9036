#pragma once
// The side panel of the main window, 300 points wide: the pane of the
// selected card, section or cable, or a short guide when nothing is
// selected. A pane stays while it shows the same object and is refreshed
// in place on every change of the model; it is built anew only when the
// selection names another object. Before a pane goes it commits a name
// still being typed, and it is deleted only after the event that ended it.
#include <QPointer>
#include <QWidget>

#include "app/inspector/PaneChoice.hpp"

class QStackedLayout;

namespace velorin {

class GraphModel;
class InspectorPane;

class InspectorView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 300;

    explicit InspectorView(GraphModel& model, QWidget* parent = nullptr);
    // Commits a name still being typed; the panel no longer follows the model.
    ~InspectorView() override;

    // Commits a name still being typed (the window calls it before quitting).
    void flushEdits();

    // The pane on show; null while the guide shows.
    InspectorPane* pane() const { return pane_; }
    QWidget* emptyState() const { return empty_; }
    const PaneChoice& choice() const { return choice_; }

    // Re-reads the selection; called on every change the panel observes.
    void update();

private:
    GraphModel& model_;
    QStackedLayout* stack_;
    QWidget* empty_;
    QPointer<InspectorPane> pane_;
    PaneChoice choice_;
    int paneKind_ = -1;  // kind of card the card pane was built for
};

}  // namespace velorin
