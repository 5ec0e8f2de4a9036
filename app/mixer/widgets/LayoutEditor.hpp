#pragma once
// The editor of the active mixer layout, in a pop-up under "Fader
// auswählen": its name, its compact form, which cards it shows and its
// deletion.
#include <map>
#include <vector>

#include <QFrame>

#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/UUID.hpp"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velorin {

class GraphModel;

class LayoutEditor final : public QFrame {
    Q_OBJECT
public:
    explicit LayoutEditor(GraphModel& model, QWidget* parent = nullptr);

    void popUp(QWidget& anchor);
    void refresh();

    QLineEdit& nameField() const { return *name_; }
    QCheckBox& compactToggle() const { return *compact_; }
    QPushButton& deleteButton() const { return *delete_; }
    // The card toggles, inputs first, in the mixer's order without a layout.
    std::vector<QCheckBox*> cardToggles() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildCards();

    GraphModel& model_;
    std::optional<ostrel::UUID> layout_;  // the copy's id the controls address
    QLineEdit* name_;
    QCheckBox* compact_;
    QWidget* cards_;
    QVBoxLayout* cardsLayout_;
    QPushButton* delete_;
    std::vector<std::pair<ostrel::NodeID, QCheckBox*>> toggles_;
    std::vector<std::pair<ostrel::NodeID, std::string>> listed_;
};

}  // namespace velorin
