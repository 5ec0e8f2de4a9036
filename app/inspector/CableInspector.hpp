#pragma once
// The pane of a selected cable: its two cards, removing it, its colour on
// the canvas, and its own volume and mute, which act only where this cable
// is summed into its target.
#include <vector>

#include "Ostrel/model/Connection.hpp"
#include "app/inspector/InspectorPane.hpp"

class QLabel;
class QPushButton;

namespace velorin {

class FormButton;

class ColorSwatch;
class GraphModel;
class HorizontalFader;

class CableInspector final : public InspectorPane {
    Q_OBJECT

public:
    CableInspector(GraphModel& model, const ostrel::Connection& cable, QWidget* parent = nullptr);

    // The cable as the graph stores it, or the selected copy when it is gone.
    void setCable(const ostrel::Connection& cable);
    void refresh() override;

    QLabel* title() const { return title_; }
    FormButton* disconnectButton() const { return disconnect_; }
    // Index 0 is the automatic colour, 1…9 the colours 0…8.
    const std::vector<ColorSwatch*>& swatches() const { return swatches_; }
    HorizontalFader* fader() const { return fader_; }
    QLabel* gainText() const { return gainText_; }
    QPushButton* muteButton() const { return mute_; }

private:
    void showMute(bool muted);

    GraphModel& model_;
    ostrel::Connection cable_;
    QLabel* title_;
    FormButton* disconnect_;
    std::vector<ColorSwatch*> swatches_;
    HorizontalFader* fader_;
    QLabel* gainText_;
    QPushButton* mute_;
};

// "A → B" from the two cards' names, one substitution for both.
QString cableTitle(const QString& from, const QString& to);

}  // namespace velorin
