#pragma once
// The name field of the card and section inspectors: commits the typed
// name 2 s after the last keystroke, on Return, on focus loss and when its
// owner flushes it before the pane goes. Logic in DebouncedNameController.
#include <QLineEdit>

#include "app/inspector/DebouncedNameController.hpp"

namespace velorin {

class DebouncedNameField final : public QLineEdit {
    Q_OBJECT

public:
    DebouncedNameField(Scheduler& scheduler, QWidget* parent = nullptr);

    void setTarget(const ostrel::UUID& id, const QString& value, DebouncedNameController::Commit commit);
    void setValue(const QString& value);
    // Commits what is waiting; the owner calls it before the pane goes.
    void flush() { controller_.flush(); }
    const DebouncedNameController& controller() const { return controller_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showControllerText();

    DebouncedNameController controller_;
};

}  // namespace velorin
