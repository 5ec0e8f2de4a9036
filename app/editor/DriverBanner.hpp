#pragma once
// The notice at the canvas's top edge while the companion driver is not
// installed or has an update; its button raises the window's install
// question. Hidden (and taking no space) otherwise.
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace velorin {

class GraphModel;

class DriverBanner final : public QWidget {
    Q_OBJECT

public:
    explicit DriverBanner(GraphModel& model, QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }
    QPushButton* button() const { return button_; }
    // Re-reads the driver state; shows or hides the banner.
    void refresh();
    // The button's action.
    void requestInstall();

signals:
    void visibilityChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GraphModel& model_;
    QLabel* icon_;
    QLabel* text_;
    QPushButton* button_;
};

}  // namespace velorin
