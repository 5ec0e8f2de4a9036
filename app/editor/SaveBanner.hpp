#pragma once
// A strip across the top of the main window while the patch cannot be
// saved: it says so, with the system's reason, and offers to try again. It
// stays until a save succeeds, so an edit is never lost without a word.
#include <QFrame>

class QLabel;
class QPushButton;

namespace velorin {

class GraphModel;

class SaveBanner final : public QFrame {
    Q_OBJECT

public:
    explicit SaveBanner(GraphModel& model, QWidget* parent = nullptr);

    QString text() const;

private:
    void refresh();

    GraphModel& model_;
    QLabel* text_;
    QPushButton* retry_;
};

}  // namespace velorin
