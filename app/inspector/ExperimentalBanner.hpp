#pragma once
// The notice box at the top of an experimental processor's pane: the label
// "Experimentell" with its symbol above the notice, on an orange-tinted
// rounded box that keeps the pane's full width and grows with the text.
// Assistive technology reads it as one element: "Experimentell. " and the
// notice.
#include <QFrame>
#include <QString>

class QLabel;

namespace velorin {

class ExperimentalBanner final : public QFrame {
    Q_OBJECT

public:
    explicit ExperimentalBanner(const QString& text, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* text_;
};

}  // namespace velorin
