#pragma once
// The engine status panel over the canvas's bottom-leading corner: the
// status text (selectable), and while the engine runs the load and buffer
// rows with their warning colours. No timer of its own: it follows the
// model's fields, only while it can be seen, and only when what it shows
// changes (the load as a whole number, the buffer in whole milliseconds).
#include <optional>

#include <QLabel>
#include <QWidget>

#include "app/editor/logic/StatusRows.hpp"

namespace velorin {

class GraphModel;
class WhenShown;

class EngineStatusOverlay final : public QWidget {
    Q_OBJECT

public:
    explicit EngineStatusOverlay(GraphModel& model, QWidget* parent = nullptr);

    QLabel* reportLabel() const { return report_; }
    // The visible figure rows' texts ("Auslastung 79 %"), top to bottom.
    QStringList rowTexts() const;
    // Re-reads the model and the appearance.
    void refresh();
    // How often the panel was painted, and its content rebuilt.
    int paintCount() const { return paints_; }
    int rebuildCount() const { return rebuilds_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row {
        QWidget* box;
        QLabel* icon;
        QLabel* label;
        QLabel* value;
    };
    Row makeRow();
    // Rebuilds the content when what it would show differs from what it shows.
    void follow();
    void rebuild();

    GraphModel& model_;
    QLabel* report_;
    Row rows_[2];
    WhenShown* whenShown_;
    // What the content was last built from; empty before the first build.
    struct Shown {
        QString report;
        StatusFigures figures;
        bool dark = false;
        double ratio = 0;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::optional<Shown> shown_;
    int paints_ = 0;
    int rebuilds_ = 0;
};

}  // namespace velorin
