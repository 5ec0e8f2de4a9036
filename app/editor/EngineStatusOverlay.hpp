#pragma once
// The engine status panel over the canvas's bottom-leading corner: the
// status text (selectable), and while the engine runs the load and buffer
// rows with their warning colours. No timer of its own: it follows the
// model's fields.
#include <QLabel>
#include <QWidget>

namespace velorin {

class GraphModel;

class EngineStatusOverlay final : public QWidget {
    Q_OBJECT

public:
    explicit EngineStatusOverlay(GraphModel& model, QWidget* parent = nullptr);

    QLabel* reportLabel() const { return report_; }
    // The visible figure rows' texts ("Auslastung 79 %"), top to bottom.
    QStringList rowTexts() const;
    // Re-reads the model and the appearance.
    void refresh();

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

    GraphModel& model_;
    QLabel* report_;
    Row rows_[2];
};

}  // namespace velorin
