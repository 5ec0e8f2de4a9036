#pragma once
// The bar along the bottom of the window, under the canvas and the mixer
// alike (the window places one instance under both): the effect switches of
// the chosen effects card, a picker when there are several, an offer to add
// one when there is none, and the mute-switch bar at its right end.
#include <vector>

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace velorin {

class EffectButton;
class GraphModel;
class MuteSwitchesBar;

class EffectsBar final : public QWidget {
    Q_OBJECT
public:
    explicit EffectsBar(GraphModel& model, QWidget* parent = nullptr);

    void refresh();
    QComboBox& picker() const { return *picker_; }
    const std::vector<EffectButton*>& tiles() const { return tiles_; }
    QLabel& hint() const { return *hint_; }
    QPushButton& addButton() const { return *add_; }
    MuteSwitchesBar& muteSwitches() const { return *switches_; }
    // Whether the tiles (true) or the hint (false) are shown.
    bool showsTiles() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    GraphModel& model_;
    QComboBox* picker_;
    QScrollArea* tileScroll_;
    std::vector<EffectButton*> tiles_;
    QLabel* hint_;
    QPushButton* add_;
    MuteSwitchesBar* switches_;
};

}  // namespace velorin
